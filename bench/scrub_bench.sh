#!/bin/sh
# Builds and runs the scrubber benchmark (optimised, outside the CMake build).
# Usage: bench/scrub_bench.sh [megabytes] [rounds]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
out=${TMPDIR:-/tmp}/scrub_bench.$$
clang++ -std=c++20 -O2 -DNDEBUG -I"$root" "$root/bench/scrub_bench.cpp" \
  "$root/assembler/core/scrubber.cpp" "$root/assembler/core/messages.cpp" \
  "$root/assembler/core/settings.cpp" -o "$out"
"$out" "$@"
rm -f "$out"
