#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets from the end-to-end cases.

  ozm/     every source a case assembles with ozm, behind the option byte
           that matches the case's options (see fuzz/ozm_fuzz.cpp)
  ozdump/  the objects ozm makes of those sources (the fuzz build's ozm)
  vyr/     a command-line line and a specs file (see fuzz/vyr_fuzz.cpp):
           each vyr command line of the cases with the specs files of the
           cases and the built-in specs as -dumpspecs prints them
  zelk/    each zelk command of the cases: its script and its objects (made
           by the fuzz build's ozm) and archives (made here), in the layout of
           fuzz/zelk_fuzz.cpp

Usage: fuzz/seeds.py OUT_DIR OZM VYR
"""
import hashlib
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

root = pathlib.Path(__file__).resolve().parent.parent
cases_dir = root / "tests" / "e2e" / "cases"

processors = {"-m68000": 1, "-m68010": 2, "-m68030": 3, "-m68040": 4, "-m68060": 5,
              "-mcpu32": 6, "-mno-68881": 7}


def decode_block(lines, escaped, noeol):
    text = "\n".join(lines)
    if not noeol and lines:
        text += "\n"
    if escaped:
        return text.encode("latin-1").decode("unicode_escape").encode("latin-1")
    return text.encode("latin-1", "replace")


def read_cases(path):
    """Yields (files, commands) per case: files maps a name to bytes,
    commands is a list of (words, stdin bytes or None)."""
    files, commands, stdin = {}, [], None
    block = None  # (kind, name, escaped, noeol, lines)
    def close_block():
        nonlocal block, stdin
        if block:
            kind, name, escaped, noeol, lines = block
            data = decode_block(lines, escaped, noeol)
            if kind == "file":
                files[name] = data
            elif kind == "stdin":
                stdin = data
        block = None
    for raw in path.read_text(encoding="utf-8", errors="replace").splitlines():
        if block and (raw.startswith("| ") or raw == "|"):
            block[4].append(raw[2:])
            continue
        if raw.startswith("### "):
            close_block()
            if files or commands:
                yield files, commands
            files, commands, stdin = {}, [], None
            continue
        close_block()
        words = raw.split()
        if not words:
            continue
        if words[0] in ("file", "stdin"):
            name = words[1] if words[0] == "file" else None
            block = (words[0], name, "escaped" in words[1:], "noeol" in words[1:], [])
        elif words[0] in ("stdout", "stderr", "contents"):
            block = ("check", None, False, False, [])
        elif words[0] == "$":
            try:
                commands.append((shlex.split(raw[1:]), stdin))
            except ValueError:
                pass
            stdin = None
    close_block()
    if files or commands:
        yield files, commands


def option_byte(words):
    choice = 0
    for w in words:
        if w in ("-M", "--mri", "-mri"):
            choice |= 0x01
        elif w == "--register-prefix-optional":
            choice |= 0x02
        elif w.startswith("-a"):
            choice |= 0x04
        elif w == "-L":
            choice |= 0x08
        elif w == "-f":
            choice |= 0x10
        elif w in processors:
            choice = (choice & 0x1F) | (processors[w] << 5)
    return choice


zelk_separator = b"\n%%zelk%%\n"
zelk_formats = {"coff-m68k": 1, "srec": 2, "binary": 3}


def archive(members):
    """A System V archive of (name, bytes, symbols) members with its index."""
    def header(name, size):
        return b"%-16s%-12s%-6s%-6s%-8s%-10d`\n" % (name, b"0", b"0", b"0", b"644", size)
    symbols = [(sym, i) for i, (_, _, syms) in enumerate(members) for sym in syms]
    index_size = 4 + 4 * len(symbols) + sum(len(s) + 1 for s, _ in symbols)
    offset = 8 + 60 + index_size + (index_size & 1)
    offsets = []
    for name, data, _ in members:
        offsets.append(offset)
        offset += 60 + len(data) + (len(data) & 1)
    index = len(symbols).to_bytes(4, "big") + b"".join(offsets[i].to_bytes(4, "big") for _, i in symbols)
    index += b"".join(s + b"\0" for s, _ in symbols)
    out = b"!<arch>\n" + header(b"/", len(index)) + index + (b"\n" if len(index) & 1 else b"")
    for name, data, _ in members:
        out += header(name + b"/", len(data)) + data + (b"\n" if len(data) & 1 else b"")
    return out


def zelk_seeds(files, commands, ozm, out):
    """Runs the case's ozm commands, makes its archives, and saves one seed
    per zelk command."""
    import re
    with tempfile.TemporaryDirectory() as work:
        made = dict(files)
        for words, stdin in commands:
            if words[0] == "ozm":
                for name, data in made.items():
                    path = os.path.join(work, name)
                    os.makedirs(os.path.dirname(path), exist_ok=True)
                    with open(path, "wb") as f:
                        f.write(data)
                output = words[words.index("-o") + 1] if "-o" in words else "a.out"
                subprocess.run([ozm] + words[1:], cwd=work, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, timeout=60,
                               env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
                path = os.path.join(work, output)
                if os.path.exists(path):
                    with open(path, "rb") as f:
                        made[output] = f.read()
            elif words[0].startswith("llvm-ar") and len(words) > 3:
                members = []
                for name in words[3:]:
                    if name not in made:
                        continue
                    source = made.get(name[:-2] + ".s", b"")
                    syms = re.findall(rb"\.glo?bl\s+([A-Za-z_.$][\w.$]*)", source)
                    members.append((os.path.basename(name).encode(), made[name], syms))
                made[words[2]] = archive(members)
            elif words[0] == "zelk":
                choice, script, inputs = 0, b"", []
                i = 1
                while i < len(words):
                    w = words[i]
                    if w in ("-T", "--script") and i + 1 < len(words):
                        script = made.get(words[i + 1], b"")
                        i += 1
                    elif w == "--oformat" and i + 1 < len(words):
                        choice |= zelk_formats.get(words[i + 1], 0)
                        i += 1
                    elif w in ("-r", "-i", "--relocatable"):
                        choice |= 0x04
                    elif w == "--gc-sections":
                        choice |= 0x08
                    elif w in ("-M", "-Map", "--print-map"):
                        choice |= 0x10
                    elif w in ("-N", "--omagic"):
                        choice |= 0x20
                    elif w in ("-s", "--strip-all"):
                        choice |= 0x40
                    elif w in ("-x", "--discard-all"):
                        choice |= 0x80
                    elif w in ("-o", "-e", "-u", "-L", "-Map", "-Ttext", "-Tdata", "-Tbss", "--defsym"):
                        i += 1
                    elif w in made and not w.endswith((".ld", ".t", ".x")):
                        inputs.append(made[w])
                    i += 1
                save(out / "zelk", bytes([choice]) + zelk_separator.join([script] + inputs[:8]))


def save(directory, data):
    directory.mkdir(parents=True, exist_ok=True)
    (directory / hashlib.sha1(data).hexdigest()).write_bytes(data)


def main():
    out, ozm, vyr = pathlib.Path(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
    ozm_seeds = []
    vyr_lines = set()
    specs_files = []
    for path in sorted(cases_dir.glob("*/*.t")):
        for files, commands in read_cases(path):
            for name, data in files.items():
                if name.endswith("specs"):
                    specs_files.append(data)
            for words, stdin in commands:
                if not words:
                    continue
                if words[0] == "ozm":
                    sources = [files[w] for w in words[1:] if w in files and not w.endswith(".o")]
                    if not sources and stdin is not None:
                        sources = [stdin]
                    for source in sources:
                        ozm_seeds.append(bytes([option_byte(words)]) + source)
                elif words[0] == "vyr":
                    line = [w for w in words[1:] if "$" not in w]
                    vyr_lines.add(" ".join(line))
    for seed in ozm_seeds:
        save(out / "ozm", seed)

    for path in sorted(cases_dir.glob("linker/*.t")):
        for files, commands in read_cases(path):
            if any(words and words[0] == "zelk" for words, _ in commands):
                zelk_seeds(files, [(w, s) for w, s in commands if w], ozm, out)

    # Objects of the sources, for the COFF reader.
    with tempfile.TemporaryDirectory() as work:
        obj = os.path.join(work, "a.o")
        for i, seed in enumerate(ozm_seeds):
            src = os.path.join(work, "in.s")
            with open(src, "wb") as f:
                f.write(seed[1:])
            args = [ozm, "-o", obj, src] + (["-M"] if seed[0] & 1 else []) + (
                ["--register-prefix-optional"] if seed[0] & 2 else [])
            subprocess.run(args, cwd=work, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           stdin=subprocess.DEVNULL, timeout=60, env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
            if os.path.exists(obj):
                with open(obj, "rb") as f:
                    save(out / "ozdump", f.read())
                os.remove(obj)

    builtin = subprocess.run([vyr, "-dumpspecs"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                             env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0")).stdout
    lines = sorted(vyr_lines | {"-c a.c", "-S a.c", "-E d.S", "-c b.s", "a.c b.s c.o -o x",
                                "-v a.c", "-print-multi-lib", "-print-multi-directory -m68000",
                                "-dumpspecs", "-print-search-dirs", "-x assembler-with-cpp d.S"})
    for line in lines:
        save(out / "vyr", line.encode() + b"\n")
        save(out / "vyr", line.encode() + b"\n" + builtin)
        for specs in specs_files:
            save(out / "vyr", line.encode() + b"\n" + specs)


if __name__ == "__main__":
    main()
