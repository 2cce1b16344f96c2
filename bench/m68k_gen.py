#!/usr/bin/env python3
"""Writes an assembly source of N instruction lines (default 1,000,000) for
the 680x0 benchmark: every addressing mode, immediates of each size,
floating-point and bit-field instructions, register lists, and branches
forward and backward over near and far distances, so that relaxation has
byte, word and long forms to settle. Labels are defined every 8 lines.

Usage: m68k_gen.py [N] > file.s
"""
import sys

TEMPLATES = [
    "\tmove.l %d{r},%d{s}",
    "\tmove.w {v}(%a{r}),%d{s}",
    "\tmove.l (%a{r})+,-(%a{s})",
    "\tadd.l #{big},%d{r}",
    "\taddq.w #{q},%a{r}",
    "\tlea {v}(%a{r},%d{s}.w*4),%a{t}",
    "\tmove.l ({v2},%a{r},%d{s}.l*2),%d{t}",
    "\tcmp.w #{v},(%a{r})",
    "\tjeq L{fwd}",
    "\tmoveq #{small},%d{r}",
    "\tmovem.l %d0-%d3/%a{r},-(%sp)",
    "\tmovem.l (%sp)+,%d0-%d3/%a{r}",
    "\tjra L{back}",
    "\tlea L{back}(%pc),%a{r}",
    "\tmove.l L{fwd}(%pc,%d{r}),%d{s}",
    "\tbfextu %d{r}{{#{q}:#8}},%d{s}",
    "\tfadd.x %fp{r},%fp{s}",
    "\tfmove.d #1.5,%fp{r}",
    "\tdbf %d{r},L{back}",
    "\tjbsr L{far}",
    "\tand.b #0x{byte:x},{v}(%a{r})",
    "\tmove.l 0x{addr:x},%d{r}",
    "\tmulu.w %d{r},%d{s}",
    "\tjne L{back}",
]


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    labels = n // 8
    out = sys.stdout
    buf = []
    for i in range(n):
        k = i // 8
        line = TEMPLATES[i % len(TEMPLATES)].format(
            r=i % 7, s=(i + 3) % 7, t=(i + 5) % 7, v=(i * 37) % 30000 - 15000, v2=(i * 101) % 60000,
            big=(i * 2654435761) % 4294967296 - 2147483648, q=i % 8 + 1, small=i % 256 - 128,
            byte=i % 256, addr=(i * 40503) % 0x1000000,
            fwd=min(k + 1 + i % 3, labels - 1), back=max(k - 1 - i % 5, 0),
            far=(k + labels // 2) % labels)
        if i % 8 == 0:
            line = "L%d:%s" % (k, line)
        buf.append(line)
        if len(buf) >= 10000:
            out.write("\n".join(buf) + "\n")
            buf = []
    if buf:
        out.write("\n".join(buf) + "\n")


if __name__ == "__main__":
    main()
