#!/usr/bin/env bash
# Sets up what the build needs, builds everything, and runs the main job.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kv_setup

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

mkdir -p out
./build/release/tools/kv_settings_demo out/settings.reg
