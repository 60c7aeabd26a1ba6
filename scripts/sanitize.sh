#!/usr/bin/env bash
# Builds the core, the Qt front end and its widget tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/ and runs the
# Qt tests there. Any sanitizer report (a memory error, undefined behaviour,
# a leak) fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
jobs="$(nproc)"
flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTWK208_BUILD_BENCH=OFF >/dev/null
# Only what the Qt tests need (the editor and the simulator they start).
cmake --build "$build" -j "$jobs" --target qt_tests

echo "== Qt tests under AddressSanitizer and UndefinedBehaviorSanitizer"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
(cd "$build" && ctest -R '^qt_' --output-on-failure -j "$jobs")
