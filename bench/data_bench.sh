#!/usr/bin/env bash
# Throughput of the assembler on data directives: generates sources of
# 50,000 to 400,000 data statements (values, strings, fill, alignment, labels
# and references between sections) and times ozm on each, so a look at the
# rows shows whether the time grows linearly with the size.
# Usage: bench/data_bench.sh [path to ozm]
set -euo pipefail
ozm=${1:-$(dirname "$0")/../build/bin/ozm}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() {
  /usr/bin/python3 - "$1" <<'PY'
import sys
n = int(sys.argv[1])
kinds = [
    ".long 0x12345678, lab{p} + 4, {i}",
    ".word {i} & 0xffff, -{m}",
    ".byte 1, 2, 3, {m}",
    '.ascii "line {i}\\n"',
    ".fill 3, 2, 0x{m:x}",
    ".space 5, 0xaa",
    ".align 2",
    "lab{i}: .quad {i}",
]
out = ["\t.data"]
for i in range(n):
    if i % 1000 == 500:
        out.append("\t.text" if (i // 1000) % 2 else "\t.data")
    out.append("\t" + kinds[i % len(kinds)].format(i=i, p=max(i - 8, 7) // 8 * 8 + 7, m=i % 200))
sys.stdout.write("\n".join(out) + "\n")
PY
}

printf '%10s %10s %10s %12s %12s\n' statements bytes seconds MB/s statements/s
for n in 50000 100000 200000 400000; do
  generate "$n" > "$work/data.s"
  bytes=$(stat -c %s "$work/data.s")
  start=$(date +%s.%N)
  "$ozm" -o "$work/data.o" "$work/data.s"
  end=$(date +%s.%N)
  /usr/bin/python3 -c "
n, b, t = $n, $bytes, $end - $start
print(f'{n:10d} {b:10d} {t:10.3f} {b / t / 1e6:12.1f} {n / t:12.0f}')"
done
