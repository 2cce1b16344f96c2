#!/usr/bin/env python3
"""The target compiler newlib's build is given: vyr, with one repair.

Usage: target_cc.py VYR [vyr arguments...]

Runs VYR with the arguments as they are. When a compilation (-c) fails
because the assembler rejected what the compiler wrote (vyr's output then
has an "Assembler messages:" block), the same command is run once more at
-O0, where the code generator writes plainer code, and a note naming the
file goes to standard error. Any other failure is passed on unchanged.
Queries such as -print-multi-lib go straight to vyr.
"""
import os
import subprocess
import sys


def main() -> int:
    if len(sys.argv) < 2:
        sys.stderr.write("usage: target_cc.py VYR [arguments...]\n")
        return 2
    command = sys.argv[1:]
    if "-c" not in command[1:]:
        os.execv(command[0], command)
    first = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if first.returncode == 0 or b"Assembler messages:" not in first.stderr:
        sys.stdout.buffer.write(first.stdout)
        sys.stderr.buffer.write(first.stderr)
        return first.returncode
    second = subprocess.run(command + ["-O0"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    sys.stdout.buffer.write(second.stdout)
    sys.stderr.buffer.write(second.stderr)
    sources = [a for a in command[1:] if a.endswith((".c", ".S", ".s"))]
    if second.returncode == 0:
        sys.stderr.write("target_cc: the assembler rejected the optimised code of %s; compiled at -O0\n"
                         % " ".join(sources))
    else:
        sys.stderr.buffer.write(first.stderr)
    return second.returncode


if __name__ == "__main__":
    sys.exit(main())
