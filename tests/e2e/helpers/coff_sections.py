#!/usr/bin/env python3
"""Writes a COFF object for the m68k made only of section headers and their
contents, no symbols: coff_sections.py OUT SECTION...

Each SECTION is NAME:SIZE:OFFSET:FLAGS[:HEXBYTES]. SIZE and FLAGS are numbers
(0x... allowed); OFFSET is a number or "here" (where the HEXBYTES are placed,
after the headers and the contents of the sections before). Used to make
objects whose headers say what their files do not hold.
"""
import struct
import sys

FILE_HEADER = 20
SECTION_HEADER = 40


def main():
    out, specs = sys.argv[1], sys.argv[2:]
    sections = [spec.split(":") for spec in specs]
    at = FILE_HEADER + SECTION_HEADER * len(sections)
    headers, body = b"", b""
    for fields in sections:
        name, size, offset, flags = fields[:4]
        data = bytes.fromhex(fields[4]) if len(fields) > 4 else b""
        where = at + len(body) if offset == "here" else int(offset, 0)
        body += data
        # name, physical and virtual address, size, contents, relocations and
        # line numbers offsets, their counts, flags
        headers += struct.pack(">8sIIIIIIHHI", name.encode(), 0, 0, int(size, 0), where, 0, 0, 0, 0,
                               int(flags, 0))
    # magic, section count, time, symbol table offset, symbols, optional
    # header size, flags
    header = struct.pack(">HHIIIHH", 0x150, len(sections), 0, 0, 0, 0, 0)
    with open(out, "wb") as f:
        f.write(header + headers + body)


if __name__ == "__main__":
    main()
