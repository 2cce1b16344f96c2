#!/bin/sh
# The speed of ozm on a generated program of mixed instructions (see
# bench/ozm_gen.py) at 1.1 and 11 million lines: for each, the scrubber pass
# alone against the whole run, and the whole run's peak memory; then how much
# longer the larger takes. The helper is built optimised, outside the CMake
# build.
# Usage: bench/ozm_speed.sh [path to ozm] [blocks of 11 lines, default 100000]
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
ozm=$(cd "$(dirname "${1:-$root/build/bin/ozm}")" && pwd)/$(basename "${1:-$root/build/bin/ozm}")
blocks=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clang++ -std=c++20 -O2 -DNDEBUG -I"$root" "$root/bench/ozm_speed.cpp" \
  "$root/assembler/core/scrubber.cpp" "$root/assembler/core/messages.cpp" \
  "$root/assembler/core/settings.cpp" -o "$work/ozm_speed"
/usr/bin/python3 "$root/bench/ozm_gen.py" "$blocks" > "$work/small.s"
/usr/bin/python3 "$root/bench/ozm_gen.py" $((blocks * 10)) > "$work/large.s"
"$work/ozm_speed" "$ozm" "$work/small.s" 5 | tee "$work/small.txt"
rm -f "$work/small.s"
"$work/ozm_speed" "$ozm" "$work/large.s" 3 | tee "$work/large.txt"
small=$(sed -n 's/.*whole ozm run *\([0-9.]*\) s.*/\1/p' "$work/small.txt")
large=$(sed -n 's/.*whole ozm run *\([0-9.]*\) s.*/\1/p' "$work/large.txt")
/usr/bin/python3 -c "print(f'ten times the lines: {$large / $small:.1f} x the time')"
