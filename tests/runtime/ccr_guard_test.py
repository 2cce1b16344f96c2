#!/usr/bin/env python3
"""Cases for ccr_guard.py: compiler output in, repaired output out. The
expected texts are worked out by hand from the 680x0 rules: move and moveq
set N and Z and clear V and C, cmp and tst leave X alone, s<cc> writes 0xff
for true, movem/pea/lea/s<cc> leave the condition codes alone."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "runtime", "tools"))
import ccr_guard  # noqa: E402


def asm(*lines):
    return [("\t" + l if not l.endswith(":") else l) + "\n" for l in lines]


CASES = [
    # (name, input, expected output)
    ("a long copy between compare and branch becomes flag-neutral",
     asm("f:", "cmp.l\t%d1,%d0", "move.l\t%d2,%d1", "jhi\t.L1", "rts", ".L1:", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "movem.l\t%d2,-(%sp)", "movem.l\t(%sp)+,%d1", "jhi\t.L1", "rts", ".L1:", "rts")),
    ("a constant load there goes through the stack",
     asm("f:", "sub.l\t#255,%d1", "moveq\t#0,%d0", "jeq\t.L1", "rts", ".L1:", "rts"),
     asm("f:", "sub.l\t#255,%d1", "pea\t(0).l", "movem.l\t(%sp)+,%d0", "jeq\t.L1", "rts", ".L1:", "rts")),
    ("a negative constant keeps its 32-bit value",
     asm("f:", "tst.l\t%d1", "moveq\t#-1,%d0", "jmi\t.L1", "rts", ".L1:", "rts"),
     asm("f:", "tst.l\t%d1", "pea\t(4294967295).l", "movem.l\t(%sp)+,%d0", "jmi\t.L1", "rts", ".L1:", "rts")),
    ("a byte spill is bridged by the captured condition; stack offsets move by two",
     asm("f:", "cmp.l\t%d1,%d0", "move.b\t%d3,(38,%sp)", "jcs\t.L1", "rts", ".L1:", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "scs\t-(%sp)", "move.b\t%d3,(40,%sp)", "tst.b\t(%sp)+", "jne\t.L1",
         "rts", ".L1:", "rts")),
    ("a move whose flags nobody reads stays",
     asm("f:", "cmp.l\t%d1,%d0", "jhi\t.L1", "move.l\t%d2,%d1", "rts", ".L1:", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "jhi\t.L1", "move.l\t%d2,%d1", "rts", ".L1:", "rts")),
    ("a compare after the move is what the branch reads: nothing to do",
     asm("f:", "sub.l\t#1,%d0", "move.l\t(%a0),%d1", "tst.l\t%d1", "jeq\t.L1", "rts", ".L1:", "rts"),
     asm("f:", "sub.l\t#1,%d0", "move.l\t(%a0),%d1", "tst.l\t%d1", "jeq\t.L1", "rts", ".L1:", "rts")),
    ("moves to address registers leave the flags alone",
     asm("f:", "cmp.l\t%d1,%d0", "move.l\t%d2,%a0", "jhi\t.L1", "rts", ".L1:", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "move.l\t%d2,%a0", "jhi\t.L1", "rts", ".L1:", "rts")),
    ("flags live into a label through the fall-through path",
     asm("f:", "sub.l\t#65536,%d0", "jcs\t.L2", "move.l\t%d6,%d2", ".L2:", "scs\t%d0", "rts"),
     asm("f:", "sub.l\t#65536,%d0", "jcs\t.L2", "movem.l\t%d6,-(%sp)", "movem.l\t(%sp)+,%d2", ".L2:",
         "scs\t%d0", "and.b\t#1,%d0", "rts")),
    ("s<cc> gives 1 for true",
     asm("f:", "cmp.l\t%d1,%d0", "slt\t%d0", "and.l\t#255,%d0", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "slt\t%d0", "and.b\t#1,%d0", "and.l\t#255,%d0", "rts")),
    ("two readers of one compare: the normalizing and is bridged for the second",
     asm("f:", "cmp.l\t%d1,%d0", "seq\t%d2", "sne\t%d3", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "seq\t%d2", "sne\t-(%sp)", "and.b\t#1,%d2", "tst.b\t(%sp)+", "sne\t%d3",
         "and.b\t#1,%d3", "rts")),
    ("the carry after a compare is read from C, not X",
     asm("f:", "cmpi.l\t#1,%d2", "subx.l\t%d2,%d2", "rts"),
     asm("f:", "cmpi.l\t#1,%d2", "scs\t%d2", "ext.w\t%d2", "ext.l\t%d2", "rts")),
    ("a copy the adapter wrapped in a save of SR is unwrapped and repaired without reading SR",
     asm("f:", "cmp.l\t%d1,%d0", "move.w\t%sr,-(%sp)", "move.l\t%d2,%d1", "move.w\t(%sp)+,%ccr", "jhi\t.L1", "rts",
         ".L1:", "rts"),
     asm("f:", "cmp.l\t%d1,%d0", "movem.l\t%d2,-(%sp)", "movem.l\t(%sp)+,%d1", "jhi\t.L1", "rts", ".L1:", "rts")),
    ("subx after a subtraction reads the X it set and stays",
     asm("f:", "sub.l\t%d1,%d3", "subx.l\t%d0,%d0", "rts"),
     asm("f:", "sub.l\t%d1,%d3", "subx.l\t%d0,%d0", "rts")),
]


class GuardCases(unittest.TestCase):
    def test_cases(self):
        for name, given, expected in CASES:
            with self.subTest(name):
                self.assertEqual("".join(ccr_guard.guard(given)), "".join(expected))

    def test_refusals(self):
        refused = [
            ("dbcc reading clobbered flags",
             asm("f:", "cmp.l\t%d1,%d0", "move.b\t%d3,(4,%a6)", "dbhi\t%d4,.L1", "rts", ".L1:", "rts")),
            ("the bare stack pointer inside a bridged window",
             asm("f:", "cmp.l\t%d1,%d0", "move.b\t%d3,(4,%a6)", "move.l\t%sp,%a0", "jhi\t.L1", "rts",
                 ".L1:", "rts")),
        ]
        for name, given in refused:
            with self.subTest(name):
                with self.assertRaises(ccr_guard.GuardError):
                    ccr_guard.guard(given)


if __name__ == "__main__":
    unittest.main()
