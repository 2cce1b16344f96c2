#!/usr/bin/env python3
"""The target compiler newlib's build is given: vyr, with a fallback.

Usage: target_cc.py VYR [vyr arguments...]

A compilation of one C file to an object (-c ... x.c) is run by vyr. When
the assembler rejects what the compiler wrote, or the compiler adapter
cannot repair the code generator's output, the file is compiled once more at
-O0, where the code generator writes plainer code, and a note naming the
file goes to standard error. Every other command (assembly sources, queries
such as -print-multi-lib, links) goes to vyr unchanged.
"""
import os
import subprocess
import sys

# Messages that mean the optimised code, not the source, was at fault.
REFUSED = (b"Assembler messages:", b"cannot repair the code generator's output")


def compile_c(vyr: str, args: list, source: str, output: str, extra: list) -> subprocess.CompletedProcess:
    return subprocess.run([vyr, *args, *extra, "-c", source, "-o", output],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)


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
    if first.returncode == 0 or not any(m in first.stderr for m in REFUSED):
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
