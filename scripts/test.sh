#!/usr/bin/env bash
# Builds the sanitizer configuration (warnings are errors) and runs every test. A full run (no
# ctest arguments) first fuzzes the file readers for a minute each; a finding fails it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset asan
cmake --build --preset asan -j "$jobs"
if [ $# -eq 0 ]; then
  scripts/fuzz.sh 60
fi
ctest --preset asan -j "$jobs" "$@"
