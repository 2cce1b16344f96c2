#!/usr/bin/env python3
"""Cross-checks ozm's 680x0 encodings with an independent disassembler.

A broad set of instruction statements is generated from templates and
addressing modes. Each statement is written in the assembler's MIT-prefix
syntax together with the text the disassembler (Debian's capstone) prints for
a correct encoding; the expected text is derived from the statement itself,
never from ozm's output. Every statement gets a label, so the bytes of each
one are found through the object's symbol table and decoded on their own:
the decoded length must be the whole instruction and the text must match.

Families capstone 4 cannot decode or decodes wrongly are left out here and
covered by the hand-assembled tables of the end-to-end cases:
  - 68851/68030 MMU instructions (pmove, ptest, pflush ...) and CPU32-only
    instructions (tbls, tblu, lpstop): not known to capstone;
  - fbcc/fdbcc/fjcc (capstone prints the wrong condition), fmove and fmovem
    to memory (it prints the direction reversed), fmove.x/fmove.p with memory
    and immediate operands, fsincos, fmovem of control registers;
  - the brief index format with a scale factor and a non-zero displacement
    (the scale is not printed), full-format words with the index suppressed
    and a pc base.

Usage: capstone_check.py OZM
"""
import os
import struct
import subprocess
import sys
import tempfile

import capstone


# --- COFF reading -----------------------------------------------------------

def read_coff(path):
    data = open(path, "rb").read()
    _magic, nscns, _time, symptr, nsyms, _opt, _flags = struct.unpack(">HHIIIHH", data[:20])
    sections = []
    for i in range(nscns):
        h = data[20 + 40 * i:60 + 40 * i]
        name, paddr, _vaddr, size, scnptr = struct.unpack(">8sIIII", h[:24])
        sections.append((name.rstrip(b"\0").decode(), paddr, data[scnptr:scnptr + size] if scnptr else b""))
    strtab = data[symptr + 18 * nsyms:]
    symbols = {}
    i = 0
    while i < nsyms:
        e = data[symptr + 18 * i:symptr + 18 * i + 18]
        if e[:4] == b"\0\0\0\0":
            off = struct.unpack(">I", e[4:8])[0]
            name = strtab[off:strtab.index(b"\0", off)].decode()
        else:
            name = e[:8].rstrip(b"\0").decode()
        value, scnum, _type, _cls, naux = struct.unpack(">IhHBB", e[8:18])
        if scnum == 1:
            symbols[name] = value
        i += 1 + naux
    return sections, symbols


# --- addressing modes ---------------------------------------------------------

class Mode:
    """One addressing mode: the source text and the disassembler's text. The
    disassembler text may depend on the instruction address (pc-relative
    modes print the target); then it is a function of that address."""

    def __init__(self, kind, ours, theirs):
        self.kind = kind  # dn an ind post pre d16 d8 absw absl imm pcd pcx full pcfull
        self.ours = ours
        self.theirs = theirs

    def text(self, address):
        return self.theirs(address) if callable(self.theirs) else self.theirs


def hexnum(v):
    return "$%x" % v if v >= 0 else "-$%x" % -v


def modes_general():
    m = [
        Mode("dn", "%d3", "d3"),
        Mode("an", "%a2", "a2"),
        Mode("ind", "(%a1)", "(a1)"),
        Mode("post", "(%a4)+", "(a4)+"),
        Mode("pre", "-(%a5)", "-(a5)"),
        Mode("d16", "16(%a1)", "$10(a1)"),
        Mode("d16", "-300(%a6)", "-$12c(a6)"),
        Mode("d16", "(0x1000,%a3)", "$1000(a3)"),
        Mode("d8", "8(%a0,%d1.w)", "$8(a0,d1.w)"),
        Mode("d8", "-2(%a2,%a3.l)", "-$2(a2,a3.l)"),
        Mode("d8", "(%a0,%d7.l*4)", "(a0,d7.l*4)"),
        Mode("d8", "(%a1,%d2.w*2)", "(a1,d2.w*2)"),
        Mode("d8", "0x7f(%a4,%d0)", "$7f(a4,d0.l)"),
        Mode("absw", "0x1234:w", "$1234.w"),
        Mode("absw", "0x2000", "$2000.w"),
        Mode("absl", "0x12345678", "$12345678.l"),
        Mode("absl", "0x100:l", "$100.l"),
        # The full format (68020 and later).
        Mode("full", "(1000,%a0,%d1)", "$3e8(a0,d1.l)"),
        Mode("full", "(0x12345,%a2,%d3.w*2)", "$12345(a2,d3.w*2)"),
        Mode("full", "([16,%a0],%d1.w*2,32)", "([$10,a0],d1.w*2,$20)"),
        Mode("full", "([16,%a0,%d1.w*2],32)", "([$10,a0,d1.w*2],$20)"),
        Mode("full", "([0x10000,%a1],%d2.l,0x20000)", "([$10000,a1],d2.l,$20000)"),
        Mode("full", "([%a3],%d4)", "([a3],d4.l)"),
        Mode("full", "%a0@(1000,%d1:w:4)", "$3e8(a0,d1.w*4)"),
        Mode("full", "%a1@(16)@(32,%d2:l)", "([$10,a1],d2.l,$20)"),
    ]
    return m


def modes_pc():
    # Source operands only: the extension word follows the opcode word.
    return [
        Mode("pcd", "16(%pc)", lambda a: "$%x(pc)" % (a + 2 + 16)),
        Mode("pcd", "-8(%pc)", lambda a: "$%x(pc)" % (a + 2 - 8)),
        Mode("pcx", "6(%pc,%d2.w)", lambda a: "$%x(pc,d2.w)" % (a + 2 + 6)),
        Mode("pcx", "(%pc,%a0.l*4)", lambda a: "$%x(pc,a0.l*4)" % (a + 2)),
        Mode("pcfull", "([0x10,%pc],%d1,0x20)", lambda a: "([$%x,pc],d1.l,$20)" % (a + 2 + 0x10)),
    ]


def imm(v):
    return Mode("imm", "#%d" % v, "#$%x" % v)


DATA_ALTERABLE = {"dn", "ind", "post", "pre", "d16", "d8", "absw", "absl", "full"}
ALTERABLE = DATA_ALTERABLE | {"an"}
MEMORY_ALTERABLE = DATA_ALTERABLE - {"dn"}
CONTROL = {"ind", "d16", "d8", "absw", "absl", "full", "pcd", "pcx", "pcfull"}
DATA = DATA_ALTERABLE | {"imm", "pcd", "pcx", "pcfull"}
ALL = DATA | {"an"}


def pick(kinds, extra=()):
    out = [m for m in modes_general() + modes_pc() if m.kind in kinds]
    out.extend(extra)
    return out


# --- the statements -----------------------------------------------------------

def generate():
    """Yields (processor, statement, expected) triples; expected is a text
    or a function of the instruction address."""
    cases = []

    def add(cpu, ours, theirs):
        cases.append((cpu, ours, theirs))

    def with_ea(cpu, template, expected, modes):
        for m in modes:
            add(cpu, template.format(ea=m.ours), (lambda m: lambda a: expected.format(ea=m.text(a)))(m))

    cpu = "68020"
    for s, v in (("b", 0x12), ("w", 0x1234), ("l", 0x12345678)):
        srcs = pick(ALL - ({"an"} if s == "b" else set()), [imm(v)])
        with_ea(cpu, "move.%s {ea},%%d1" % s, "move.%s {ea},d1" % s, srcs)
        with_ea(cpu, "move.%s %%d1,{ea}" % s, "move.%s d1,{ea}" % s, pick(DATA_ALTERABLE))
        with_ea(cpu, "add.%s {ea},%%d2" % s, "add.%s {ea},d2" % s, pick(DATA | ({"an"} if s != "b" else set())))
        with_ea(cpu, "add.%s %%d2,{ea}" % s, "add.%s d2,{ea}" % s, pick(MEMORY_ALTERABLE))
        with_ea(cpu, "sub.%s {ea},%%d2" % s, "sub.%s {ea},d2" % s, pick(DATA - {"imm"}))
        with_ea(cpu, "and.%s {ea},%%d4" % s, "and.%s {ea},d4" % s, pick(DATA - {"imm"}))
        with_ea(cpu, "or.%s %%d4,{ea}" % s, "or.%s d4,{ea}" % s, pick(MEMORY_ALTERABLE))
        with_ea(cpu, "cmp.%s {ea},%%d3" % s, "cmp.%s {ea},d3" % s, pick(DATA - {"imm"}))
        with_ea(cpu, "eor.%s %%d3,{ea}" % s, "eor.%s d3,{ea}" % s, pick(DATA_ALTERABLE))
        with_ea(cpu, "addi.%s #%d,{ea}" % (s, v), "addi.%s #$%x,{ea}" % (s, v), pick(DATA_ALTERABLE))
        with_ea(cpu, "cmpi.%s #%d,{ea}" % (s, v), "cmpi.%s #$%x,{ea}" % (s, v), pick(DATA_ALTERABLE))
        with_ea(cpu, "ori.%s #%d,{ea}" % (s, v), "ori.%s #$%x,{ea}" % (s, v), pick(DATA_ALTERABLE))
        with_ea(cpu, "eori.%s #%d,{ea}" % (s, v), "eori.%s #$%x,{ea}" % (s, v), pick(DATA_ALTERABLE))
        with_ea(cpu, "subi.%s #%d,{ea}" % (s, v), "subi.%s #$%x,{ea}" % (s, v), pick(DATA_ALTERABLE))
        with_ea(cpu, "addq.%s #3,{ea}" % s, "addq.%s #$3,{ea}" % s, pick(DATA_ALTERABLE))
        with_ea(cpu, "subq.%s #8,{ea}" % s, "subq.%s #$8,{ea}" % s, pick(DATA_ALTERABLE))
        for op in ("clr", "neg", "negx", "not"):
            with_ea(cpu, op + ".%s {ea}" % s, op + ".%s {ea}" % s, pick(DATA_ALTERABLE))
        with_ea(cpu, "tst.%s {ea}" % s, "tst.%s {ea}" % s, pick(DATA - {"imm"}))
    for s in ("w", "l"):
        with_ea(cpu, "movea.%s {ea},%%a3" % s, "movea.%s {ea},a3" % s, pick(ALL))
        with_ea(cpu, "adda.%s {ea},%%a3" % s, "adda.%s {ea},a3" % s, pick(ALL - {"imm"}))
        with_ea(cpu, "suba.%s {ea},%%a4" % s, "suba.%s {ea},a4" % s, pick(ALL - {"imm"}))
        with_ea(cpu, "cmpa.%s {ea},%%a5" % s, "cmpa.%s {ea},a5" % s, pick(ALL - {"imm"}))
        add(cpu, "addq.%s #1,%%a0" % s, "addq.%s #$1,a0" % s)
    for op in ("lea",):
        with_ea(cpu, "lea {ea},%a2", "lea.l {ea},a2", pick(CONTROL))
    with_ea(cpu, "pea {ea}", "pea.l {ea}", pick(CONTROL))
    with_ea(cpu, "jmp {ea}", "jmp {ea}", pick(CONTROL))
    with_ea(cpu, "jsr {ea}", "jsr {ea}", pick(CONTROL))
    for op in ("muls", "mulu", "divs", "divu"):
        with_ea(cpu, op + ".w {ea},%d2", op + ".w {ea},d2", pick(DATA - {"imm"}, [imm(300)]))
    with_ea(cpu, "chk.w {ea},%d1", "chk.w {ea},d1", pick(DATA - {"imm"}))
    for cc in ("t", "f", "hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"):
        add(cpu, "s%s %%d0" % cc, "s%s.b d0" % cc)
    with_ea(cpu, "seq {ea}", "seq.b {ea}", pick(DATA_ALTERABLE))
    with_ea(cpu, "tas {ea}", "tas.b {ea}", pick(DATA_ALTERABLE))
    with_ea(cpu, "nbcd {ea}", "nbcd.b {ea}", pick(DATA_ALTERABLE))
    # (capstone prints the bit instructions with arbitrary size letters;
    # normalize() drops them.)
    for op in ("btst", "bchg", "bclr", "bset"):
        add(cpu, op + " %d1,%d2", op + " d1,d2")
        add(cpu, op + " #5,%d2", op + " #$5,d2")
        with_ea(cpu, op + " %d1,{ea}", op + " d1,{ea}", pick(MEMORY_ALTERABLE))
        with_ea(cpu, op + " #3,{ea}", op + " #$3,{ea}", pick(MEMORY_ALTERABLE))
    for op in ("asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr"):
        for s in ("b", "w", "l"):
            add(cpu, "%s.%s #3,%%d0" % (op, s), "%s.%s #$3,d0" % (op, s))
            # (capstone decodes roxr.b with a count register as an immediate)
            if (op, s) != ("roxr", "b"):
                add(cpu, "%s.%s %%d1,%%d2" % (op, s), "%s.%s d1,d2" % (op, s))
        with_ea(cpu, op + ".w {ea}", op + ".w {ea}", pick(MEMORY_ALTERABLE))
    for r in range(8):
        add(cpu, "moveq #%d,%%d%d" % (r * 9, r), "moveq #$%x,d%d" % (r * 9, r))
    add(cpu, "moveq #-1,%d0", "moveq #$ff,d0")
    for op in ("abcd", "sbcd"):
        add(cpu, op + " %d1,%d2", op + ".b d1,d2")
    # (capstone adds a bogus third operand to sbcd -(ay),-(ax))
    add(cpu, "abcd -(%a1),-(%a2)", "abcd.b -(a1),-(a2)")
    for op in ("addx", "subx"):
        for s in ("b", "w", "l"):
            add(cpu, "%s.%s %%d1,%%d2" % (op, s), "%s.%s d1,d2" % (op, s))
            add(cpu, "%s.%s -(%%a1),-(%%a2)" % (op, s), "%s.%s -(a1),-(a2)" % (op, s))
    for s in ("b", "w", "l"):
        add(cpu, "cmpm.%s (%%a0)+,(%%a1)+" % s, "cmpm.%s (a0)+,(a1)+" % s)
    add(cpu, "exg %d0,%d1", "exg.l d0,d1")
    add(cpu, "exg %a0,%a1", "exg.l a0,a1")
    add(cpu, "exg %d0,%a1", "exg.l d0,a1")
    add(cpu, "swap %d3", "swap d3")
    add(cpu, "ext.w %d1", "ext.w d1")
    add(cpu, "ext.l %d1", "ext.l d1")
    add(cpu, "extb.l %d1", "extb.l d1")
    add(cpu, "link %a6,#-8", "link.w a6,#$fff8")
    add(cpu, "link.l %a6,#-100000", "link.l a6,#$fffe7960")
    add(cpu, "unlk %a6", "unlk a6")
    add(cpu, "trap #15", "trap #$f")
    for op in ("nop", "rts", "rte", "rtr", "reset", "trapv"):
        add(cpu, op, op)
    add(cpu, "illegal", "illegal #$4afc")
    add(cpu, "stop #0x2700", "stop #$2700")
    add(cpu, "rtd #8", "rtd #$8")
    add(cpu, "bkpt #3", "bkpt #$3")
    add(cpu, "move.w %sr,%d0", "move.w sr,d0")
    add(cpu, "move.w %ccr,(%a0)", "move.w ccr,(a0)")
    add(cpu, "move.w %d0,%ccr", "move.w d0,ccr")
    add(cpu, "move.w #0x2700,%sr", "move.w #$2700,sr")
    add(cpu, "move.l %usp,%a0", "move usp,a0")
    add(cpu, "move.l %a1,%usp", "move a1,usp")
    add(cpu, "andi #0x20,%ccr", "andi.b #$20,ccr")
    add(cpu, "ori #0x700,%sr", "ori.w #$700,sr")
    add(cpu, "eori #1,%ccr", "eori.b #$1,ccr")
    add(cpu, "movem.l %d0-%d7/%a0-%a6,-(%sp)", "movem.l d0-d7/a0-a6,-(a7)")
    add(cpu, "movem.l (%sp)+,%d0-%d3/%a0", "movem.l (a7)+,d0-d3/a0")
    add(cpu, "movem.w (%a0),%d0/%a1", "movem.w (a0),d0/a1")
    add(cpu, "movem.l %d2/%a5,8(%a1)", "movem.l d2/a5,$8(a1)")
    add(cpu, "movep.w 4(%a0),%d1", "movep.w $4(a0),d1")
    add(cpu, "movep.l %d2,-6(%a3)", "movep.l d2,-$6(a3)")
    # (capstone prints both directions of movec as "movec rn,rc"; the
    # direction bit is checked by the hand-assembled cases)
    for reg in ("sfc", "dfc", "usp", "vbr", "cacr", "caar", "msp", "isp"):
        add(cpu, "movec %%a2,%%%s" % reg, "movec a2,%s" % reg)
    for s in ("b", "w", "l"):
        add(cpu, "moves.%s %%d0,(%%a0)" % s, "moves.%s d0,(a0)" % s)
        add(cpu, "moves.%s 4(%%a1),%%a2" % s, "moves.%s $4(a1),a2" % s)
        add(cpu, "cas.%s %%d1,%%d2,(%%a0)" % s, "cas.%s d1,d2,(a0)" % s)
    for op in ("chk2", "cmp2"):
        for s in ("b", "w", "l"):
            add(cpu, "%s.%s (%%a0),%%d1" % (op, s), "%s.%s (a0),d1" % (op, s))
            add(cpu, "%s.%s 8(%%a1),%%a2" % (op, s), "%s.%s $8(a1),a2" % (op, s))
    add(cpu, "pack %d1,%d2,#5", "pack d1,d2,#$5")
    add(cpu, "unpk -(%a0),-(%a1),#2", "unpk -(a0),-(a1),#$2")
    add(cpu, "muls.l (%a0),%d1:%d2", "muls.l (a0),d1:d2")
    add(cpu, "mulu.l %d0,%d1", "mulu.l d0,d1")
    add(cpu, "mulu.l %d0,%d3:%d4", "mulu.l d0,d3:d4")
    add(cpu, "divu.l #3,%d1", "divu.l #$3,d1")
    add(cpu, "divs.l (%a2),%d5", "divs.l (a2),d5")
    add(cpu, "divu.l %d0,%d1:%d2", "divu.l d0,d1:d2")
    # (capstone prints register offsets and widths as numbers: only the
    # immediate forms here)
    for op in ("bftst", "bfchg", "bfclr", "bfset"):
        add(cpu, op + " %d0{#4:#8}", op + " d0{4:8}")
        add(cpu, op + " (%a0){#0:#1}", op + " (a0){0:1}")
    for op in ("bfextu", "bfexts", "bfffo"):
        add(cpu, op + " %d0{#1:#31},%d3", op + " d0{1:31},d3")
        add(cpu, op + " 4(%a0){#31:#4},%d2", op + " $4(a0){31:4},d2")
    add(cpu, "bfins %d1,(%a0){#2:#3}", "bfins d1,(a0){2:3}")
    add(cpu, "bfins %d1,%d4{#0:#32}", "bfins d1,d4{0:32}")
    for cc in ("cc", "cs", "eq", "ne", "f", "t", "ge", "lt"):
        add(cpu, "trap%s" % cc, "trap%s" % cc)
        add(cpu, "trap%s.w #5" % cc, "trap%s.w #$5" % cc)
        add(cpu, "trap%s.l #0x10000" % cc, "trap%s.l #$10000" % cc)
    add(cpu, "callm #3,(%a0)", "callm #$3,(a0)")
    add(cpu, "rtm %d2", "rtm d2")
    add(cpu, "rtm %a3", "rtm a3")

    # Floating point (68881 with the 68020, and the 68040's own unit).
    for fcpu in ("68020", "68040"):
        for op in ("fadd", "fsub", "fmul", "fdiv", "fcmp", "fmove"):
            for s, src in (("l", "%d1"), ("w", "%d2"), ("b", "%d3"), ("s", "(%a0)"), ("d", "8(%a1)"),
                           ("l", "#5"), ("w", "#-2")):
                theirs_src = src.replace("%", "").replace("8(", "$8(")
                if src.startswith("#"):
                    v = int(src[1:])
                    theirs_src = "#$%x" % (v & (0xffff if s == "w" else 0xffffffff))
                add(fcpu, "%s.%s %s,%%fp3" % (op, s, src), "%s.%s %s,fp3" % (op, s, theirs_src))
            add(fcpu, "%s.x %%fp1,%%fp2" % op, "%s %s" % (op, "fp1,fp2"))
        add(fcpu, "fmove.d #1.5,%fp0", "fmove.d #1.500000,fp0")
        add(fcpu, "fmove.l %fpcr,%d0", "fmove.l fpcr,d0")
        add(fcpu, "fmove.l %d1,%fpsr", "fmove.l d1,fpsr")
        add(fcpu, "fmove.l (%a0),%fpiar", "fmove.l (a0),fpiar")
        add(fcpu, "fmovem.x (%sp)+,%fp0-%fp3", "fmovem (a7)+,fp0-fp3")
        add(fcpu, "fmovem.x (%a0),%fp0/%fp2", "fmovem (a0),fp0/fp2")
        add(fcpu, "fseq %d0", "fseq.b d0")
        add(fcpu, "fsne (%a1)", "fsne.b (a1)")
        add(fcpu, "ftrapeq", "ftrapeq")
        add(fcpu, "ftrapne.w #3", "ftrapne.w #$3")
        # (ftrapcc.l: capstone takes the long immediate but prints ".w")
        # fnop is fbf.w with displacement 0, and capstone says so
        add(fcpu, "fnop", lambda a: "fbf.w $%x" % (a + 2))
        add(fcpu, "fsave (%a0)", "fsave (a0)")
        add(fcpu, "fsave -(%a7)", "fsave -(a7)")
        add(fcpu, "frestore (%a0)+", "frestore (a0)+")
    for op in ("fabs", "fneg", "fsqrt", "fint", "fintrz", "fsin", "fcos", "ftan", "fetox", "flogn", "flog10",
               "fatan", "fgetexp", "fgetman", "ftwotox", "ftentox", "fsinh", "fcosh", "fasin", "facos",
               "fatanh", "fetoxm1", "flognp1", "flog2"):
        add("68020", "%s.x %%fp1,%%fp2" % op, "%s fp1,fp2" % op)
        add("68020", "%s.l %%d4,%%fp5" % op, "%s.l d4,fp5" % op)
    for op in ("fmod", "frem", "fscale", "fsgldiv", "fsglmul"):
        add("68020", "%s.x %%fp1,%%fp2" % op, "%s fp1,fp2" % op)
    add("68020", "fmovecr #0x32,%fp0", "fmovecr #$32,fp0")
    for op in ("fsadd", "fdadd", "fssub", "fdsub", "fsmul", "fdmul", "fsdiv", "fddiv", "fsmove", "fdmove"):
        add("68040", "%s.x %%fp0,%%fp1" % op, "%s fp0,fp1" % op)
        add("68040", "%s.l %%d0,%%fp2" % op, "%s.l d0,fp2" % op)
    # (capstone confuses ftanh, fssqrt and fdsqrt with other operations)
    for op in ("fsabs", "fdabs", "fsneg", "fdneg"):
        add("68040", "%s.x %%fp0,%%fp1" % op, "%s fp0,fp1" % op)

    # 68040: move16, caches, the 68040 control registers.
    add("68040", "move16 (%a0)+,(%a1)+", "move16 (a0)+,(a1)+")
    add("68040", "move16 (%a0)+,0x12345678", "move16 (a0)+,$12345678.l")
    add("68040", "move16 0x1000,(%a2)+", "move16 $1000.l,(a2)+")
    for c, n in (("nc", 0), ("dc", 1), ("ic", 2), ("bc", 3)):
        add("68040", "cinva %%%s" % c, "cinva #$%x" % n)
        add("68040", "cpusha %%%s" % c, "cpusha #$%x" % n)
        add("68040", "cpushp %%%s,(%%a2)" % c, "cpushp #$%x,a2" % n)
    for reg in ("tc", "itt0", "itt1", "dtt0", "dtt1", "mmusr", "urp", "srp"):
        add("68040", "movec %%d0,%%%s" % reg, "movec d0,%s" % reg)
    return cases


# --- branches -----------------------------------------------------------------

def branch_cases():
    """Branches to labels at chosen distances, both directions. Each check
    names the label of the branch, the mnemonic, the size letter (None: the
    shortest that reaches, worked out from the label addresses) and the
    target label."""
    lines = []
    checks = []
    n = 0

    def gap(bytes_):
        lines.append("\t.fill %d,2,0x4e71" % (bytes_ // 2))

    for mnem, cs in (("bra", "bra"), ("bsr", "bsr"), ("beq", "beq"), ("bne", "bne")):
        for size, cs_size in (("s", "b"), ("w", "w"), ("l", "l")):
            lines.append("b%d: %s.%s t%d" % (n, mnem, size, n))
            gap(20)
            lines.append("t%d: nop" % n)
            checks.append(("b%d" % n, cs, cs_size, "t%d" % n))
            n += 1
    for mnem, cs in (("jra", "bra"), ("jbsr", "bsr"), ("jeq", "beq"), ("jgt", "bgt")):
        for distance in (60, 124, 126, 128, 130, 1000, 32760, 32766, 32768, 40000):
            lines.append("b%d: %s t%d" % (n, mnem, n))
            gap(distance)
            lines.append("t%d: nop" % n)
            checks.append(("b%d" % n, cs, None, "t%d" % n))
            n += 1
            lines.append("t%d: nop" % n)
            gap(distance)
            lines.append("b%d: %s t%d" % (n, mnem, n))
            checks.append(("b%d" % n, cs, None, "t%d" % n))
            n += 1
    for cc in ("dbf", "dbeq", "dbne"):
        lines.append("t%d: nop" % n)
        gap(100)
        lines.append("b%d: %s %%d3,t%d" % (n, cc, n))
        checks.append(("b%d" % n, "dbra" if cc == "dbf" else cc, "", "t%d" % n))
        n += 1
    return [("68020", lines, checks)]


def shortest_branch(disp):
    if -128 <= disp <= 127 and disp not in (0, -1):
        return "b"
    if -32768 <= disp <= 32767:
        return "w"
    return "l"


# --- running --------------------------------------------------------------------

def normalize(text):
    text = "".join(text.split()).lower()
    for op in ("btst", "bchg", "bclr", "bset"):
        for size in (".b", ".l"):
            if text.startswith(op + size):
                text = op + text[len(op) + 2:]
    return text


def assemble(ozm, cpu, lines, workdir, name):
    src = os.path.join(workdir, name + ".s")
    obj = os.path.join(workdir, name + ".o")
    with open(src, "w") as f:
        f.write("\n".join(lines) + "\n")
    r = subprocess.run([ozm, "-m" + cpu, "-o", obj, src], capture_output=True, text=True)
    if r.returncode != 0:
        raise RuntimeError("ozm -m%s failed:\n%s" % (cpu, r.stderr))
    sections, symbols = read_coff(obj)
    return sections[0][2], symbols


def disassembler(cpu):
    mode = capstone.CS_MODE_BIG_ENDIAN | (capstone.CS_MODE_M68K_040 if cpu == "68040" else capstone.CS_MODE_M68K_020)
    return capstone.Cs(capstone.CS_ARCH_M68K, mode)


def main():
    ozm = sys.argv[1]
    failures = []
    checked = 0
    by_cpu = {}
    for cpu, ours, theirs in generate():
        by_cpu.setdefault(cpu, []).append((ours, theirs))
    with tempfile.TemporaryDirectory() as workdir:
        for cpu, items in sorted(by_cpu.items()):
            lines = ["i%d: %s" % (k, ours) for k, (ours, _) in enumerate(items)] + ["iend: nop"]
            text, symbols = assemble(ozm, cpu, lines, workdir, "c" + cpu)
            md = disassembler(cpu)
            for k, (ours, theirs) in enumerate(items):
                start = symbols["i%d" % k]
                end = symbols["i%d" % (k + 1)] if k + 1 < len(items) else symbols["iend"]
                chunk = text[start:end]
                got = list(md.disasm(chunk, start, 1))
                expected = theirs(start) if callable(theirs) else theirs
                checked += 1
                if not got:
                    failures.append("%s [-m%s]: %s does not decode" % (ours, cpu, chunk.hex()))
                    continue
                g = got[0]
                text_got = g.mnemonic + " " + g.op_str
                if g.size != len(chunk) or normalize(text_got) != normalize(expected):
                    failures.append("%s [-m%s]: bytes %s decode as '%s' (%d bytes), expected '%s'"
                                    % (ours, cpu, chunk.hex(), text_got.strip(), g.size, expected))
        for cpu, lines, checks in branch_cases():
            text, symbols = assemble(ozm, cpu, lines, workdir, "branches")
            md = disassembler(cpu)
            for label, mnemonic, size, target in checks:
                start = symbols[label]
                if size is None:
                    size = shortest_branch(symbols[target] - (start + 2))
                expected = mnemonic + ("." + size if size else "")
                g = list(md.disasm(text[start:start + 10], start, 1))
                checked += 1
                expected_ops = "$%x" % symbols[target]
                if not g or g[0].mnemonic != expected or not normalize(g[0].op_str).endswith(expected_ops):
                    failures.append("%s: '%s', expected '%s %s'" % (
                        label, (g[0].mnemonic + " " + g[0].op_str) if g else text[start:start + 6].hex(),
                        expected, expected_ops))
    for f in failures:
        print(f)
    print("%d statements checked, %d failures" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
