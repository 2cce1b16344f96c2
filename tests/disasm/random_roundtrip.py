#!/usr/bin/env python3
"""Random words through the disassembler: ozdump -d -> ozm -> same bytes.

Blocks of random 16-bit words (from a fixed seed, so a failure repeats) are
written as raw binaries loaded at address 0 and disassembled for each
processor. Whatever decodes is printed as a statement and whatever does not
as a ".word" (or a last ".byte"); the listing must assemble, for the same
processor, to exactly the bytes of the binary. Each block is preceded by
words chosen to hit the families (the first word of each table row with
random operand bits), so rare encodings turn up too.

With --every-first-word every value of the first word is tried too (each
followed by random extension words); scripts/disasm_exhaustive.sh runs that
with many more words and several seeds.

Usage: random_roundtrip.py --bin DIR --rows OPCODE_ROWS_PROGRAM [--words N] [--seed S]
                           [--every-first-word] [--cpu NAME]...
"""
import argparse
import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import disasm_support as ds  # noqa: E402


def block_for(rows, rng, words, every_first_word=False):
    out = bytearray()
    if every_first_word:
        # Every value of the first word, each followed by random words for
        # its extensions and then by 11 nops: an instruction is at most 22
        # bytes, so whatever begins before the nops ends inside them, and
        # the next first word is decoded as one.
        for w in range(0x10000):
            out += w.to_bytes(2, "big") + rng.getrandbits(80).to_bytes(10, "big") + b"\x4e\x71" * 11
    # Row-guided words: fixed bits of a row, random bits elsewhere, then
    # random extension words.
    for _m, bits, mask, _spec, _cpu in rows:
        w = (bits | (rng.getrandbits(32) & ~mask)) & 0xffffffff
        out += w.to_bytes(4, "big")
        out += rng.getrandbits(48).to_bytes(6, "big")
    out += rng.getrandbits(16 * words).to_bytes(2 * words, "big")
    return bytes(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--rows", required=True)
    parser.add_argument("--words", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=68000)
    parser.add_argument("--cpu", action="append")
    parser.add_argument("--every-first-word", action="store_true",
                        help="also every 16-bit first word, each with random extension words")
    args = parser.parse_args()
    rows = ds.read_rows(args.rows)
    rng = random.Random(args.seed)
    ok = True
    with tempfile.TemporaryDirectory() as workdir:
        for cpu in args.cpu or ds.CPUS:
            whole = block_for(rows, rng, args.words, args.every_first_word) + b"\x4e"  # an odd last byte
            # In pieces: every branch to an address gets a relocation, and a
            # COFF section holds at most 65535 of them.
            piece = 1 << 17
            for start in range(0, len(whole), piece):
                ok = check_piece(args, workdir, cpu, whole[start:start + piece], start) and ok
    return 0 if ok else 1


def check_piece(args, workdir, cpu, data, where):
    ok = True
    path = os.path.join(workdir, "w_%s.bin" % cpu)
    with open(path, "wb") as f:
        f.write(data)
    for syntax in ("motorola", "mit"):
        listing = ds.disassemble(args.bin, path, cpu, syntax, ["--start=0"])
        decoded = sum(1 for l in listing.splitlines() if l.startswith("/* ") and "\t.word\t" not in l)
        obj, err = ds.assemble(args.bin, workdir, "r_%s_%s" % (cpu, syntax),
                               "\t.text\n" + listing, cpu)
        if not obj:
            ok = False
            print("FAIL %s %s: the disassembly does not assemble:\n%s" % (cpu, syntax, err[:3000]))
            continue
        text, _labels = ds.read_coff_text(obj)
        # ozm rounds a section up to an even size.
        if len(text) == len(data) + 1 and text[-1] == 0:
            text = text[:-1]
        if text != data:
            ok = False
            n = min(len(text), len(data))
            diff = next((k for k in range(n) if text[k] != data[k]), n)
            line = [l for l in listing.splitlines() if l.startswith("/* ") and int(l[3:11], 16) <= diff]
            print("FAIL %s %s: bytes differ at 0x%x of the piece at 0x%x (%d vs %d bytes): %s"
                  % (cpu, syntax, diff, where, len(text), len(data), line[-1] if line else "?"))
        elif syntax == "motorola":
            print("%s: %d bytes at 0x%x, %d statements decoded" % (cpu, len(data), where, decoded))
    return ok


if __name__ == "__main__":
    sys.exit(main())
