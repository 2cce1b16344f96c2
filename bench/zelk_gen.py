#!/usr/bin/env python3
"""Writes the sources of the linker benchmark into a directory: OBJECTS
assembly files (default 200) that together define SYMBOLS global symbols
(default 100,000) and make RELOCS relocations (default 500,000). Each file
defines its share of the symbols in .text and .data and refers, with 32-bit
and 16-bit pc-relative fields, to symbols of the other files, so every
relocation goes through symbol resolution. File 0 holds _start.

Usage: zelk_gen.py DIR [OBJECTS] [SYMBOLS] [RELOCS]
"""
import os
import sys


def main():
    out = sys.argv[1]
    objects = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    symbols = int(sys.argv[3]) if len(sys.argv) > 3 else 100_000
    relocs = int(sys.argv[4]) if len(sys.argv) > 4 else 500_000
    per_symbols = symbols // objects
    per_relocs = relocs // objects
    os.makedirs(out, exist_ok=True)
    for f in range(objects):
        lines = []
        if f == 0:
            lines += ["\t.globl _start", "_start:", "\tmove.l #1,%d0", "\tclr.l %d1", "\ttrap #0"]
        names = [f"s{f}_{i}" for i in range(per_symbols)]
        lines.append("\t.globl " + ",".join(names))
        half = per_symbols // 2
        for i, name in enumerate(names[:half]):
            lines.append(f"{name}:\tnop")
        lines.append("\t.data")
        for name in names[half:]:
            lines.append(f"{name}:\t.word {f}")
        lines.append("\t.text")
        for r in range(per_relocs):
            other = (f + 1 + r % (objects - 1)) % objects
            target = f"s{other}_{(r * 7919) % per_symbols}"
            if r % 5 == 4:
                lines.append(f"\tbsr.l {target}")
            else:
                lines.append(f"\t.long {target}+{r % 16}")
        with open(os.path.join(out, f"m{f:03d}.s"), "w") as fh:
            fh.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
