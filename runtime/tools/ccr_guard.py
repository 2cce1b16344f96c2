#!/usr/bin/env python3
"""Repairs three condition-code faults of Clang 19's 680x0 back end in its
assembly output (as the compiler adapter writes it for ozm).

Usage: ccr_guard.py IN.s OUT.s

1. s<cc> sets its byte to 0xff for true, but the compiler takes it for 1
   (it widens the byte with and.l #255 and shifts and adds it as 0 or 1).
   Every s<cc> the compiler wrote is followed by and.b #1 on the same byte.

2. After a compare (cmp, tst), which leaves the X bit alone, the compiler
   turns the carry into 0 or -1 with subx.l %dN,%dN, which reads X. Such a
   subx is replaced by scs %dN, ext.w %dN, ext.l %dN, which read C.

3. The compiler also
places register copies, constant loads and byte
   or word spills (move, moveq) between an instruction that sets the condition
codes and the branch or set that reads them, as if move left them alone; on
the 680x0 move sets N and Z and clears V and C, so the branch then tests the
wrong thing. This pass finds every reader (b<cc>, j<cc>, s<cc>) whose flags
were set by a real operation earlier in the same block with such a move in
between, records the reader's condition with s<cc> on the stack right before
the first move, and turns the reader into a test of that byte:

    sub.l #52,%d0          sub.l #52,%d0
    move.l %d2,%d1   ->    shi -(%sp)
    jhi .L5                move.l %d2,%d1
                           tst.b (%sp)+
                           jne .L5

s<cc> and movem, lea, pea and adds to address registers leave the flags
alone; stack-relative operands inside the window are moved by the pushed
bytes. A conditional branch inside a longer window leaves through a stub
that drops the deeper bytes first. The pass works on ozm's Motorola syntax
as the compiler adapter writes it; anything it cannot rewrite safely (a
dbcc reader, another use of the stack pointer in a window) is an error, so
the build stops rather than produce wrong code.
"""
import re
import sys

CONDITIONS = {"hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le",
              "hs", "lo"}
# Instructions that leave the condition codes unchanged.
NEUTRAL = {"movem", "lea", "pea", "exg", "link", "unlk", "nop", "movea", "adda", "suba"}
# Control transfers and everything after which the flags are not relied on.
BARRIERS = {"bra", "jra", "jmp", "jsr", "bsr", "jbsr", "rts", "rte", "rtr", "trap", "illegal"}
UNCONDITIONAL = {"bra", "jra", "jmp", "rts", "rte", "rtr"}


class GuardError(Exception):
    pass


def split_operands(text):
    parts, depth, current = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(current.strip())
            current = ""
        else:
            current += ch
    if current.strip():
        parts.append(current.strip())
    return parts


def parse(line):
    """(mnemonic without size, size suffix, operand text) or None."""
    if not line.startswith(("\t", " ")):
        return None
    body = line.strip()
    if not body or body.startswith((".", ";", "|", "#")):
        return None
    fields = body.split(None, 1)
    word = fields[0].lower()
    base, _, size = word.partition(".")
    return base, size, fields[1] if len(fields) > 1 else ""


def is_address_register(operand):
    return re.fullmatch(r"%(a[0-7]|sp|fp)", operand.strip().lower()) is not None


def kind(parsed):
    base, _, operands = parsed
    ops = split_operands(operands)
    if base in BARRIERS:
        return "barrier"
    if base.startswith("db") and base[2:] in CONDITIONS | {"ra", "f", "t"}:
        return "dbcc"
    for prefix in ("b", "j", "s"):
        if base.startswith(prefix) and base[1:] in CONDITIONS:
            return "reader"
    if base in NEUTRAL or base.startswith("f"):
        return "neutral"
    if base in ("move", "moveq"):
        if ops and is_address_register(ops[-1]):
            return "neutral"
        return "move"
    if base in ("add", "sub", "addq", "subq") and ops and is_address_register(ops[-1]):
        return "neutral"
    return "setter"


SP_OFFSET = re.compile(r"\((-?\d+),%(sp|a7)\)")
SP_PLAIN = re.compile(r"(?<!-)\(%(sp|a7)\)(?!\+)")


def shift_stack_operands(line, amount):
    """Stack-relative operands moved by `amount` pushed bytes. Pushes and
    pops of their own (the flag-neutral copies) balance out and stay; any
    other use of the stack pointer itself cannot be moved and is refused."""
    text = line.split(None, 1)[-1] if line.strip() else ""
    if re.search(r"(?<![(\w])%(sp|a7)(?![\w)])", text):
        raise GuardError("stack pointer used inside a guarded window: " + line.strip())
    line = SP_OFFSET.sub(lambda m: "(%d,%%%s)" % (int(m.group(1)) + amount, m.group(2)), line)
    return SP_PLAIN.sub(lambda m: "(%d,%%%s)" % (amount, m.group(1)), line)


def normalize_booleans(lines):
    """Each compiler-written s<cc> followed by and.b #1 on its byte; returns
    the lines and the indices of the added ones."""
    out, added = [], set()
    for i, line in enumerate(lines):
        out.append(line)
        p = parse(line)
        following = parse(lines[i + 1]) if i + 1 < len(lines) else None
        made_by_carry_repair = following is not None and following[0] == "ext"
        if p is not None and p[0][0] == "s" and p[0][1:] in CONDITIONS and not made_by_carry_repair:
            added.add(len(out))
            out.append("\tand.b\t#1,%s\n" % p[2].strip())
    return out, added


COMPARES = {"cmp", "cmpi", "cmpa", "cmpm", "tst"}


def carry_from_compares(lines):
    """subx.l %dN,%dN after a compare becomes a test of C (fault 2)."""
    out = []
    last_setter = None
    for line in lines:
        p = parse(line)
        if p is None:
            if re.match(r"^[^\s;|#][^:]*:", line):
                last_setter = None
            out.append(line)
            continue
        base, size, operands = p
        ops = split_operands(operands)
        if base == "subx" and len(ops) == 2 and ops[0] == ops[1] and re.fullmatch(r"%d[0-7]", ops[0]) \
                and last_setter in COMPARES:
            reg = ops[0]
            out.append("\tscs\t%s\n\text.w\t%s\n\text.l\t%s\n" % (reg, reg, reg))
            last_setter = "ext"
            continue
        k = kind(p)
        if k == "setter":
            last_setter = base
        elif k == "barrier":
            last_setter = None
        out.append(line)
    return "".join(out).splitlines(keepends=True)


LABEL = re.compile(r"^([^\s;|#][^:\s]*):")


def branch_target(parsed):
    ops = split_operands(parsed[2])
    return ops[-1] if ops else None


def flags_live_after(lines, kinds):
    """For each line, whether the condition codes it leaves are read later
    (on some path) before anything sets them again. Blocks follow labels
    and branches; a computed jump (a jump table) and the end of a function
    need nothing."""
    n = len(lines)
    labels = {}
    for i, line in enumerate(lines):
        m = LABEL.match(line)
        if m:
            labels[m.group(1)] = i
    live_at = [False] * (n + 1)   # live before line i
    changed = True
    while changed:
        changed = False
        for i in range(n - 1, -1, -1):
            k = kinds[i]
            p = parse(lines[i])
            after = live_at[i + 1] if i + 1 < n else False
            if p is not None and k in ("reader", "dbcc", "barrier") and p[0] not in ("jsr", "bsr", "jbsr"):
                base = p[0]
                target = branch_target(p)
                into = live_at[labels[target]] if target in labels else False
                if k == "reader" and base[0] in "bj":
                    live = True                      # reads, then falls through or jumps
                elif k == "reader":
                    live = True
                elif base in ("bra", "jra") or (base == "jmp" and target in labels):
                    live = into
                elif base == "dbcc":
                    live = True
                else:
                    live = False                     # rts, computed jump, trap
            elif p is not None and k in ("setter", "move") or (p is not None and p[0] in ("jsr", "bsr", "jbsr")):
                live = False
            else:
                live = after
            if live != live_at[i]:
                live_at[i] = live
                changed = True
    return [live_at[i + 1] if i + 1 < n else False for i in range(n)]


REG = r"%(?:d[0-7]|a[0-6])"
IMM = r"#(-?(?:0x[0-9a-fA-F]+|\d+))"


def neutral_copy(line):
    """A flag-neutral replacement for a long register copy or constant load,
    or None."""
    p = parse(line)
    if p is None or p[0] not in ("move", "moveq") or p[1] not in ("l", ""):
        return None
    ops = split_operands(p[2])
    if len(ops) != 2 or not re.fullmatch(r"%d[0-7]", ops[1]):
        return None
    if re.fullmatch(REG, ops[0]):
        return "\tmovem.l\t%s,-(%%sp)\n\tmovem.l\t(%%sp)+,%s\n" % (ops[0], ops[1])
    m = re.fullmatch(IMM, ops[0])
    if m:
        value = int(m.group(1), 0) & 0xffffffff
        return "\tpea\t(%d).l\n\tmovem.l\t(%%sp)+,%s\n" % (value, ops[1])
    return None


def classify(lines, added):
    kinds = []
    for i, line in enumerate(lines):
        p = parse(line)
        if i in added:
            kinds.append("move")  # keeps the flags of the s<cc> for later readers
        elif p is None:
            label = bool(LABEL.match(line))
            directive = line.strip().startswith((".text", ".data", ".section", ".bss"))
            kinds.append("barrier" if label or directive else "other")
        else:
            kinds.append(kind(p))
    return kinds


def neutral_copies(lines, added):
    """Long register copies and constant loads whose flags would clobber a
    later reader's become flag-neutral movem/pea sequences (this also works
    where the flags live on across a label)."""
    kinds = classify(lines, added)
    live = flags_live_after(lines, kinds)
    out, new_added = [], set()
    for i, line in enumerate(lines):
        replacement = neutral_copy(line) if kinds[i] == "move" and live[i] and i not in added else None
        if i in added:
            new_added.add(len(out))
        out.append(replacement or line)
    joined = []
    index_map = {}
    for i, text in enumerate(out):
        for j, piece in enumerate(text.splitlines(keepends=True)):
            if i in new_added and j == 0:
                index_map[len(joined)] = True
            joined.append(piece)
    return joined, set(index_map)


SAVE_CODES = re.compile(r"^\s+move\.w\s+%(sr|ccr),-\(%sp\)\s*$")
RESTORE_CODES = re.compile(r"^\s+move\.w\s+\(%sp\)\+,%ccr\s*$")


def unwrap_saved_codes(lines):
    """The compiler adapter wraps some register copies in a save and restore
    of the condition codes (move.w %sr/%ccr,-(%sp) ... move.w (%sp)+,%ccr).
    Reading SR is privileged from the 68010 on, so 68000 code wrapped that
    way traps on later processors; the wraps are taken out here and every
    copy is repaired below in the same way for all processors."""
    out, i = [], 0
    while i < len(lines):
        if i + 2 < len(lines) and SAVE_CODES.match(lines[i]) and RESTORE_CODES.match(lines[i + 2]):
            out.append(lines[i + 1])
            i += 3
            continue
        out.append(lines[i])
        i += 1
    return out


def guard(lines):
    """Returns the repaired lines."""
    lines = unwrap_saved_codes(lines)
    lines = carry_from_compares(lines)
    lines, added = normalize_booleans(lines)
    lines, added = neutral_copies(lines, added)
    n = len(lines)
    kinds = classify(lines, added)

    # For each reader: the index of the first move after its setter, if any.
    windows = []  # (first_move, reader)
    setter = None
    first_move = None
    for i, k in enumerate(kinds):
        if k == "barrier":
            setter, first_move = None, None
        elif k == "setter":
            setter, first_move = i, None
        elif k == "move":
            if setter is not None and first_move is None:
                first_move = i
        elif k in ("reader", "dbcc"):
            if setter is not None and first_move is not None:
                if k == "dbcc":
                    raise GuardError("dbcc after a flag-clobbering move: " + lines[i].strip())
                windows.append((first_move, i))

    live = flags_live_after(lines, kinds)
    covered = set()
    for start, reader in windows:
        covered.update(range(start, reader))
    for i, k in enumerate(kinds):
        if k == "move" and live[i] and i not in covered:
            raise GuardError("flags needed across a label after: " + lines[i].strip())
    if not windows:
        return lines

    # Captures before each window start (later readers deeper on the stack),
    # and the number of pushed bytes over every line.
    captures = {}
    depth = [0] * n
    for start, reader in windows:
        captures.setdefault(start, []).append(reader)
        for j in range(start, reader):
            depth[j] += 2
    open_windows = {}
    for start, reader in windows:
        open_windows[reader] = start

    out = []
    stubs = []
    label_count = 0
    for i, line in enumerate(lines):
        if i in captures:
            for reader in sorted(captures[i], reverse=True):
                base = parse(lines[reader])[0]
                out.append("\ts%s\t-(%%sp)\n" % base[1:])
        if i in open_windows:
            base, _, operands = parse(line)
            # bytes of longer windows still below this reader's byte
            below = depth[i]
            out.append("\ttst.b\t(%sp)+\n")
            if base[0] == "s":
                out.append("\tsne\t%s\n" % shift_stack_operands(operands, below).strip())
            elif below == 0:
                out.append("\t%sne\t%s\n" % (base[0], operands.strip()))
            else:
                label_count += 1
                stub = ".Lccr_guard_%d" % label_count
                out.append("\tjne\t%s\n" % stub)
                stubs.append("%s:\n\tlea\t(%d,%%sp),%%sp\n\tjra\t%s\n" % (stub, below, operands.strip()))
            continue
        if depth[i]:
            line = shift_stack_operands(line, depth[i])
        out.append(line)
        p = parse(line)
        if stubs and p is not None and p[0] in UNCONDITIONAL and depth[i] == 0:
            out.extend(stubs)
            stubs = []
    if stubs:
        raise GuardError("no place for the exit stubs of a guarded window")
    return out


def main(argv):
    if len(argv) != 2:
        sys.stderr.write("usage: ccr_guard.py IN.s OUT.s\n")
        return 1
    with open(argv[0]) as f:
        lines = f.readlines()
    try:
        result = guard(lines)
    except GuardError as e:
        sys.stderr.write("ccr_guard.py: %s: %s\n" % (argv[0], e))
        return 1
    with open(argv[1], "w") as f:
        f.writelines(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
