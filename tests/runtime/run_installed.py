#!/usr/bin/env python3
"""The run-time in an installed tool chain: installs the build into a
temporary prefix, moves the tree, then builds examples/hello.c with the
moved tree's vyr for every library variant it lists (no -B, an empty PATH)
and runs it under qemu-m68k; and finds the bare-board environment with
-print-file-name=board.

Usage: run_installed.py CMAKE BUILD-DIR QEMU EXAMPLES-DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile


def main(argv):
    cmake, build, qemu, examples = argv
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        first, moved = os.path.join(work, "first"), os.path.join(work, "moved")
        subprocess.run([cmake, "--install", build, "--prefix", first], check=True, capture_output=True)
        shutil.move(first, moved)
        vyr = os.path.join(moved, "bin", "vyr")
        env = {"PATH": "", "HOME": work}
        listing = subprocess.run([vyr, "-print-multi-lib"], capture_output=True, text=True, env=env,
                                 check=True).stdout
        for line in listing.splitlines():
            options = ["-" + o for o in line.split(";", 1)[1].split("@") if o]
            program = os.path.join(work, "hello")
            built = subprocess.run([vyr, *options, "-O2", os.path.join(examples, "hello.c"), "-o", program],
                                   capture_output=True, env=env)
            ran = subprocess.run([qemu, program], capture_output=True) if built.returncode == 0 else None
            if ran is None or ran.returncode != 0 or ran.stdout != b"Hello from a 680x0 program!\n":
                failures += 1
                print("%s: %s" % (" ".join(options) or "(default)",
                                  built.stderr.decode() if ran is None else ran.stdout.decode()))
        board = subprocess.run([vyr, "-print-file-name=board"], capture_output=True, text=True, env=env,
                               check=True).stdout.strip()
        if not board.startswith(os.path.join(moved, "lib", "vyr", "m68k", "")) or \
                not board.endswith(os.sep + "board") or not os.path.isfile(os.path.join(board, "specs")):
            failures += 1
            print("-print-file-name=board gives %r" % board)
    print("installed run-time: %s" % ("ok" if not failures else "%d failures" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
