#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for 30
# seconds (FUZZ_SECONDS overrides): the clone file reader, the CSV import
# through the label handlers, and the document's open-edit-save path. Fails
# on a crash, a sanitizer report, or a broken check of a target (a failed
# read or a refused cell that changed the image, a saved file that does not
# open to the bytes saved, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
build=build-fuzz
targets=(clonefile csvimport document)
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTWK208_FUZZ=ON \
  -DTWK208_BUILD_UI=OFF -DTWK208_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target "${targets[@]/#/fuzz_}"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
mkdir -p "$build/fuzz-artifacts"
for t in "${targets[@]}"; do
  # Work on a copy of the seeds so that the checked-in corpus stays small.
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$corpus"
  cp -n "tests/fuzz/${t}_seeds/"* "$corpus"/ 2>/dev/null || true
  dict=()
  if [ -f "tests/fuzz/$t.dict" ]; then dict=(-dict="tests/fuzz/$t.dict"); fi
  echo "== fuzzing $t for ${seconds}s"
  "$build/bin/fuzz_$t" -max_total_time="$seconds" -max_len=20000 "${dict[@]}" \
    -artifact_prefix="$build/fuzz-artifacts/$t-" -print_final_stats=1 "$corpus"
done
