#!/usr/bin/env python3
"""Writes an archive in the common ar format from object files.

Usage: make_archive.py ARCHIVE MEMBER...

Members keep their base names; a name longer than 15 characters goes into
the "//" name table. Dates, owners and modes are fixed, so the same members
always give the same bytes. zelk reads the members' own symbol tables, so no
symbol index is written. The archive is written to a temporary file beside
the target and renamed when complete.
"""
import os
import sys
import tempfile


def header(name, size):
    fields = [name.ljust(16), "0".ljust(12), "0".ljust(6), "0".ljust(6), "644".ljust(8),
              str(size).ljust(10), "`\n"]
    text = "".join(fields)
    assert len(text) == 60, name
    return text.encode("ascii")


def main(argv):
    if len(argv) < 2:
        sys.stderr.write("usage: make_archive.py ARCHIVE MEMBER...\n")
        return 1
    target, members = argv[0], argv[1:]
    names = [os.path.basename(m) for m in members]
    if len(set(names)) != len(names):
        sys.stderr.write("make_archive.py: two members with the same name\n")
        return 1
    table = b""
    member_names = []
    for name in names:
        if len(name) <= 15:
            member_names.append(name + "/")
        else:
            member_names.append("/%d" % len(table))
            table += name.encode("ascii") + b"/\n"
    out = bytearray(b"!<arch>\n")
    if table:
        out += header("//", len(table)) + table
        if len(table) % 2:
            out += b"\n"
    for path, name in zip(members, member_names):
        with open(path, "rb") as f:
            data = f.read()
        out += header(name, len(data)) + data
        if len(data) % 2:
            out += b"\n"
    directory = os.path.dirname(os.path.abspath(target))
    fd, temp = tempfile.mkstemp(dir=directory, prefix=".archive-")
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(out)
        os.replace(temp, target)
    except BaseException:
        os.unlink(temp)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
