#!/usr/bin/env python3
"""C programs that use newlib (stdio, the heap, string.h, qsort, setjmp,
time, math.h), built with vyr against the newlib build and run under
qemu-m68k, against the same programs built for and run on the host.

Usage: run_libc.py TARGET_CC VYR QEMU HOST_CC RUNTIME PROGRAM OPTIONS...

TARGET_CC is libc/tools/target_cc.py (vyr with the condition-code repair,
as newlib itself is compiled); RUNTIME is the run-time's tree, which holds
newlib too, given to vyr with -B. The program is linked with nothing but
-lm: the specs bring libc and its system calls. Each OPTIONS argument is
one set of vyr options selecting a library variant ("-m68000", "-m68881",
...).

The host's run gives the expected output and exit status: every line must
be the same, except in math.c, whose lines end in a result printed with
17 significant digits that must agree with the host's within a relative
error of 1e-14 (about 45 units in the last place of a double; newlib's
libm and glibc's differ by an ulp or two, the soft-float helpers round
each operation). Both runs get TZ=UTC and a file name in a fresh
directory as argv[1].
"""
import os
import shlex
import subprocess
import sys
import tempfile

MATH_TOLERANCE = 1e-14


def run(command, **kw):
    return subprocess.run(command, capture_output=True, timeout=120, **kw)


def same_line(got: str, want: str, numeric: bool) -> bool:
    if got == want:
        return True
    if not numeric:
        return False
    g, w = got.rsplit(" ", 1), want.rsplit(" ", 1)
    if len(g) != 2 or len(w) != 2 or g[0] != w[0]:
        return False
    try:
        gv, wv = float(g[1]), float(w[1])
    except ValueError:
        return False
    return abs(gv - wv) <= MATH_TOLERANCE * max(abs(wv), 1e-300)


def main(argv):
    target_cc, vyr, qemu, host_cc, runtime, program = argv[:6]
    variants = argv[6:]
    trees = ["-B" + runtime.rstrip("/") + "/"]
    numeric = os.path.basename(program) == "math.c"
    env = dict(os.environ, TZ="UTC")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        host = os.path.join(work, "host")
        built = run([host_cc, "-x", "c", "-O1", "-w", "-ffp-contract=off", program, "-o", host, "-lm"])
        if built.returncode:
            sys.stderr.write(built.stderr.decode())
            return 1
        want = run([host, os.path.join(work, "host.file")], env=env)
        for variant in variants:
            options = trees + shlex.split(variant)
            obj, target = os.path.join(work, "p.o"), os.path.join(work, "p")
            steps = [[target_cc, vyr, *options, "-O2", "-ffp-contract=off", "-c", program, "-o", obj],
                     [vyr, *options, obj, "-o", target, "-lm"]]
            for step in steps:
                r = run(step)
                if r.returncode:
                    sys.stderr.write("%s: %s failed:\n%s" % (variant, " ".join(step), r.stderr.decode()))
                    failures += 1
                    break
            else:
                got = run([qemu, target, os.path.join(work, "target.file")], env=env)
                gl = got.stdout.decode(errors="replace").splitlines()
                wl = want.stdout.decode().splitlines()
                bad = [(i, g, w) for i, (g, w) in enumerate(zip(gl, wl)) if not same_line(g, w, numeric)]
                if bad or len(gl) != len(wl) or got.returncode != want.returncode:
                    failures += 1
                    print("%s: differs from the host (status %d, host %d, %d lines, host %d)"
                          % (variant, got.returncode, want.returncode, len(gl), len(wl)))
                    for i, g, w in bad[:10]:
                        print("  line %d: got  %s\n          want %s" % (i + 1, g, w))
                    if got.stderr:
                        print("  stderr: " + got.stderr.decode(errors="replace")[:500])
                else:
                    print("%s: %s matches the host (%d lines)" % (variant, os.path.basename(program), len(wl)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
