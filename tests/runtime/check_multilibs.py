#!/usr/bin/env python3
"""Every library variant `vyr -print-multi-lib` lists has its run-time in
the build tree, and there is no other: libvyr.a, libvyrsim.a and crt0.o for
the simulator, libvyrboard.a and crt0.o for the bare board.

Usage: check_multilibs.py VYR MACHINE-DIR
"""
import os
import subprocess
import sys


def main(vyr, root):
    listing = subprocess.run([vyr, "-print-multi-lib"], capture_output=True, text=True, check=True).stdout
    dirs = [line.split(";", 1)[0] for line in listing.splitlines() if line]
    missing = []
    for d in dirs:
        base = root if d == "." else os.path.join(root, d)
        board = os.path.join(root, "board") if d == "." else os.path.join(root, "board", d)
        for path in (os.path.join(base, "libvyr.a"), os.path.join(base, "libvyrsim.a"),
                     os.path.join(base, "crt0.o"), os.path.join(board, "libvyrboard.a"),
                     os.path.join(board, "crt0.o")):
            if not os.path.isfile(path):
                missing.append(path)
    built = set()
    for top, _, files in os.walk(root):
        if "libvyr.a" in files and os.sep + "board" not in top[len(root):]:
            rel = os.path.relpath(top, root)
            built.add(rel)
    extra = built - set(dirs)
    for m in missing:
        print("missing:", m)
    for e in sorted(extra):
        print("built but not listed by vyr:", e)
    print("%d variants listed" % len(dirs))
    return 1 if missing or extra or not dirs else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
