#!/usr/bin/env python3
"""The newlib build driver's report of a failed step: from a make log it
names the target that failed, the directory it was made in and the
compiler's or assembler's messages, and leaves out the rest of the log."""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "libc"))
import build_newlib  # noqa: E402

LOG = """make[4]: Entering directory '/b/obj/m68k-elf/newlib/libc/string'
vyr -c -o lib_a-strerror.o strerror.c
llvm-ar-19 cru lib.a lib_a-strerror.o lib_a-xpg_strerror_r.o
make[4]: Leaving directory '/b/obj/m68k-elf/newlib/libc/string'
make[4]: Entering directory '/b/obj/m68k-elf/m68000/newlib/libc/time'
vyr -m68000 -c -o lib_a-tzset_r.o tzset_r.c
/tmp/ccA: Assembler messages:
/tmp/ccA:305: Error: operands mismatch -- statement `and.l #65535,%a0' ignored
make[4]: *** [Makefile:509: lib_a-tzset_r.o] Error 1
make[4]: *** Waiting for unfinished jobs....
make[3]: *** [Makefile:683: all-recursive] Error 1
"""

CASES = [
    # (a text, whether the summary must hold it)
    ("failed target: lib_a-tzset_r.o", True),
    ("in directory: /b/obj/m68k-elf/m68000/newlib/libc/time", True),
    ("Assembler messages:", True),
    ("Error: operands mismatch -- statement `and.l #65535,%a0' ignored", True),
    ("llvm-ar-19", False),
    ("all-recursive", False),
    ("/newlib/libc/string", False),
]


def main() -> int:
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "build.log")
        with open(path, "w") as f:
            f.write(LOG)
        summary = build_newlib.log_tail_summary(path)
    failures = [(text, wanted) for text, wanted in CASES if (text in summary) != wanted]
    for text, wanted in failures:
        print("summary %s %r:\n%s" % ("lacks" if wanted else "holds", text, summary))
    print("build summary checks: %s" % ("ok" if not failures else "%d of %d wrong" % (len(failures), len(CASES))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
