#!/usr/bin/env bash
# Sets up what the build needs, builds everything, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kv_setup

# The same tree and flags as the Release pass of test.sh, so neither rebuilds the other's.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKV_WERROR=ON
cmake --build build/release -j "$(nproc)"

# A short demo signal made here, run through a factory preset by the command-line host.
mkdir -p out
./build/release/tools/kv_make_demo out/demo.wav
./build/release/tools/kelvarine5-cli --home out/home --preset "Very Nice 2-Mix Compress" \
  out/demo.wav out/demo-processed.wav
echo
echo "Result: out/demo-processed.wav (the input was out/demo.wav; settings and user presets in out/home)"
