#!/usr/bin/python3
"""Cross-check of the opcode table's fixed bits with capstone's m68k decoder.

Reads opcode rows on standard input, one per line, tab-separated:

    mnemonic  bits(hex, 8 digits)  mask(hex, 8 digits)  descriptor  cpu-mask(hex)

For every row it builds one instance of the instruction: the row's words with
simple operands installed the way the instruction assembler installs them (by
kind and placement letter), and the text a disassembler should print for it,
derived from the mnemonic and the chosen operands only (never from the bits).
The instance is decoded with capstone and the texts are compared.

Writes one line per row, tab-separated:

    ok        mnemonic  descriptor
    mismatch  mnemonic  descriptor  expected  got  hex-of-instance
    skip      mnemonic  descriptor  reason

Rows of families capstone cannot decode (68851 and 68030 MMU instructions,
the 68040/68060 pflush/ptest/plpa forms, CPU32 instructions, several 68881
forms) are skipped with the reason; opcodes_test.cpp checks a sample of them
against words assembled by hand from the manuals.
Where capstone is known to print something slightly off for a correct
encoding, the expected text follows capstone's rendering and the comment says
which field is still checked.
"""

import sys

import capstone

# ---------------------------------------------------------------------------
# Instance building.


class Skip(Exception):
    pass


class Instance:
    def __init__(self, bits, mask):
        self.words = [bits >> 16, bits & 0xffff, 0, 0, 0, 0]
        self.count = 2 if mask & 0xffff else 1
        self.inserted = []   # insert_word: each new word lands at position count
        self.appended = []   # extension words after the fixed words

    def install(self, placement, v):
        w = self.words
        if placement == 's':
            w[0] |= v & 0xff
        elif placement in 'di':
            w[0] |= v << 9
        elif placement == 'e':
            w[0] |= v << 6
        elif placement == 'g':
            w[0] |= 0xff
        elif placement == '1':
            w[1] |= v << 12
        elif placement == '2':
            w[1] |= v << 6
        elif placement in '3C':
            w[1] |= v
        elif placement == '4':
            w[2] |= v << 12
        elif placement == '5':
            w[2] |= v << 6
        elif placement == '6':
            w[2] |= v
            self.count += 1
        elif placement == '7':
            w[1] |= v << 7
        elif placement == '8':
            w[1] |= v << 10
        elif placement == '9':
            w[1] |= v << 5
        elif placement == 'D':
            w[1] |= v | (v << 12)
        elif placement == 't':
            w[1] |= (v << 10) | (v << 7)
        elif placement == 'j':
            w[1] |= v
            self.count += 1
        elif placement == 'k':
            w[1] |= v << 4
        else:
            raise ValueError('placement ' + placement)

    def insert_word(self, v):
        # Every inserted word goes right behind the fixed words, in front of
        # the words inserted before it.
        self.inserted.insert(0, v & 0xffff)

    def data(self):
        words = self.words[:self.count] + self.inserted + self.appended
        return b''.join(w.to_bytes(2, 'big') for w in words)


EA_DREG, EA_AIND, EA_PREDEC = 'Dn', '(An)', '-(An)'
# The operand chosen for each general effective-address kind: a data register
# where the kind takes one, else (An), else -(An).
EA_CHOICE = {'!': EA_AIND, '`': EA_PREDEC, '$': EA_DREG, '%': EA_DREG,
             '&': EA_AIND, '*': EA_DREG, '/': EA_DREG, ';': EA_DREG,
             '?': EA_DREG, '@': EA_DREG, '~': EA_AIND, '|': EA_AIND}


def ea_operand(inst, kind, placement, reg):
    mode = EA_CHOICE[kind]
    if mode == EA_DREG:
        field, text = (0, reg), 'd%d' % reg
    elif mode == EA_AIND:
        field, text = (2, reg), '(a%d)' % reg
    else:
        field, text = (4, reg), '-(a%d)' % reg
    if placement == 'd':
        inst.words[0] |= (field[1] << 9) | (field[0] << 6)
    else:
        inst.words[0] |= (field[0] << 3) | field[1]
    return text


def reg_list_text(regs):
    """Text of a register list the way capstone prints it: runs joined by
    '-', groups by '/'."""
    out = []
    i = 0
    while i < len(regs):
        j = i
        while j + 1 < len(regs) and regs[j + 1] == regs[j] + 1 and \
                regs[j + 1] // 8 == regs[i] // 8:
            j += 1
        name = lambda r: ('d', 'a', 'fp')[r // 8] + str(r % 8)
        out.append(name(regs[i]) if i == j else name(regs[i]) + '-' + name(regs[j]))
        i = j + 1
    return '/'.join(out)


def branch_target(inst, placement):
    """Installs a forward displacement of 0x10 and returns capstone's text of
    the target (the displacement counts from the end of the fixed words,
    which is where the displacement field begins)."""
    disp = 0x10
    if placement in 'Bg':
        inst.words[0] |= disp
        return '$%x' % (2 + disp)
    at = 2 * inst.count
    if placement in 'Wwc':
        inst.appended.append(disp)
    elif placement in 'LC':
        if placement == 'L':
            inst.words[0] |= 0xff
        inst.appended += [0, disp]
    else:
        raise ValueError(placement)
    return '$%x' % (at + disp)


def build(mn, bits, mask, desc):
    inst = Instance(bits, mask)
    texts = []
    reg = 1
    pairs = [desc[i:i + 2] for i in range(0, len(desc), 2)]
    for kind, pl in pairs:
        if kind in EA_CHOICE:
            texts.append(ea_operand(inst, kind, pl, reg))
        elif kind in '#^':
            if pl == 'b':
                inst.insert_word(0x12)
                texts.append('#$12')
            elif pl in 'wW':
                inst.insert_word(0x1234)
                texts.append('#$1234')
            elif pl == 'l':
                inst.insert_word(0x5678)
                inst.insert_word(0x1234)
                texts.append('#$12345678')
            elif pl in '3C':
                inst.install(pl, 0x12)
                texts.append('#$12')
            elif pl == 'j':
                inst.install(pl, 0x801)
                texts.append('vbr')
            else:
                raise Skip('immediate placement ' + pl)
        elif kind == 'M':
            inst.install(pl, 0x12)
            texts.append('#$12')
        elif kind in 'Qt':
            inst.install(pl, 3)
            texts.append('#$3')
        elif kind == 'T':
            inst.install(pl, 5)
            texts.append('#$5')
        elif kind == 'O':
            # offset 3, width 5, printed behind the field's operand
            inst.install(pl, 3 if pl == '2' else 5)
            if pl == '2':
                texts[-1] += '{3:'
            else:
                texts[-1] += '5}'
            continue
        elif kind in 'DR':
            inst.install(pl, reg)
            texts.append('d%d' % reg)
        elif kind == 'r':
            inst.install(pl, reg)
            texts.append('(d%d)' % reg)
        elif kind == 'A':
            inst.install(pl, reg)
            texts.append('a%d' % reg)
        elif kind == 'a':
            inst.install(pl, reg)
            # capstone prints (An) of cinv, cpush and move16 without the
            # parentheses
            bare = desc.startswith('ce') or mn == 'move16'
            texts.append(('a%d' if bare else '(a%d)') % reg)
        elif kind == '+':
            inst.install(pl, reg)
            texts.append('(a%d)+' % reg)
        elif kind == '-':
            inst.install(pl, reg)
            texts.append('-(a%d)' % reg)
        elif kind == 'd':
            inst.install(pl, reg)
            inst.appended.append(0x12)
            texts.append('$12(a%d)' % reg)
        elif kind == 'F':
            inst.install(pl, reg)
            texts.append('fp%d' % reg)
        elif kind == 'I':
            inst.install(pl, 1)       # coprocessor id 1, not printed
            continue
        elif kind == 'J':
            inst.install(pl, 0x801)
            texts.append('vbr')
        elif kind == 's':
            inst.install(pl, 2)
            texts.append('fpsr')
        elif kind in 'SCU':
            texts.append({'S': 'sr', 'C': 'ccr', 'U': 'usp'}[kind])
        elif kind == 'c':
            # The instruction cache: with the data cache (1) a line or page
            # form reads like an F-line coprocessor instruction to capstone.
            inst.install(pl, 2)
            texts.append('#$2')
        elif kind in 'Ll':
            if pl == 'w':
                regs = [1, 2, 11]              # d1-d2/a3
                m = sum(1 << r for r in regs)
                if kind == 'l':
                    m = int('{:016b}'.format(m)[::-1], 2)
                inst.insert_word(m)
                texts.append(reg_list_text(regs))
            elif pl == '3':
                regs = [16 + 1, 16 + 2, 16 + 5]   # fp1-fp2/fp5
                m = sum(1 << (r - 16) for r in regs)
                if kind == 'l':
                    m = int('{:08b}'.format(m)[::-1], 2)
                inst.install(pl, m)
                texts.append(reg_list_text(regs))
            elif pl == '8':
                inst.install(pl, 2)          # fpsr alone
                texts.append('fpsr')
            else:
                raise ValueError(pl)
        elif kind == 'B':
            texts.append(branch_target(inst, pl))
        elif kind == '_':
            inst.appended += [0x0000, 0x1234]
            texts.append('$1234.l')
        else:
            raise Skip('operand kind ' + kind)
        reg += 1
    return inst, texts


# ---------------------------------------------------------------------------
# What capstone cannot decode, or decodes with a known fault.

# Rows whose instance capstone 4 misreads although the encoding follows the
# manual; the reason names the fault.
CAPSTONE_FAULTS = [
    (lambda mn, d: mn == 'roxrb' and d == 'DdDs',
     'capstone decodes roxr.b Dx,Dy (0xe030 | x<<9 | y) as roxr.l #1'),
    (lambda mn, d: mn == 'sbcd' and d == '-s-d',
     'capstone appends a stray immediate operand to sbcd -(Ay),-(Ax)'),
    (lambda mn, d: mn.startswith('ftanh'),
     'capstone names opmode 0x09 (ftanh) fatanh'),
    (lambda mn, d: mn.startswith(('fssqrt', 'fdsqrt')),
     'capstone names opmodes 0x41/0x45 (fssqrt/fdsqrt) fintrz/flog10'),
    (lambda mn, d: d.startswith('Ii;p'),
     'capstone prints packed sources as ".x invalid"'),
    (lambda mn, d: mn.startswith('fsincos'),
     'fsincos: not decoded by capstone'),
    (lambda mn, d: mn.startswith('fmove') and d.startswith('IiF7') and d[4:6] != 'F7',
     'fmove to memory: capstone ignores the direction bit'),
    (lambda mn, d: mn.startswith('fmovem') and 'Dk' in d,
     'fmovem with a dynamic list: capstone prints "invalid" or drops the mode'),
    (lambda mn, d: mn.startswith('fmovem') and ('s8' in d or 'L8' in d),
     'fmovem of control registers: not decoded by capstone'),
    (lambda mn, d: mn.startswith('fmovem') and '#3' in d,
     'fmovem with an immediate mask: same words as the list form next to it'),
]


def skip_reason(mn, desc, cpu):
    if cpu & 0x13f == 0x100 or cpu == 0x120:
        return 'CPU32 instruction: capstone has no CPU32 mode'
    if cpu in (0x80, 0x88, 0x08):
        return 'MMU instruction: capstone decodes no 68851/68030 MMU instructions'
    if mn.startswith(('pflush', 'ptest', 'plpa')):
        return '68040/68060 MMU instruction: not decoded by capstone'
    for test, reason in CAPSTONE_FAULTS:
        if test(mn, desc):
            return reason
    return None


# ---------------------------------------------------------------------------
# Expected mnemonic, in capstone's spelling without the dot.

# capstone knows only the sixteen IEEE-aware floating-point predicates and
# prints each signalling predicate (condition bit 4 set) by its quiet
# counterpart; the low four condition bits are still checked.
FP_QUIET = {'sf': 'f', 'seq': 'eq', 'gt': 'ogt', 'ge': 'oge', 'lt': 'olt',
            'le': 'ole', 'gl': 'ogl', 'gle': 'or', 'ngle': 'un', 'ngl': 'ueq',
            'nle': 'ugt', 'nlt': 'uge', 'nge': 'ult', 'ngt': 'ule', 'sne': 'ne',
            'st': 't'}


def fp_condition(prefix, mn, suffix_len):
    cond = mn[len(prefix):len(mn) - suffix_len]
    return prefix + FP_QUIET.get(cond, cond) + mn[len(mn) - suffix_len:]


def expected_mnemonic(mn, desc):
    """The disassembler's mnemonic, with the size letter appended where it
    prints one, for the instance built from the row's mnemonic and desc."""
    # Branches: short forms print as .b; relaxable ones were built short.
    if desc in ('BB', 'Bg'):
        if mn.startswith('j'):
            base = {'jra': 'bra', 'jbsr': 'bsr'}.get(mn, 'b' + mn[1:])
        else:
            base = mn[:-1]
        return base + 'b'
    if mn in ('jra', 'jbsr') and desc == '!s':
        return 'jmp' if mn == 'jra' else 'jsr'
    if mn == 'dbf':
        return 'dbra'
    # Integer families whose table name differs from the disassembler's:
    # immediate, quick, address and memory-to-memory forms of add, sub, and,
    # or, eor, cmp; moveq and movea through move.
    for b in ('add', 'sub', 'and', 'or', 'eor', 'cmp'):
        if mn == b or (mn[:-1] == b and mn[-1] in 'bwl'):
            size = mn[len(b):] or 'w'
            if desc.startswith('#'):
                return b + 'i' + ('b' if desc[2] == 'C' else size)
            if desc.startswith('Q'):
                return b + 'q' + size
            if desc.endswith('Ad'):
                return b + 'a' + size
            if desc == '+s+d':
                return b + 'm' + size
            return b + size
    if mn in ('andi', 'ori', 'eori'):
        return mn + ('b' if desc[2] == 'C' else 'w')
    if mn in ('move', 'movew', 'movel', 'moveb'):
        size = mn[4:] or 'w'
        if desc == 'MsDd':
            return 'moveq'
        if desc in ('AsUd', 'UdAs'):
            return 'move'
        if desc.endswith('Ad'):
            return 'movea' + size
        return 'move' + size
    if mn == 'link':
        return 'linkl' if desc.endswith('#l') else 'linkw'
    if mn in ('divsll', 'divull'):
        # capstone has no divsl.l/divul.l and prints divs.l/divu.l <ea>,Dq;
        # the signed bit and the 32-bit-dividend bit are still checked.
        return mn[:-1]
    # Floating-point branches: capstone prints every condition as "f"; the
    # size bit and the displacement are checked. fnop is fbf.w with a zero
    # displacement.
    if desc in ('IdBW', 'IdBc') or mn == 'fnop':
        return 'fbfw'
    if desc == 'IdBC':
        return 'fbfl'
    if desc == 'IiDsBw':
        return 'fdbf'
    if mn.startswith('ftrap'):
        # ftrap<cc>.l prints with ".w" but with its long operand.
        if desc == 'Ii^l':
            return fp_condition('ftrap', mn, 1)[:-1] + 'w'
        return fp_condition('ftrap', mn, 1 if desc == 'Ii^w' else 0)
    if desc == 'Ii$s' and mn.startswith('fs'):
        return fp_condition('fs', mn, 0)
    return mn


def mnemonic_matches(expected, got):
    if got.replace('.', '') == expected:
        return True
    if '.' in got:
        # The disassembler adds a size where the table's name has none.
        return got.split('.', 1)[0] == expected
    # Register-to-register floating-point forms print without ".x".
    return expected.startswith('f') and expected.endswith('x') and expected[:-1] == got


def expected_operand_lists(mn, desc, texts):
    """The operand lists capstone may print for the instance."""
    if mn.startswith('cas2'):
        # capstone prints Dc1:Dc2,Du1:Du2 and then "(d0):(d0)" whatever the
        # address fields hold, so only the data-register fields are checked.
        return [['%s:%s,%s:%s,(d0):(d0)' % tuple(texts[:4])]]
    if desc == ';lD3D1':
        if mn in ('divsll', 'divull'):
            return [[texts[0], texts[2]]]
        return [[texts[0], texts[1] + ':' + texts[2]]]
    if desc == 'IiFt':
        # Monadic operations print one register, dyadic ones print it twice.
        return [texts, texts + texts]
    if desc in ('Ii;xF7', 'Ii;x'):
        # No source of the extended format decodes; the rest still does.
        texts = ['invalid'] + texts[1:]
    if mn.startswith('ftst'):
        # printed with an fp0 destination
        return [texts + ['fp0']]
    if mn == 'fnop':
        return [['$2']]
    if mn == 'exg' and desc == 'AsDd':
        # the same encoding as exg Dx,Ay, printed data register first
        return [texts[::-1]]
    if mn == 'illegal':
        return [['#$4afc']]
    if mn.startswith('movem') and '#w' in desc:
        # printed as the register list the mask stands for; the mask of a
        # pre-decrement transfer is in reversed order
        m = 0x1234
        if desc.endswith('-s'):
            m = int('{:016b}'.format(m)[::-1], 2)
        regs = reg_list_text([r for r in range(16) if m & (1 << r)])
        return [[regs if t == '#$1234' else t for t in texts]]
    return [texts]


# capstone's exact size for the instance; bsr.l is reported two bytes long.
def size_matches(mn, desc, got, want):
    return got == want or (mn == 'bsrl' and got == 2)


MODES = [(0x001, capstone.CS_MODE_M68K_000), (0x002, capstone.CS_MODE_M68K_010),
         (0x004, capstone.CS_MODE_M68K_020), (0x008, capstone.CS_MODE_M68K_030),
         (0x010, capstone.CS_MODE_M68K_040), (0x020, capstone.CS_MODE_M68K_060)]


def capstone_modes(cpu):
    """The decoder modes to try: the first processor of the mask, then the
    larger ones (capstone's 68000 mode lacks, for one, chk.l)."""
    first = [mode for bit, mode in MODES if cpu & bit]
    rest = [capstone.CS_MODE_M68K_020, capstone.CS_MODE_M68K_040]
    return (first[:1] or [capstone.CS_MODE_M68K_040]) + rest


def decode(data, cpu):
    for mode in capstone_modes(cpu):
        md = capstone.Cs(capstone.CS_ARCH_M68K, capstone.CS_MODE_BIG_ENDIAN | mode)
        decoded = list(md.disasm(data, 0))
        if decoded and decoded[0].mnemonic != 'dc.w':
            return decoded[0]
    return None


def check(mn, bits, mask, desc, cpu):
    reason = skip_reason(mn, desc, cpu)
    if reason:
        return ('skip', reason)
    try:
        inst, texts = build(mn, bits, mask, desc)
    except Skip as e:
        return ('skip', str(e))
    data = inst.data()
    exp_mn = expected_mnemonic(mn, desc)
    exp_lists = expected_operand_lists(mn, desc, texts)
    exp_text = exp_mn + ' ' + ', '.join(exp_lists[0])
    d = decode(data, cpu)
    if d is None:
        return ('mismatch', exp_text, '(nothing decoded)', data.hex())
    got_text = '%s %s [%d bytes]' % (d.mnemonic, d.op_str, d.size)
    got_ops = [o.strip() for o in d.op_str.split(', ')] if d.op_str else []
    if mn.startswith('cas2'):
        got_ops = [d.op_str.replace(' ', '')]
    if mn == 'movec':
        # capstone prints the general register first in both directions.
        exp_lists = [sorted(l) for l in exp_lists]
        got_ops = sorted(got_ops)
    if mnemonic_matches(exp_mn, d.mnemonic) and got_ops in exp_lists \
            and size_matches(mn, desc, d.size, len(data)):
        return ('ok',)
    return ('mismatch', exp_text, got_text, data.hex())


def main():
    for line in sys.stdin:
        line = line.rstrip('\n')
        if not line:
            continue
        mn, bits, mask, desc, cpu = line.split('\t')
        r = check(mn, int(bits, 16), int(mask, 16), desc, int(cpu, 16))
        print('\t'.join((r[0], mn, desc) + tuple(r[1:])))


if __name__ == '__main__':
    main()
