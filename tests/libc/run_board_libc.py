#!/usr/bin/env python3
"""A program using newlib on the bare board, under qemu-system-m68k's
"virt" machine, against the same program built for and run on the host.

Usage: run_board_libc.py TARGET_CC VYR QEMU_SYSTEM HOST_CC RUNTIME EXAMPLES PROGRAM

The program is built for the 68000 with the run-time's tree RUNTIME (which
holds newlib too) and its bare-board directory (RUNTIME/m68k/<version>/board,
whose specs bring libc with newlib's board system calls), and the virt
machine's console and power-off hooks (EXAMPLES/board/virt.s). Its serial output must be the host's standard output
with each line feed sent as CR LF, and the machine must power off cleanly.
The host's libc has no fixed heap limit, so the program's own text does not
depend on how much it could allocate beyond a few blocks.
"""
import glob
import os
import subprocess
import sys
import tempfile


def run(command, **kw):
    r = subprocess.run(command, capture_output=True, timeout=60, **kw)
    if r.returncode:
        sys.stderr.write("%s failed (%d):\n%s" % (" ".join(command), r.returncode, r.stderr.decode(errors="replace")))
        raise SystemExit(1)
    return r


def main(argv):
    target_cc, vyr, qemu, host_cc, runtime, examples, program = argv
    boards = glob.glob(os.path.join(runtime, "m68k", "*", "board"))
    if len(boards) != 1:
        sys.stderr.write("no single board directory under %s\n" % runtime)
        return 1
    trees = ["-B" + runtime.rstrip("/") + "/", "-B" + boards[0] + "/", "-m68000"]
    with tempfile.TemporaryDirectory() as work:
        host, obj, elf = (os.path.join(work, n) for n in ("host", "p.o", "p.elf"))
        run([host_cc, "-x", "c", "-O1", "-w", program, "-o", host])
        want = run([host], cwd=work).stdout.replace(b"\n", b"\r\n")
        run([target_cc, vyr, *trees, "-O2", "-c", program, "-o", obj])
        run([vyr, *trees, obj, os.path.join(examples, "board", "virt.s"), "-o", elf, "-lm"])
        got = subprocess.run([qemu, "-M", "virt", "-kernel", elf, "-nographic", "-monitor", "none",
                              "-action", "panic=exit-failure"], capture_output=True, timeout=60)
    if got.stdout != want or got.returncode != 0:
        print("serial output %r, status %d; expected %r, status 0" % (got.stdout, got.returncode, want))
        return 1
    print("bare board: %s matches the host" % os.path.basename(program))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
