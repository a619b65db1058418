#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (sanitizers on) and runs each for a bounded time:
# scripts/fuzz.sh [seconds per target, default 60]. A crash, leak or sanitizer report fails,
# and the input that caused it is left in build/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/deps.sh clang libclang-rt-14-dev
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target fuzz_sgtreader

corpus=build/fuzz/corpus/sgt
mkdir -p "$corpus"
# The committed fixtures seed the corpus (hex pairs, "#" comments).
for fixture in tests/data/*.sgt.hex; do
  perl -ne 's/#.*//; s/\s+//g; print pack("H*", $_)' "$fixture" >"$corpus/$(basename "$fixture" .hex)"
done
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/fuzz/fuzz/fuzz_sgtreader -max_total_time="$seconds" -max_len=8192 \
  -dict=fuzz/sgt.dict -print_final_stats=1 -artifact_prefix=build/fuzz/ "$corpus"
