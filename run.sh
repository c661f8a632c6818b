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

# The same job through the VST 2 module, loaded by path and driven as a VST 2 host drives it,
# which also opens the module's editor and writes its picture; then the two results compared.
echo
./build/release/tools/kelvarine5-cli --home out/home --vst build/release/vst/Kelvarine_5.so \
  --preset "Very Nice 2-Mix Compress" --editor-png out/editor.png out/demo.wav out/demo-vst.wav
echo -n "The module's result against the in-process one: "
./build/release/tools/kv_compare_audio out/demo-processed.wav out/demo-vst.wav -100

echo
echo "Result: out/demo-processed.wav (the input was out/demo.wav; settings and user presets in out/home),"
echo "out/demo-vst.wav (the same through build/release/vst/Kelvarine_5.so) and out/editor.png (its editor)"
