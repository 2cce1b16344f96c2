#!/usr/bin/env python3
"""Feeds zelk damaged objects, archives and scripts and checks that each run
ends in order: status 0 with an output file, or status 1 with a "zelk: "
message and no output file; never a signal, a sanitizer report or another
status. The damage is random but seeded, so a failure repeats.

Usage: damage_check.py BINDIR
"""
import os
import random
import subprocess
import sys
import tempfile

SOURCE_A = """\
 .file "a.c"
 .globl _start, shared
 .def _start; .val _start; .scl 2; .type 0x20; .endef
_start:
 .def .bf; .val .; .scl 101; .line 3; .endef
 .ln 1
 jsr helper
 .ln 2
 lea table(%pc),%a0
 bsr.w helper
 move.l #shared+4,%d0
 .long 5-table
 .byte local-., 0
local: .word maybe
 .def .ef; .val .; .scl 101; .line 4; .endef
 .def _start; .val .; .scl -1; .endef
 .data
table: .long _start, helper, 0
 .comm shared, 12
 .lcomm area, 8
 .weak maybe
 .section .text.x,"x"
 .globl other
other: rts
 .stabs "a.c",100,0,0,_start
"""

SOURCE_B = """\
 .globl helper
 .weak maybe
helper: move.l #maybe,%d0
 rts
 .data
 .word 1, 2, 3
"""

SCRIPT = """\
ENTRY(_start)
MEMORY {
  ROM (rx) : ORIGIN = 0x1000, LENGTH = 64K
  RAM (rwx) : ORIGIN = 0x100000, LENGTH = 64K
}
SECTIONS {
  .text : { KEEP(*(.text)) *(.text.*) . = ALIGN(4); } > ROM
  .data : { _sdata = .; *(.data) _edata = .; } > RAM AT > ROM
  _sidata = LOADADDR(.data);
  .bss (NOLOAD) : { *(.bss) *(COMMON) } > RAM
  PROVIDE(_stack = ORIGIN(RAM) + LENGTH(RAM));
  /DISCARD/ : { *(.comment) }
}
"""


def ar_member(name, body):
    head = "%-16s%-12s%-6s%-6s%-8s%-10d`\n" % (name + "/", 0, 0, 0, 644, len(body))
    data = head.encode() + body
    return data + (b"\n" if len(body) % 2 else b"")


def make_archive(members):
    return b"!<arch>\n" + b"".join(ar_member(n, b) for n, b in members)


def flip(data, rng):
    data = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        data[rng.randrange(len(data))] = rng.randrange(256)
    return bytes(data)


def damage_bytes(data, rng):
    choice = rng.randrange(4)
    if choice == 0:
        return flip(data, rng)
    if choice == 1:
        return data[: rng.randrange(len(data))]
    if choice == 2:  # a 32-bit field of the headers set to an extreme
        data = bytearray(data)
        at = rng.randrange(0, min(len(data) - 4, 200))
        data[at:at + 4] = rng.choice([b"\xff\xff\xff\xff", b"\x7f\xff\xff\xff", b"\x00\x00\x00\x00",
                                      b"\x00\x00\xff\xff"])
        return bytes(data)
    return bytes(rng.randrange(256) for _ in range(rng.randrange(1, 300)))


def damage_text(text, rng):
    pieces = ["(", ")", "{", "}", ":", ";", "=", ">", "AT", ".", "*", "0x", "ALIGN(", "/*",
              "\"", "9999999999", "-", "ORIGIN(", "INCLUDE", "\x00", "\n"]
    text = list(text)
    for _ in range(rng.randint(1, 5)):
        at = rng.randrange(len(text) + 1)
        op = rng.randrange(3)
        if op == 0 and text:
            del text[min(at, len(text) - 1)]
        elif op == 1:
            text[at:at] = list(rng.choice(pieces))
        else:
            text[at:at] = text[max(0, at - 10):at]
    return "".join(text)


def run(zelk, args, cwd, output, problems, label):
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=0:allocator_may_return_null=1:exitcode=86"
    env["UBSAN_OPTIONS"] = "halt_on_error=1:exitcode=87:print_stacktrace=1"
    try:
        os.remove(os.path.join(cwd, output))
    except FileNotFoundError:
        pass
    p = subprocess.run([zelk, "-o", output] + args, cwd=cwd, capture_output=True, env=env,
                       timeout=60)
    err = p.stderr.decode("latin-1")
    present = os.path.exists(os.path.join(cwd, output))
    bad = None
    if p.returncode not in (0, 1):
        bad = "status %d" % p.returncode
    elif "Sanitizer" in err or "runtime error" in err:
        bad = "sanitizer report"
    elif p.returncode == 1 and (not err.startswith("zelk: ") or present):
        bad = "failure without a message or with an output file left"
    elif p.returncode == 0 and not present:
        bad = "success without an output file"
    if bad:
        problems.append("%s: %s\n%s" % (label, bad, err[:2000]))


def main():
    bindir = os.path.abspath(sys.argv[1])
    zelk = os.path.join(bindir, "zelk")
    ozm = os.path.join(bindir, "ozm")
    rng = random.Random(20270102)
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in (("a", SOURCE_A), ("b", SOURCE_B)):
            with open(os.path.join(tmp, name + ".s"), "w") as f:
                f.write(text)
            subprocess.run([ozm, "-o", name + ".o", name + ".s"], cwd=tmp, check=True)
        obj_a = open(os.path.join(tmp, "a.o"), "rb").read()
        obj_b = open(os.path.join(tmp, "b.o"), "rb").read()
        good_archive = make_archive([("b.o", obj_b), ("a.o", obj_a)])

        def write(name, data):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(data)

        write("good.ld", SCRIPT.encode())
        formats = ["elf32-m68k", "coff-m68k", "srec", "binary"]
        for i in range(160):  # damaged objects, each format and -r
            write("bad.o", damage_bytes(obj_a, rng))
            extra = rng.choice([[], ["-r"], ["--gc-sections"], ["-T", "good.ld"], ["-M"]])
            fmt = ["--oformat", formats[i % 4]] if "-r" not in extra else []
            run(zelk, extra + fmt + ["bad.o", "b.o"], tmp, "out", problems, "object %d" % i)
        for i in range(80):  # damaged archives: the bytes or a member
            if i % 2:
                data = damage_bytes(good_archive, rng)
            else:
                data = make_archive([("b.o", damage_bytes(obj_b, rng)), ("a.o", obj_a)])
            write("libbad.a", data)
            write("start.o", obj_a)
            run(zelk, ["start.o", "-L.", "-lbad"], tmp, "out", problems, "archive %d" % i)
        for i in range(120):  # damaged scripts
            write("bad.ld", damage_text(SCRIPT, rng).encode("latin-1"))
            fmt = ["--oformat", formats[i % 4]]
            run(zelk, ["-T", "bad.ld"] + fmt + ["a.o", "b.o"], tmp, "out", problems, "script %d" % i)
    for p in problems:
        print(p)
    print("%d damaged inputs misbehaved" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
