#!/usr/bin/env python3
"""Rewrites an ar archive with a symbol index in front.

Usage: ar_index.py IN OUT SYMBOL=MEMBER...   (MEMBER: the member's name)
       ar_index.py IN OUT --bad-offset SYMBOL=MEMBER...

The index is the common "/" member: a 32-bit big-endian count, one 32-bit
big-endian offset of the member's header per symbol, then the names, each
ending in NUL. llvm-ar writes no index for objects it does not know, so the
tests build one here. --bad-offset points the first entry past the archive.
"""
import struct
import sys


def members(data):
    assert data[:8] == b"!<arch>\n"
    pos = 8
    out = []
    while pos < len(data):
        header = data[pos:pos + 60]
        size = int(header[48:58].decode().strip())
        name = header[:16].decode().strip()
        out.append((name.rstrip("/"), header, data[pos + 60:pos + 60 + size]))
        pos += 60 + size + (size & 1)
    return out


def main():
    args = sys.argv[1:]
    src, dst = args[0], args[1]
    bad = "--bad-offset" in args
    pairs = [a.split("=", 1) for a in args[2:] if a != "--bad-offset"]
    mems = [m for m in members(open(src, "rb").read()) if m[0] not in ("", "/", "//")]
    names = b"".join(s.encode() + b"\0" for s, _ in pairs)
    index_size = 4 + 4 * len(pairs) + len(names)
    offset = 8 + 60 + index_size + (index_size & 1)
    where = {}
    for name, header, body in mems:
        where[name] = offset
        offset += 60 + len(body) + (len(body) & 1)
    index = struct.pack(">I", len(pairs))
    for i, (_, member) in enumerate(pairs):
        index += struct.pack(">I", 0x7ffffff0 if bad and i == 0 else where[member])
    index += names
    out = bytearray(b"!<arch>\n")
    out += b"/".ljust(16) + b"0".ljust(12) + b"0".ljust(6) + b"0".ljust(6) + b"0".ljust(8)
    out += str(len(index)).encode().ljust(10) + b"`\n" + index
    if len(index) & 1:
        out += b"\n"
    for name, header, body in mems:
        out += header + body
        if len(body) & 1:
            out += b"\n"
    open(dst, "wb").write(out)


if __name__ == "__main__":
    main()
