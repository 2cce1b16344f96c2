#!/usr/bin/env python3
"""Sets the storage class of named symbols in a big-endian m68k COFF object.

Usage: coff_set_class.py OBJECT CLASS NAME...

Used to make objects with weak externals (class 127) and other classes the
assembler does not write directly. Reads the file header (symbol-table offset
at 8, entry count at 12), walks the 18-byte entries (name at 0, class at 16,
auxiliary count at 17) and resolves long names through the string table that
follows the symbols.
"""
import struct
import sys


def main():
    path, klass, names = sys.argv[1], int(sys.argv[2], 0), set(sys.argv[3:])
    data = bytearray(open(path, "rb").read())
    symoff, count = struct.unpack(">II", data[8:16])
    strings = symoff + 18 * count
    found = set()
    i = 0
    while i < count:
        at = symoff + 18 * i
        raw = data[at:at + 8]
        if raw[:4] == b"\0\0\0\0":
            (offset,) = struct.unpack(">I", raw[4:8])
            end = data.index(b"\0", strings + offset)
            name = data[strings + offset:end].decode()
        else:
            name = raw.rstrip(b"\0").decode()
        if name in names:
            data[at + 16] = klass
            found.add(name)
        i += 1 + data[at + 17]
    missing = names - found
    if missing:
        sys.exit("no symbol " + ", ".join(sorted(missing)))
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
