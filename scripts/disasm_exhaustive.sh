#!/usr/bin/env bash
# The long run of the disassembler's round trip (the test suite runs a short
# one): every 16-bit first word with random extension words, and a million
# random words, on every processor, for a few seeds.
# Usage: scripts/disasm_exhaustive.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
for seed in 1 2 3; do
  /usr/bin/python3 tests/disasm/random_roundtrip.py --bin "$build/bin" --rows "$build/tests/disasm/opcode_rows" \
    --every-first-word --words 1000000 --seed "$seed"
done
