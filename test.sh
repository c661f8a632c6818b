#!/usr/bin/env bash
# Sets up what the build needs, then builds and runs every test three times: a Release build, a
# Debug build under AddressSanitizer and UndefinedBehaviorSanitizer, and a build under
# ThreadSanitizer so a data race between the host's threads fails. Each stops at the first error.
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kv_setup

jobs=$(nproc)

# run.sh builds this tree with the same flags: neither rebuilds the other's.
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKV_WERROR=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON -DKV_WERROR=ON -DKV_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_SANITIZE_THREAD=ON -DKV_WERROR=ON -DKV_BUILD_BENCH=OFF
cmake --build build/tsan -j "$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs"

echo "All tests passed (Release, AddressSanitizer with UndefinedBehaviorSanitizer, ThreadSanitizer)."
