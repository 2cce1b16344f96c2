#!/usr/bin/env python3
"""libvyr's helpers under qemu-m68k against the host's arithmetic.

Usage: run_helpers.py VYR QEMU SOURCE COUNT [VYR-OPTION...]

Builds helpers_check.c with vyr for the library variant the options select
(a -B option among them names the run-time tree),
feeds it edge cases and COUNT random operand pairs per operation, and
compares every answer with what the host computes: Python's floats are IEEE
doubles; single-precision results are the double result rounded to single
(for +, -, *, / the double is exact enough that this rounds once); integer
results come from Python's exact integers. Where the host gives a NaN any
NaN is accepted. Prints the first mismatches and exits 1 if there are any.
"""
import ctypes
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

M32, M64 = (1 << 32) - 1, (1 << 64) - 1


def f32(x):
    return ctypes.c_float(x).value


def bits32(x):
    return struct.unpack(">I", struct.pack(">f", x))[0]


def bits64(x):
    return struct.unpack(">Q", struct.pack(">d", x))[0]


def from32(b):
    return struct.unpack(">f", struct.pack(">I", b & M32))[0]


def from64(b):
    return struct.unpack(">d", struct.pack(">Q", b & M64))[0]


def signed(v, width):
    v &= (1 << width) - 1
    return v - (1 << width) if v >> (width - 1) else v


def divide(a, b):
    if b == 0:
        if a == 0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def int_to_f32(n):
    """n rounded to single precision, to nearest even, exactly."""
    m = abs(n)
    if m.bit_length() > 24:
        shift = m.bit_length() - 24
        q, r = m >> shift, m & ((1 << shift) - 1)
        half = 1 << (shift - 1)
        if r > half or (r == half and q & 1):
            q += 1
        m = q << shift
    return math.copysign(float(m), -1.0 if n < 0 else 1.0) if m else 0.0


def trunc_div(a, b):
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def trunc_mod(a, b):
    return a - trunc_div(a, b) * b


def compare_mask(a, b):
    unordered = math.isnan(a) or math.isnan(b)
    return (int(a == b) | int(a != b) << 1 | int(a < b) << 2 | int(a <= b) << 3 |
            int(a > b) << 4 | int(a >= b) << 5 | int(unordered) << 6)


def fbin(fn):
    return lambda a, b: (bits32(f32(fn(from32(a), from32(b)))), 0)


def dbin(fn):
    return lambda a, b: (bits64(fn(from64(a), from64(b))), 0)


def clz(v, w):
    return w - v.bit_length()


def ctz(v, w):
    return w if v == 0 else (v & -v).bit_length() - 1


def mul_overflow(a, b, w):
    p = signed(a, w) * signed(b, w)
    return p & ((1 << w) - 1), int(p != signed(p, w))


# operation number: (expected function, operand kinds)
OPS = {
    0: (fbin(lambda x, y: x + y), "ff"), 1: (fbin(lambda x, y: x - y), "ff"),
    2: (fbin(lambda x, y: x * y), "ff"), 3: (fbin(divide), "ff"),
    4: (dbin(lambda x, y: x + y), "dd"), 5: (dbin(lambda x, y: x - y), "dd"),
    6: (dbin(lambda x, y: x * y), "dd"), 7: (dbin(divide), "dd"),
    8: (lambda a, b: (compare_mask(from32(a), from32(b)), 0), "ff"),
    9: (lambda a, b: (compare_mask(from64(a), from64(b)), 0), "dd"),
    10: (lambda a, b: (bits64(from32(a)), 0), "f"),
    11: (lambda a, b: (bits32(f32(from64(a))), 0), "d"),
    12: (lambda a, b: (int(from32(a)) & M64, 0), "fi32"),
    13: (lambda a, b: (int(from32(a)), 0), "fu32"),
    14: (lambda a, b: (int(from32(a)) & M64, 0), "fi64"),
    15: (lambda a, b: (int(from32(a)), 0), "fu64"),
    16: (lambda a, b: (int(from64(a)) & M64, 0), "di32"),
    17: (lambda a, b: (int(from64(a)), 0), "du32"),
    18: (lambda a, b: (int(from64(a)) & M64, 0), "di64"),
    19: (lambda a, b: (int(from64(a)), 0), "du64"),
    20: (lambda a, b: (bits32(int_to_f32(signed(a, 32))), 0), "i"),
    21: (lambda a, b: (bits32(int_to_f32(a & M32)), 0), "i"),
    22: (lambda a, b: (bits32(int_to_f32(signed(a, 64))), 0), "i"),
    23: (lambda a, b: (bits32(int_to_f32(a)), 0), "i"),
    24: (lambda a, b: (bits64(float(signed(a, 32))), 0), "i"),
    25: (lambda a, b: (bits64(float(a & M32)), 0), "i"),
    26: (lambda a, b: (bits64(float(signed(a, 64))), 0), "i"),
    27: (lambda a, b: (bits64(float(a)), 0), "i"),
    28: (lambda a, b: ((a * b) & M32, 0), "ii"),
    29: (lambda a, b: (trunc_div(signed(a, 32), signed(b, 32)) & M32, 0), "ii32nz"),
    30: (lambda a, b: ((a & M32) // (b & M32), 0), "ii32nz"),
    31: (lambda a, b: (trunc_mod(signed(a, 32), signed(b, 32)) & M32, 0), "ii32nz"),
    32: (lambda a, b: ((a & M32) % (b & M32), 0), "ii32nz"),
    33: (lambda a, b: ((a * b) & M64, 0), "ii"),
    34: (lambda a, b: (trunc_div(signed(a, 64), signed(b, 64)) & M64, 0), "ii64nz"),
    35: (lambda a, b: (a // b, 0), "ii64nz"),
    36: (lambda a, b: (trunc_mod(signed(a, 64), signed(b, 64)) & M64, 0), "ii64nz"),
    37: (lambda a, b: (a % b, 0), "ii64nz"),
    38: (lambda a, b: ((a << b) & M64, 0), "is"),
    39: (lambda a, b: ((signed(a, 64) >> b) & M64, 0), "is"),
    40: (lambda a, b: (a >> b, 0), "is"),
    41: (lambda a, b: (bits32(-from32(a)), 0), "f"),
    42: (lambda a, b: (bits64(-from64(a)), 0), "d"),
    43: (lambda a, b: mul_overflow(a, b, 32), "ii"),
    44: (lambda a, b: mul_overflow(a, b, 64), "ii"),
    45: (lambda a, b: (clz(a & M32, 32), clz(a, 64)), "i"),
    46: (lambda a, b: (ctz(a & M32, 32), ctz(a, 64)), "i"),
    47: (lambda a, b: (bin(a & M32).count("1"), bin(a).count("1")), "i"),
    48: (lambda a, b: (bin(a & M32).count("1") & 1, bin(a).count("1") & 1), "i"),
    49: (lambda a, b: (0 if a & M32 == 0 else ctz(a & M32, 32) + 1, 0 if a == 0 else ctz(a, 64) + 1), "i"),
    50: (lambda a, b: (int.from_bytes((a & M32).to_bytes(4, "little"), "big"),
                       int.from_bytes(a.to_bytes(8, "little"), "big")), "i"),
    51: (lambda a, b: ((0 if signed(a, 64) < signed(b, 64) else 1 if a == b else 2),
                       (0 if a < b else 1 if a == b else 2)), "ii"),
    52: (lambda a, b: ((-a) & M64, 0), "i"),
}
FLOAT_RESULT32 = {0, 1, 2, 3, 11, 20, 21, 22, 23, 41}
FLOAT_RESULT64 = {4, 5, 6, 7, 10, 24, 25, 26, 27, 42}


class Operands:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def float_bits(self, frac_bits, exp_max, near=None):
        r = self.r
        width = 1 + frac_bits + (exp_max.bit_length())
        sign = r.getrandbits(1) << (width - 1)
        frac = r.getrandbits(frac_bits)
        pick = r.randrange(8)
        if near is not None:
            e = (near >> frac_bits) & exp_max
            e = min(max(e + r.randrange(-3, 4), 0), exp_max - 1)
            if r.getrandbits(1):
                frac = (r.getrandbits(8) << (frac_bits - 8)) if frac_bits > 8 else frac
            return sign | e << frac_bits | frac
        if pick == 0:
            return r.getrandbits(width)
        if pick == 1:
            e = r.randrange(0, 40)
        elif pick == 2:
            e = exp_max - 1 - r.randrange(0, 40)
        elif pick == 3:
            e = exp_max // 2 + r.randrange(-30, 30)
            frac = r.getrandbits(8) << (frac_bits - 8 - r.randrange(8))
        else:
            e = exp_max // 2 + r.randrange(-100, 100)
        return sign | e << frac_bits | frac

    def integer(self):
        r = self.r
        pick = r.randrange(6)
        if pick == 0:
            return r.choice([0, 1, 2, 0x7fffffff, 0x80000000, M32, 1 << 32, (1 << 63) - 1, 1 << 63, M64, M64 - 1])
        if pick == 1:
            return r.getrandbits(64) >> r.randrange(64)
        if pick == 2:
            return (-(r.getrandbits(64) >> r.randrange(64))) & M64
        if pick == 3:
            return r.getrandbits(16)
        return r.getrandbits(64)


F32_EDGES = [0, 1, 2, 3, 0x007fffff, 0x00800000, 0x00800001, 0x00400000, 0x3f800000, 0x3f800001,
             0x3f7fffff, 0x3fc00000, 0x40000000, 0x7f7fffff, 0x7f7ffffe, 0x7f800000, 0x7fc00000,
             0x7f800001, 0x34000000, 0x33800000, 0x01000000, 0x00000100]
F64_EDGES = [0, 1, 2, 3, 0x000fffffffffffff, 0x0010000000000000, 0x0010000000000001,
             0x0008000000000000, 0x3ff0000000000000, 0x3ff0000000000001, 0x3fefffffffffffff,
             0x3ff8000000000000, 0x4000000000000000, 0x7fefffffffffffff, 0x7feffffffffffffe,
             0x7ff0000000000000, 0x7ff8000000000000, 0x7ff0000000000001, 0x3cb0000000000000,
             0x3ca0000000000000, 0x0020000000000000, 0x36a0000000000000]
F32_EDGES += [v | 0x80000000 for v in F32_EDGES]
F64_EDGES += [v | (1 << 63) for v in F64_EDGES]


def in_range(kind, value):
    limits = {"i32": (-2**31, 2**31), "u32": (0, 2**32), "i64": (-2**63, 2**63), "u64": (0, 2**64)}
    lo, hi = limits[kind]
    return math.isfinite(value) and lo - 1 < value < hi


def records(count, seed):
    src = Operands(seed)
    out = []
    for op, (_, kinds) in OPS.items():
        pairs = []
        if kinds in ("ff", "f"):
            pairs += [(a, b) for a in F32_EDGES for b in F32_EDGES]
        if kinds in ("dd", "d"):
            pairs += [(a, b) for a in F64_EDGES for b in F64_EDGES]
        for i in range(count):
            if kinds[0] == "f":
                a = src.float_bits(23, 0xff)
                b = src.float_bits(23, 0xff, near=a if i % 2 else None)
                if len(kinds) > 2:
                    v = from32(a)
                    if not in_range(kinds[1:], v):
                        a = bits32(f32(math.ldexp(src.r.random(), src.r.randrange(-3, 31))))
                        a |= src.r.getrandbits(1) << 31 if kinds[1] == "i" else 0
            elif kinds[0] == "d":
                a = src.float_bits(52, 0x7ff)
                b = src.float_bits(52, 0x7ff, near=a if i % 2 else None)
                if len(kinds) > 2:
                    v = from64(a)
                    if not in_range(kinds[1:], v):
                        width = int(kinds[2:])
                        a = bits64(math.ldexp(src.r.random(), src.r.randrange(-3, width - 1)))
                        a |= src.r.getrandbits(1) << 63 if kinds[1] == "i" else 0
            else:
                a, b = src.integer(), src.integer()
                if kinds == "is":
                    b = src.r.randrange(64)
                elif kinds.endswith("nz"):
                    if i % 3 == 0:
                        b >>= src.r.randrange(64)
                    mask = M32 if kinds.startswith("ii32") else M64
                    if b & mask == 0:
                        b = 7
                    if kinds.startswith("ii32") and a & M32 == 0x80000000 and b & M32 == M32:
                        b = 3
                    if kinds.startswith("ii64") and a == 1 << 63 and b == M64:
                        b = 3
            pairs.append((a, b))
        out += [(op, a, b) for a, b in pairs]
    return out


def same(op, got, want):
    if op in FLOAT_RESULT32 and math.isnan(from32(want)):
        return math.isnan(from32(got))
    if op in FLOAT_RESULT64 and math.isnan(from64(want)):
        return math.isnan(from64(got))
    return got == want


def build(vyr, source, options, workdir):
    asm, program = (os.path.join(workdir, n) for n in ("check.s", "check"))
    subprocess.run([vyr, *options, "-O2", "-S", source, "-o", asm], check=True)
    subprocess.run([vyr, *options, asm, "-o", program], check=True)
    return program


def main(argv):
    vyr, qemu, source, count, options = argv[0], argv[1], argv[2], int(argv[3]), argv[4:]
    variant = [o for o in options if not o.startswith("-B")]
    seed = sum(map(ord, " ".join(variant))) + 1
    recs = records(count, seed)
    with tempfile.TemporaryDirectory() as workdir:
        program = build(vyr, source, options, workdir)
        data = b"".join(struct.pack(">IQQ", op, a & M64, b & M64) for op, a, b in recs)
        run = subprocess.run([qemu, program], input=data, capture_output=True, timeout=600)
    if run.returncode != 0 or len(run.stdout) != 16 * len(recs):
        sys.stderr.write("helpers_check failed: status %d, %d of %d results\n%s" %
                         (run.returncode, len(run.stdout) // 16, len(recs), run.stderr.decode()))
        return 1
    failures = {}
    for i, (op, a, b) in enumerate(recs):
        got = struct.unpack_from(">QQ", run.stdout, 16 * i)
        want = OPS[op][0](a, b)
        if not (same(op, got[0], want[0]) and got[1] == want[1]):
            failures.setdefault(op, []).append((a, b, got, want))
    for op, cases in sorted(failures.items()):
        print("operation %d: %d mismatches" % (op, len(cases)))
        for a, b, got, want in cases[:5]:
            print("  a=%#x b=%#x got=(%#x, %#x) want=(%#x, %#x)" % (a, b, got[0], got[1], want[0], want[1]))
    print("%s: %d operations checked, %d mismatches" % (" ".join(variant) or "(default)", len(recs),
                                                         sum(len(c) for c in failures.values())))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
