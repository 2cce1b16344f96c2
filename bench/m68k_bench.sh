#!/usr/bin/env bash
# Throughput of the assembler on 680x0 instructions: generates sources of
# 125,000 to 1,000,000 instruction lines (bench/m68k_gen.py) and times ozm on
# each, with its peak memory. The rows show whether time and memory grow
# linearly with the size of the source.
# Usage: bench/m68k_bench.sh [path to ozm] [largest line count]
set -euo pipefail
here=$(dirname "$0")
ozm=${1:-$here/../build/bin/ozm}
largest=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%10s %11s %9s %13s %13s\n' statements source-MB seconds statements/s peak-RSS-MB
for n in $((largest / 8)) $((largest / 4)) $((largest / 2)) "$largest"; do
  /usr/bin/python3 "$here/m68k_gen.py" "$n" > "$work/bench.s"
  bytes=$(stat -c %s "$work/bench.s")
  /usr/bin/time -v -o "$work/time.txt" "$ozm" -o "$work/bench.o" "$work/bench.s"
  seconds=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  /usr/bin/python3 -c "
n, b, rss = $n, $bytes, $rss
parts = '$seconds'.split(':')
t = sum(float(p) * 60 ** i for i, p in enumerate(reversed(parts)))
print(f'{n:10d} {b / 1e6:11.1f} {t:9.2f} {n / max(t, 1e-6):13.0f} {rss / 1024:13.1f}')"
done
