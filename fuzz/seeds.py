#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets from the end-to-end cases.

  ozm/     every source a case assembles with ozm, behind the option byte
           that matches the case's options (see fuzz/ozm_fuzz.cpp)
  ozdump/  the objects ozm makes of those sources (the fuzz build's ozm)
  vyr/     a command-line line and a specs file (see fuzz/vyr_fuzz.cpp):
           each vyr command line of the cases with the specs files of the
           cases and the built-in specs as -dumpspecs prints them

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
