#!/usr/bin/env python3
"""The bare-board environment under qemu-system-m68k's "virt" machine.

Usage: run_board.py VYR QEMU-SYSTEM RUNTIME BOARD-DIR EXAMPLES-DIR [SREC-CAT]

Builds examples/board (hello.c with the virt machine's hooks in virt.s) with
vyr -B BOARD-DIR for the 68000 (and -B RUNTIME, the run-time tree, for
libvyr), runs it as the machine's kernel and checks
what it prints on the serial line (initialized data copied from ROM, .bss
cleared, a constructor run) and that it powers the machine off. The same
program as S-records and as a raw binary must hold the same ROM image
(srec_cat, an independent reader, turns the S-records into a binary), and
the image must start with the reset vectors: the initial stack pointer
(top of RAM) and the entry point.
"""
import os
import struct
import subprocess
import sys
import tempfile

EXPECTED = b"Hello from the board, bss clear, constructor ran\r\n"


def run(command, **kw):
    r = subprocess.run(command, capture_output=True, timeout=60, **kw)
    if r.returncode:
        sys.stderr.write("%s failed (%d):\n%s%s" % (" ".join(command), r.returncode,
                                                     r.stdout.decode(errors="replace"),
                                                     r.stderr.decode(errors="replace")))
        raise SystemExit(1)
    return r


def main(argv):
    vyr, qemu, runtime, board, examples = argv[:5]
    srec_cat = argv[5] if len(argv) > 5 else None
    failures = 0
    with tempfile.TemporaryDirectory() as work:
        asm = os.path.join(work, "hello.s")
        base = [vyr, "-B" + runtime.rstrip("/") + "/", "-B" + board.rstrip("/") + "/", "-m68000"]
        run(base + ["-O2", "-S", os.path.join(examples, "hello.c"), "-o", asm])
        inputs = [asm, os.path.join(examples, "virt.s")]
        elf, srec, binary = (os.path.join(work, n) for n in ("hello.elf", "hello.srec", "hello.bin"))
        run(base + inputs + ["-o", elf])
        run(base + inputs + ["-o", srec, "-Wl,--oformat,srec"])
        run(base + inputs + ["-o", binary, "-Wl,--oformat,binary"])

        machine = subprocess.run([qemu, "-M", "virt", "-kernel", elf, "-nographic", "-monitor", "none",
                                  "-action", "panic=exit-failure"], capture_output=True, timeout=60)
        if machine.stdout != EXPECTED or machine.returncode != 0:
            failures += 1
            print("serial output %r, status %d; expected %r, status 0" %
                  (machine.stdout, machine.returncode, EXPECTED))

        with open(binary, "rb") as f:
            image = f.read()
        stack, entry = struct.unpack(">II", image[:8])
        if stack != 0x00200000 or entry == 0 or entry >= len(image):
            failures += 1
            print("reset vectors: stack %#x, entry %#x" % (stack, entry))
        if srec_cat:
            from_srec = os.path.join(work, "from_srec.bin")
            run([srec_cat, srec, "-o", from_srec, "-binary"])
            with open(from_srec, "rb") as f:
                if f.read() != image:
                    failures += 1
                    print("the S-records and the binary hold different images")
    print("bare board: %s" % ("ok" if not failures else "%d failures" % failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
