#!/usr/bin/env python3
"""The target compiler newlib's build is given: vyr, with two repairs.

Usage: target_cc.py VYR [vyr arguments...]

A compilation of one C file to an object (-c ... x.c) goes through
assembly: vyr -S writes it, the run-time's ccr_guard.py repairs the
condition-code faults of the compiler's output (see there), and vyr -c
assembles the result. When the assembler rejects what the compiler wrote,
the file is compiled once more at -O0, where the code generator writes
plainer code, and a note naming the file goes to standard error. Every
other command (assembly sources, queries such as -print-multi-lib, links)
goes to vyr unchanged.
"""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CCR_GUARD = os.path.join(HERE, "..", "..", "runtime", "tools", "ccr_guard.py")


def compile_c(vyr: str, args: list, source: str, output: str, extra: list) -> subprocess.CompletedProcess:
    """vyr -S, the repair, vyr -c; the first failing step's result."""
    with tempfile.TemporaryDirectory(prefix="target_cc") as tmp:
        raw = os.path.join(tmp, "raw.s")
        guarded = os.path.join(tmp, "guarded.s")
        steps = [
            [vyr, *args, *extra, "-S", source, "-o", raw],
            [sys.executable, CCR_GUARD, raw, guarded],
            [vyr, *[a for a in args if a.startswith("-m")], "-c", guarded, "-o", output],
        ]
        for step in steps:
            r = subprocess.run(step, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            if r.returncode != 0:
                return r
        return r


def main() -> int:
    if len(sys.argv) < 2:
        sys.stderr.write("usage: target_cc.py VYR [arguments...]\n")
        return 2
    vyr, args = sys.argv[1], sys.argv[2:]
    sources = [a for a in args if a.endswith(".c") and not a.startswith("-")]
    if "-c" not in args or "-o" not in args or len(sources) != 1:
        os.execv(vyr, [vyr, *args])
    source = sources[0]
    at = args.index("-o")
    output = args[at + 1]
    rest = [a for i, a in enumerate(args) if a not in ("-c", source) and i not in (at, at + 1)]
    first = compile_c(vyr, rest, source, output, [])
    if first.returncode == 0 or not (b"Assembler messages:" in first.stderr or b"ccr_guard" in first.stderr):
        sys.stdout.buffer.write(first.stdout)
        sys.stderr.buffer.write(first.stderr)
        return first.returncode
    second = compile_c(vyr, rest, source, output, ["-O0"])
    sys.stdout.buffer.write(second.stdout)
    sys.stderr.buffer.write(second.stderr)
    if second.returncode == 0:
        sys.stderr.write("target_cc: the optimised code of %s was refused (assembler or repair); "
                         "compiled at -O0\n" % source)
    else:
        sys.stderr.buffer.write(first.stderr)
    return second.returncode


if __name__ == "__main__":
    sys.exit(main())
