#!/usr/bin/env python3
"""Overwrites bytes of a file: patch_bytes.py FILE OFFSET HEXBYTES.

OFFSET is a number (0x... allowed) or "end-N" (N bytes before the end).
Used to damage objects and archives on purpose.
"""
import sys


def main():
    path, where, hexbytes = sys.argv[1:4]
    data = bytearray(open(path, "rb").read())
    offset = len(data) - int(where[4:], 0) if where.startswith("end-") else int(where, 0)
    new = bytes.fromhex(hexbytes)
    data[offset:offset + len(new)] = new
    open(path, "wb").write(data)


if __name__ == "__main__":
    main()
