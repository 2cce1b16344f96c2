#!/usr/bin/env python3
"""Round trip over the whole opcode table: ozm -> ozdump -d -> ozm.

For every row of the table, statements are generated with operands of every
kind its descriptor takes (each kind letter has a list of sample operand
texts; the general effective-address kinds get every addressing mode). The
statements of all rows are assembled for each processor that has the row;
statements ozm refuses or warns about are dropped (an operand sample a kind
does not take, a form an earlier variant takes over), and the rest is
assembled again. Each statement carries a label, so its bytes are found
through the object's symbols.

Checks:
  - every row has at least one statement that assembles on some processor,
    and for every row one of them gives words that agree with the row's
    fixed bits (so every row's encoding is decoded at least once);
  - the disassembly of every object, in Motorola and in MIT syntax, has no
    data lines (everything ozm wrote decodes) and assembles to the same
    bytes; a difference is reported with the statement at that place.

Usage: table_roundtrip.py --bin DIR --rows OPCODE_ROWS_PROGRAM
"""
import argparse
import itertools
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import disasm_support as ds  # noqa: E402

# General effective addresses, by addressing mode. The full-format and
# memory-indirect samples are only for the 68020 and later.
EA_COMMON = ["%d1", "%a2", "(%a3)", "(%a4)+", "-(%a5)", "(0x12,%a6)", "(-4,%a1,%d2.w)",
             "(6,%a0,%a3.l)", "0x1234:w", "0x12345678:l", "(0x10,%pc)", "(8,%pc,%d0.l)"]
EA_FULL = ["(0x1234:l,%a1,%d3.l*4)", "(-2,%a2,%d1.w*2)", "([0x10,%a2,%d1.l*2],0x20)",
           "([0x10:l,%a2],%d1.w,0x2000:l)", "([%a3])", "(0x100:w,%za4,%zd2)",
           "([-6,%pc],%a1.l,4)", "(%zpc,%d4.w*8)", "([0x7fff:w,%za0,%zd7])"]
IMMEDIATE = {"b": ["#0x12", "#-3"], "w": ["#0x1234", "#-2"], "l": ["#0x12345678", "#-5"],
             "f": ["#0r1.5", "#0x3f800001"], "F": ["#0r2.5", "#0x400921fb54442d18"],
             "x": ["#0r-3.25", "#0x3fff00008000000000000000"], "p": ["#0r12", "#0x0"]}
EA_KINDS = set("!`$%&*/;?@~|")

SIMPLE = {
    "T": ["#7", "#15"], "t": ["#3", "#0"], "k": ["#-5", "#12"], "M": ["#-100", "#5"],
    "Q": ["#1", "#8"], "O": ["%d3", "#5", "#31"],
    "+": ["(%a3)+"], "-": ["-(%a4)"], "A": ["%a2", "%a7"], "a": ["(%a5)"],
    "d": ["(0x10,%a3)", "(-2,%a0)"], "D": ["%d5", "%d0"], "R": ["%d2", "%a6"],
    "r": ["(%a2)", "(%d3)"], "F": ["%fp3", "%fp0"],
    "J": ["%sfc", "%dfc", "%usp", "%vbr", "%cacr", "%caar", "%msp", "%isp", "%tc", "%itt0",
          "%itt1", "%dtt0", "%dtt1", "%buscr", "%mmusr", "%urp", "%srp", "%pcr"],
    "s": ["%fpcr", "%fpsr", "%fpiar"], "S": ["%sr"], "C": ["%ccr"], "U": ["%usp"],
    "V": ["%val"], "Y": ["%psr"], "Z": ["%pcsr"], "f": ["%sfc", "%dfc"],
    "c": ["%nc", "%dc", "%ic", "%bc"], "0": ["%tc"], "1": ["%ac"], "2": ["%cal", "%val", "%scc"],
    "W": ["%drp", "%srp", "%crp"], "X": ["%bad3", "%bac5"], "3": ["%tt0", "%tt1"],
    "_": ["0x12345678"],
}
HASH = {"b": ["#0x12", "#-3"], "w": ["#0x1234", "#-2"], "W": ["#-2", "#0x7fff"],
        "l": ["#0x12345678", "#-5"], "3": ["#0x5a"], "8": ["#5"], "C": ["#0x33"], "j": ["#0x123"]}
LISTS = {"w": ["%d0-%d3/%a5", "%d2", "%a0/%a7"], "3": ["%fp0/%fp2-%fp4", "%fp7"],
         "8": ["%fpcr/%fpsr", "%fpiar"]}


def samples(kind, placement, cpu, label):
    if kind in EA_KINDS:
        out = list(EA_COMMON)
        if cpu not in ("68000", "68010"):
            out += EA_FULL
        if placement in IMMEDIATE:
            out += IMMEDIATE[placement]
        return out
    if kind in "#^":
        return HASH.get(placement, ["#1"])
    if kind in "Ll":
        return LISTS.get(placement, ["%d1"])
    if kind == "B":
        return [label, label + "+0x40", label + "-0x200"]
    if kind == "I":
        return []
    return SIMPLE[kind]


def statements_for(row, cpu, label):
    mnemonic, _bits, _mask, descriptor, _cpu = row
    kinds = [(descriptor[i], descriptor[i + 1]) for i in range(0, len(descriptor), 2) if descriptor[i] != "I"]
    lists = [samples(k, p, cpu, label) for k, p in kinds]
    if not lists:
        return [mnemonic]
    # Every sample of each operand, the others at their first samples;
    # with two general addresses (move), every pair.
    chosen = set()
    out = []
    if sum(1 for k, _p in kinds if k in EA_KINDS) >= 2:
        combos = itertools.product(*lists)
    else:
        combos = []
        for i, options in enumerate(lists):
            for option in options:
                for others in itertools.product(*[lst[:2] if j != i else [option] for j, lst in enumerate(lists)]):
                    combos.append(others)
    for combo in combos:
        if combo in chosen:
            continue
        chosen.add(combo)
        out.append(mnemonic + " " + ",".join(combo))
    return out


def check_cpu(args, workdir, rows, cpu, row_seen, row_matched):
    entries = []  # (label, row index, statement)
    for index, row in enumerate(rows):
        if not (row[4] & ds.CPUS[cpu][2]):
            continue
        for n, stmt in enumerate(statements_for(row, cpu, "L%d_%d" % (index, 0))):
            entries.append(("L%d_%d" % (index, n), index, stmt))
    # Drop the statements ozm refuses or warns about; a label is kept for
    # every statement, so branch targets stay defined.
    keep = [True] * len(entries)
    for _attempt in range(4):
        source = "".join("%s:\t%s\n" % (lab, stmt if k else "") for (lab, _i, stmt), k in zip(entries, keep))
        obj, err = ds.assemble(args.bin, workdir, "t_" + cpu, source, cpu)
        bad = ds.error_lines(err, "t_%s.s" % cpu)
        if obj and not bad:
            break
        for line in bad:
            keep[line - 1] = False
    else:
        print("FAIL %s: statements still refused after dropping: %s" % (cpu, err[:2000]))
        return False
    text, labels = ds.read_coff_text(obj)
    starts = sorted((labels[lab], lab, i, stmt) for (lab, i, stmt), k in zip(entries, keep) if k)
    ok = True
    for pos, (addr, lab, i, stmt) in enumerate(starts):
        end = starts[pos + 1][0] if pos + 1 < len(starts) else len(text)
        if end <= addr:
            continue
        row_seen.add(i)
        word = int.from_bytes((text[addr:addr + 4] + b"\0\0\0\0")[:4], "big")
        _m, bits, mask, _spec, _c = rows[i]
        if (word & mask) == bits:
            row_matched.add(i)
    for syntax in ("motorola", "mit"):
        listing = ds.disassemble(args.bin, obj, cpu, syntax)
        data_lines = [l for l in listing.splitlines() if "\t.word\t" in l or "\t.byte\t" in l]
        if data_lines:
            ok = False
            for l in data_lines[:20]:
                addr = int(l[3:11], 16)
                stmt = next((s for a, _l, _i, s in reversed(starts) if a <= addr), "?")
                print("FAIL %s %s: not decoded: %s   (from: %s)" % (cpu, syntax, l, stmt))
        obj2, err = ds.assemble(args.bin, workdir, "r_%s_%s" % (cpu, syntax), listing, cpu)
        if not obj2:
            ok = False
            print("FAIL %s %s: the disassembly does not assemble:\n%s" % (cpu, syntax, err[:3000]))
            continue
        text2, _labels2 = ds.read_coff_text(obj2)
        if text2 != text:
            ok = False
            diff = next((k for k in range(min(len(text), len(text2))) if text[k] != text2[k]),
                        min(len(text), len(text2)))
            stmt = next((s for a, _l, _i, s in reversed(starts) if a <= diff), "?")
            line = next((l for l in listing.splitlines() if l.startswith("/* ") and int(l[3:11], 16) <= diff
                         and "*/" in l), "?")
            print("FAIL %s %s: reassembled bytes differ at 0x%x: statement %r" % (cpu, syntax, diff, stmt))
            print("   listing near it: %s" % line)
    return ok


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--rows", required=True)
    parser.add_argument("--cpu", action="append", help="only these processors")
    args = parser.parse_args()
    rows = ds.read_rows(args.rows)
    row_seen, row_matched = set(), set()
    ok = True
    with tempfile.TemporaryDirectory() as workdir:
        for cpu in args.cpu or ds.CPUS:
            ok = check_cpu(args, workdir, rows, cpu, row_seen, row_matched) and ok
    if not args.cpu:
        for i, row in enumerate(rows):
            if i not in row_seen:
                ok = False
                print("FAIL row %d %s %s: no generated statement assembles" % (i, row[0], row[3]))
            elif i not in row_matched:
                ok = False
                print("FAIL row %d %s %s: no statement gives the row's fixed bits" % (i, row[0], row[3]))
    print("%d rows, %d with statements, %d with their own bits" % (len(rows), len(row_seen), len(row_matched)))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
