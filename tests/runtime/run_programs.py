#!/usr/bin/env python3
"""C and C++ programs built with vyr, run under qemu-m68k, against the same
programs built for and run on the host.

Usage: run_programs.py VYR QEMU HOST-CXX RUNTIME PROGRAM OPTIONS...

RUNTIME is the run-time tree given to vyr with -B.

PROGRAM is built by the host compiler and run (both builds with every
floating-point operation rounded on its own, -ffp-contract=off); its standard output and exit
status are what the 680x0 builds must give. Each OPTIONS argument is one set
of vyr options (a library variant, for example "-m68000 -msoft-float"; an
empty one is the default). Each build goes through assembly (-S), then
the assembler and the linker.
"""
import os
import shlex
import subprocess
import sys
import tempfile


def run(command, **kw):
    return subprocess.run(command, capture_output=True, timeout=120, **kw)


def main(argv):
    vyr, qemu, host_cxx, runtime, program = argv[:5]
    variants = argv[5:]
    runtime_option = "-B" + runtime.rstrip("/") + "/"
    is_cxx = program.endswith(".cc")
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        host = os.path.join(work, "host")
        lang = [] if is_cxx else ["-x", "c"]
        built = run([host_cxx, *lang, "-O1", "-w", "-fno-exceptions", "-ffp-contract=off", program, "-o", host])
        if built.returncode:
            sys.stderr.write(built.stderr.decode())
            return 1
        want = run([host])
        for variant in variants:
            options = [runtime_option] + shlex.split(variant)
            asm, target = (os.path.join(work, n) for n in ("p.s", "p"))
            steps = [[vyr, *options, "-O2", "-fno-exceptions", "-ffp-contract=off", "-S", program, "-o", asm],
                     [vyr, *options, asm, "-o", target]]
            for step in steps:
                r = run(step)
                if r.returncode:
                    sys.stderr.write("%s: %s failed:\n%s" % (variant or "(default)", " ".join(step),
                                                             r.stderr.decode()))
                    failures += 1
                    break
            else:
                got = run([qemu, target])
                if got.stdout != want.stdout or got.returncode != want.returncode:
                    failures += 1
                    print("%s: differs from the host (status %d, host %d)" %
                          (variant or "(default)", got.returncode, want.returncode))
                    gl, wl = got.stdout.decode(errors="replace").splitlines(), want.stdout.decode().splitlines()
                    for i in range(max(len(gl), len(wl))):
                        g = gl[i] if i < len(gl) else "<missing>"
                        w = wl[i] if i < len(wl) else "<missing>"
                        if g != w:
                            print("  line %d: got %r, host %r" % (i + 1, g, w))
                    if got.stderr:
                        print(got.stderr.decode(errors="replace")[:2000])
                else:
                    print("%s: %d lines, status %d, as on the host" %
                          (variant or "(default)", len(want.stdout.splitlines()), want.returncode))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
