#!/usr/bin/env bash
# Time and peak memory of the linker: 200 objects with 100,000 global
# symbols and 500,000 relocations in all (bench/zelk_gen.py, assembled with
# ozm first), then a quarter and a half of that, so the rows show whether
# the time grows linearly with the input. Links to ELF (the default); for
# the full size also with a map file, and a relocatable COFF link of the
# first 20 objects (a COFF section holds at most 65535 relocations).
# Usage: bench/zelk_bench.sh [bin directory]
set -euo pipefail
here=$(dirname "$0")
bin=${1:-$here/../build/bin}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

measure() {  # label, symbols, relocations, zelk arguments...
  local label=$1 syms=$2 rels=$3
  shift 3
  /usr/bin/time -v -o "$work/time.txt" "$bin/zelk" "$@"
  local seconds rss
  seconds=$(sed -n 's/.*Elapsed (wall clock) time.*: //p' "$work/time.txt")
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  /usr/bin/python3 -c "
parts = '$seconds'.split(':')
t = sum(float(p) * 60 ** i for i, p in enumerate(reversed(parts)))
print(f'{\"$label\":>10s} {$syms:9d} {$rels:11d} {t:9.2f} {$rels / max(t, 1e-6):13.0f} {$rss / 1024:12.1f}')"
}

printf '%10s %9s %11s %9s %13s %12s\n' link symbols relocations seconds relocations/s peak-RSS-MB
for scale in 4 2 1; do
  syms=$((100000 / scale))
  rels=$((500000 / scale))
  dir="$work/s$scale"
  /usr/bin/python3 "$here/zelk_gen.py" "$dir" 200 "$syms" "$rels"
  for s in "$dir"/*.s; do "$bin/ozm" -o "${s%.s}.o" "$s"; done
  measure "elf/$scale" "$syms" "$rels" -o "$dir/prog" "$dir"/*.o
  if [ "$scale" = 1 ]; then
    measure "-r 20" "$((syms / 10))" "$((rels / 10))" -r -o "$work/part.o" "$dir"/m00*.o "$dir"/m01*.o
    measure "map" "$syms" "$rels" -Map "$dir/prog.map" -o "$dir/prog" "$dir"/*.o
  fi
done
