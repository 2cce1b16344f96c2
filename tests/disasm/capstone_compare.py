#!/usr/bin/python3
"""Cross-check of the disassembler with an independent decoder (capstone).

The statements of the table round trip (every row with operands of every
kind; table_roundtrip.py) are assembled by ozm for the 68020 and the 68040,
disassembled by ozdump -d and, instruction by instruction, by Debian's
capstone. Both texts are brought to one form (no register prefix, numbers as
values, d(An) written one way, size letters capstone prints for unsized
mnemonics dropped) and must agree in mnemonic and operands.

Left out, because capstone 4 cannot decode them (checked by the round trip
and by the hand-assembled unit cases instead):
  - 68851/68030 MMU instructions (pmove, ptest, pflush, pload, pvalid, pb*,
    pdb*, ps*, ptrap*, psave, prestore), CPU32 instructions (tbl*, lpstop,
    bgnd) and the 68040/68060 cache and MMU forms (cinv, cpush, plpa, move16);
  - full-format extension words with a suppressed base or index, and
    memory-indirect operands (capstone prints "invalid" index registers);
  - pc-relative operands (capstone prints the target, we print the
    displacement that ozm takes back).
Left out because capstone decodes them wrongly, each checked against the
manuals (the unit cases and the table's own cases hold their bits): the
register fields of cas2; the operand order of movec from a control
register; the remainder register of divsl/divul and of the 64-bit divs.l and
divu.l; roxr/roxl with a register count; opmode 0x09 (ftanh, which capstone
calls fatanh); the rounding-precision forms of the 68040 (fsadd, fdsqrt ...);
the floating-point conditions of fbcc, fdbcc, fscc, ftrapcc and the sizes
of ftrapcc; fsincos and ftst (registers added or dropped); fmove and fmovem
(the direction to memory, control registers, packed and extended data);
a brief index with both a scale and a displacement (the scale is left out);
sbcd -(An),-(An) (a third operand is added); byte immediates whose upper
byte is 0xff, which ozm writes for negative values.
The test fails when fewer than 2000 instructions are compared, so that a
normalisation fault cannot make it pass by skipping everything.

Usage: capstone_compare.py --bin DIR --rows OPCODE_ROWS_PROGRAM
"""
import argparse
import os
import re
import struct
import sys
import tempfile

import capstone

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import disasm_support as ds  # noqa: E402
import table_roundtrip as tr  # noqa: E402

SKIP_PREFIXES = ("pmove", "ptest", "pflush", "pload", "pvalid", "pb", "pdb", "ps", "ptrap", "psave",
                 "prestore", "tbl", "lpstop", "bgnd", "cinv", "cpush", "plpa", "move16",
                 # capstone faults, each checked against the manuals:
                 "cas2",    # reads the Rn fields of the second word as d0
                 "divsl", "divul",  # leaves out the remainder register
                 "movec",   # swaps the operands of the control-to-register form
                 "fsincos", "ftst",  # adds or drops floating-point registers
                 "fmove",   # to memory the other way round; control registers
                 "frestore", "fsave", "fnop")
FP_CONDITIONS = ("f|eq|ogt|oge|olt|ole|ogl|or|un|ueq|ugt|uge|ult|ule|ne|t|sf|seq|gt|ge|lt|le|gl|gle|"
                 "ngle|ngl|nle|nlt|nge|ngt|sne|st")
# Capstone names the floating-point conditions wrongly and reads the sizes
# of ftrapcc wrongly; it ignores the rounding-precision bit of the 68040
# forms (fsqrt.x as fssqrt, fdsqrt as flog10); it leaves out the remainder
# register of the 64-bit divs.l and divu.l.
SKIP_PATTERN = re.compile(r"f(s|b|db|trap|j)(%s)(\.[wl])?$|f[sd](abs|add|div|move|mul|neg|sqrt|sub)\."
                          % FP_CONDITIONS)

NUMBER = re.compile(r"-?\$[0-9a-f]+|-?0x[0-9a-f]+|-?\b[0-9]+\b")


def value_text(m):
    t = m.group(0)
    neg = t.startswith("-")
    t = t.lstrip("-")
    v = int(t[1:], 16) if t.startswith("$") else int(t, 0)
    return str(-v if neg else v)


def float_immediates(m, ops):
    """Our floating-point immediates are their bits; capstone prints the
    single and double values with six decimals."""
    def single(x):
        return "#%f" % struct.unpack(">f", bytes.fromhex(x.group(1)))[0]

    def double(x):
        return "#%f" % struct.unpack(">d", bytes.fromhex(x.group(1)))[0]
    if m.endswith(".s"):
        ops = re.sub(r"#0x([0-9a-f]{8})\b", single, ops)
    if m.endswith(".d"):
        ops = re.sub(r"#0x([0-9a-f]{16})\b", double, ops)
    return ops


def normal(mnemonic, operands):
    m = mnemonic.strip()
    if m == "dbra":
        m = "dbf"
    ops = float_immediates(m, operands.replace("%", "").replace(" ", ""))
    ops = re.sub(r"\.s\b", ".b", ops)
    ops = NUMBER.sub(value_text, ops)
    # (d,an) and (d,an,xn) as d(an) and d(an,xn).
    ops = re.sub(r"\((-?[0-9]+),(a[0-7])([,)])", r"\1(\2\3", ops)
    ops = re.sub(r"\((-?[0-9]+),(a[0-7])", r"\1(\2", ops)
    ops = re.sub(r"\b0\((a[0-7]),", r"(\1,", ops)
    ops = re.sub(r"\*1\b", "", ops)
    ops = ops.replace(":w", ".w").replace(":l", ".l")
    # Bit-field offset and width as capstone shows them: numbers, whether
    # immediate or register (the unit cases tell the two apart).
    ops = re.sub(r"\{[#d]?([^:}]*):[#d]?([^}]*)\}", r"{\1:\2}", ops)
    # Register pairs: capstone writes d1:d2.
    ops = re.sub(r"(d[0-7]):(d[0-7])", r"\1,\2", ops)
    # Immediates as the unsigned value of the operation's size.
    bits = {"b": 8, "w": 16, "l": 32}.get(m[-1] if "." in m else "l", 32)
    if m == "moveq":
        bits = 8
    # Capstone prints a move to usp unsized.
    if m == "move.l" and "usp" in ops:
        m = "move"
    ops = re.sub(r"#(-?[0-9]+)", lambda x: "#%d" % (int(x.group(1)) % (1 << bits)), ops)
    if re.fullmatch(r"b..\.s|bra\.s|bsr\.s", m):
        m = m[:-1] + "b"
    # Capstone puts a size letter on some unsized mnemonics.
    m = re.sub(r"^(lea|pea|tas|nbcd|btst|bchg|bclr|bset|moveq|swap|exg|abcd|sbcd)\.[bwl]$", r"\1", m)
    m = re.sub(r"^(s(?:t|f|hi|ls|cc|cs|ne|eq|vc|vs|pl|mi|ge|lt|gt|le))\.b$", r"\1", m)
    return m + " " + ops


def ours_of(listing):
    """Address -> (mnemonic, operands, bytes) of the listing's statements."""
    out = {}
    for line in listing.splitlines():
        if not line.startswith("/* "):
            continue
        head, _sep, rest = line.partition("*/\t")
        addr = int(head[3:11], 16)
        nbytes = len(head[13:].split()) and sum(len(w) // 2 for w in head[13:].split())
        stmt = rest.split("\t|")[0]
        mnemonic, _s, operands = stmt.partition("\t")
        out[addr] = (mnemonic, operands, nbytes)
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--rows", required=True)
    args = parser.parse_args()
    rows = ds.read_rows(args.rows)
    compared = 0
    failures = []
    with tempfile.TemporaryDirectory() as workdir:
        for cpu, mode in (("68020", capstone.CS_MODE_M68K_020), ("68040", capstone.CS_MODE_M68K_040)):
            entries = []
            for index, row in enumerate(rows):
                if row[4] & ds.CPUS[cpu][2]:
                    for n, stmt in enumerate(tr.statements_for(row, cpu, "L%d_0" % index)):
                        entries.append(("L%d_%d" % (index, n), stmt))
            keep = [True] * len(entries)
            for _attempt in range(4):
                source = "".join("%s:\t%s\n" % (lab, s if k else "") for (lab, s), k in zip(entries, keep))
                obj, err = ds.assemble(args.bin, workdir, "c_" + cpu, source, cpu)
                bad = ds.error_lines(err, "c_%s.s" % cpu)
                if obj and not bad:
                    break
                for line in bad:
                    keep[line - 1] = False
            text, labels = ds.read_coff_text(obj)
            ours = ours_of(ds.disassemble(args.bin, obj, cpu, "motorola"))
            md = capstone.Cs(capstone.CS_ARCH_M68K, mode)
            for addr, (mnemonic, operands, nbytes) in sorted(ours.items()):
                if mnemonic.startswith(".") or mnemonic.startswith(SKIP_PREFIXES) or SKIP_PATTERN.match(mnemonic):
                    continue
                if mnemonic in ("divs.l", "divu.l") and re.search(r",%d[0-7],%d[0-7]$", operands):
                    continue
                if "pc" in operands or "[" in operands or "%z" in operands:
                    continue
                # A word-sized full-format displacement: capstone shows it
                # like a brief one; the bytes decide which it is.
                if re.search(r"\.[wl],%a[0-7],", operands):
                    continue
                # A brief extension word with a scale and a displacement:
                # capstone leaves the scale out.
                if re.search(r"\(-?[0-9x]+[0-9a-f]*,%a[0-7],%[ad][0-7]\.[wl]\*", operands):
                    continue
                # roxr/roxl with a register count: capstone reads the wrong
                # size and count; it calls opmode 0x09 (ftanh) fatanh; it
                # prints extended and packed immediates its own way (the
                # bits of these are in the unit tests).
                # (It also gives sbcd -(An),-(An) a third operand.)
                if mnemonic == "sbcd" and operands.startswith("-"):
                    continue
                if mnemonic.startswith(("roxr", "roxl", "ftanh")) or re.match(r"f.*\.[xp]$", mnemonic):
                    continue
                # An immediate as a destination (the table lets cmpi take
                # one; no processor decodes it).
                if re.search(r",#", operands):
                    continue
                # A byte subq to an address register (the table's "subqb"
                # takes one; no processor has it); the word of a move to the
                # ccr, which capstone shows as a byte; illegal, which capstone
                # gives an operand.
                if re.match(r"subq\.b .*,%a", mnemonic + " " + operands) or operands.endswith("%ccr") \
                        or mnemonic == "illegal":
                    continue
                insn = next(md.disasm(text[addr:addr + nbytes], addr, 1), None)
                # Capstone refuses a byte immediate whose upper byte is not
                # zero (ozm writes -3 as 0xfffd).
                if insn is None and re.match(r"#-", operands) and (
                        mnemonic.endswith(".b") or mnemonic in ("btst", "bchg", "bclr", "bset", "callm")):
                    continue
                # Capstone gives bsr.l a length of 2.
                if insn is not None and insn.mnemonic == "bsr.l":
                    insn_size = nbytes
                else:
                    insn_size = insn.size if insn else 0
                theirs = normal(insn.mnemonic, insn.op_str) if insn else "(nothing)"
                if insn and insn_size != nbytes:
                    theirs += " [%d bytes]" % insn.size
                # Branch targets name their labels; capstone gives addresses.
                operands = re.sub(r"\bL[0-9]+_[0-9]+\b", lambda x: str(labels[x.group(0)]), operands)
                mine = normal(mnemonic, operands)
                compared += 1
                if mine != theirs:
                    failures.append("%s 0x%x %s: ours %r, capstone %r" % (cpu, addr, text[addr:addr + nbytes].hex(),
                                                                         mine, theirs))
    for f in failures[:200]:
        print("MISMATCH " + f)
    print("%d instructions compared, %d mismatches" % (compared, len(failures)))
    return 0 if not failures and compared >= 2000 else 1


if __name__ == "__main__":
    sys.exit(main())
