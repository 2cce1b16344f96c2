#!/usr/bin/env python3
"""Writes the source of the ozm speed benchmark: B blocks (default 100,000),
each a label line, nine instructions of mixed operand forms and one branch
to a label before or after it, so 11 lines a block (1.1 million lines for
the default). Labels are named L0, L1, ... as compilers and generators
name them, which is the case a hash of names must spread well.

Usage: ozm_gen.py [B] > file.s
"""
import sys

INSTRUCTIONS = [
    "\tmove.l %d{r},%d{s}",
    "\tmove.w {v}(%a{r}),%d{s}",
    "\tmove.l (%a{r})+,-(%a{s})",
    "\tadd.l #{big},%d{r}",
    "\taddq.w #{q},%a{r}",
    "\tlea {v}(%a{r},%d{s}.w*4),%a{t}",
    "\tcmp.w #{v},(%a{r})",
    "\tmoveq #{small},%d{r}",
    "\tmove.l L{back},%d{r}",
    "\tlea L{fwd}(%pc),%a{r}",
    "\tmove.l ({v2},%a{r},%d{s}.l*2),%d{t}",
    "\tand.b #0x{byte:x},{v}(%a{r})",
    "\tmovem.l %d0-%d3/%a{r},-(%sp)",
    "\tclr.l -(%a{r})",
    "\tsub.l %a{r},%d{s}",
    "\tmove.b (%a{r}),{v}(%a{s})",
]
BRANCHES = ["\tjne L{fwd}", "\tjra L{back}", "\tjeq L{far}", "\tjbsr L{back}"]


def main():
    blocks = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    out = sys.stdout
    buf = []
    i = 0
    for k in range(blocks):
        buf.append("L%d:" % k)
        for j in range(10):
            template = BRANCHES[k % 4] if j == 9 else INSTRUCTIONS[i % len(INSTRUCTIONS)]
            buf.append(template.format(
                r=i % 7, s=(i + 3) % 7, t=(i + 5) % 7, v=(i * 37) % 30000 - 15000,
                v2=(i * 101) % 60000, big=(i * 2654435761) % 4294967296 - 2147483648,
                q=i % 8 + 1, small=i % 256 - 128, byte=i % 256,
                fwd=min(k + 1 + i % 3, blocks - 1), back=max(k - 1 - i % 5, 0),
                far=(k + blocks // 2) % blocks))
            i += 1
        if len(buf) >= 11000:
            out.write("\n".join(buf) + "\n")
            buf = []
    if buf:
        out.write("\n".join(buf) + "\n")


if __name__ == "__main__":
    main()
