#!/usr/bin/env python3
"""Writes the fuzzing dictionaries in fuzz/dict/ from the programs' own tables.

  ozm.dict     mnemonics, directives (with and without the dot), registers,
               operand and expression punctuation, macro and MRI words
  coff.dict    the magic numbers and field values of COFF objects for the m68k
  vyr.dict     driver options, spec variable names and spec escapes
  zelk.dict    linker-script keywords and punctuation, the input separator of
               fuzz/zelk_fuzz.cpp, archive and COFF words

Usage: fuzz/make_dicts.py   (run from anywhere; rewrites the files)
"""
import pathlib
import re

root = pathlib.Path(__file__).resolve().parent.parent
out_dir = root / "fuzz" / "dict"


def quoted(token):
    text = "".join(c if 32 <= ord(c) < 127 and c not in '"\\' else "\\x%02x" % ord(c) for c in token)
    return '"%s"' % text


def write(name, tokens):
    seen = []
    for t in tokens:
        if t and t not in seen:
            seen.append(t)
    (out_dir / name).write_text("".join(quoted(t) + "\n" for t in seen))


def table_names(path, pattern):
    return re.findall(pattern, (root / path).read_text(), re.M)


def ozm_tokens():
    tokens = []
    # Mnemonics with their size letters split off as the sources write them.
    for name in table_names("assembler/m68k/opcodes.cpp", r'^\s*\{"([a-z0-9]+)",'):
        tokens.append(name)
    for path in ["assembler/core/directives.cpp", "assembler/m68k/m68k_directives.cpp",
                 "assembler/object/coff_directives.cpp", "assembler/core/stabs.cpp",
                 "assembler/core/listing.cpp", "assembler/core/macros.cpp", "assembler/m68k/mri.cpp"]:
        for name in table_names(path, r'\{"([A-Za-z0-9_.]+)",\s*[a-z_]+'):
            tokens += ["." + name, name]
    for name in table_names("assembler/m68k/registers.cpp", r'\{"([a-z0-9_]+)",\s*\d+\}'):
        tokens += ["%" + name, name]
    tokens += [".b", ".w", ".l", ".s", ".d", ".x", ".p", ":w", ":l", "*4", "*8",
               "(%a0)+", "-(%sp)", "%a0@(8,%d1:l:4)", "8(%a0,%d1.l*4)", "(%pc)", "#", "@", "\\@",
               "\\", "&", "^", "<<", ">>", "!", "~", "0x", "$", "%", "0b", "'", '"', ";", "|", ":", "=",
               "\\0", "\\1", "\\()", "NARG", "$1", "1f", "1b", ".L1", "in.s", '"in.s"', "\n", "\t",
               "0xffffffff", "0x7fffffff", "-2147483648", "1000000000", "0f1.5", "0e1e4000", "0r"]
    return tokens


def coff_tokens():
    return ["\x01\x50", "\x00\x00\x01\x50", ".text\x00\x00\x00", ".data\x00\x00\x00", ".bss\x00\x00\x00\x00",
            ".file\x00\x00\x00", "\x00\x00\x00\x00", "\xff\xff\xff\xff", "\x7f\xff\xff\xff", "\x00\x00\x00\x04",
            "\x00\x1c", "\x00\x28", "\x00\x12", "\x02", "\x03", "\x67", "\x06", "\x07", "\x11", "\x10",
            "\x00\x20", "\x00\x40", "\x00\x80", "\x01\x07"]


def vyr_tokens():
    tokens = []
    for name in table_names("driver/builtin_specs.cpp", r'\{"([a-z_0-9]+)", &spec_set'):
        tokens += ["*" + name + ":\n", name]
    tokens += ["*cross_compile:\n", "%rename", "%include", "%include_noerr", "%{", "%}", "%{!", "%{.",
               "%{<", "%{S:", "%{c|S:", "%{o*}", "%{v}", "%{mc68000:", "%(", "%[", "%<", "%W{",
               "%x{", "%X", "%Y", "%Z", "%a", "%A", "%b", "%c", "%d", "%e", "%g", "%i", "%l", "%o",
               "%p", "%P", "%s", "%S", "%u", "%U", "%v1", "%v2", "%w", "%C", "%D", "%E", "%G",
               "%I", "%L", "%O", "%1", "%2", "%*", "%%", "%|", "%.", ":", ";", "|", "}", "{", "!",
               "@c", "@assembler", "@assembler-with-cpp", ".c", ".s", ".S", ".o", "a.c", "b.s",
               "c.o", "d.S", "-c", "-S", "-E", "-o", "-v", "-x", "-B", "-b", "-V", "-Wa,", "-Wp,",
               "-Wl,", "-Xlinker", "-l", "-L", "-I", "-D", "-U", "-m68000", "-mcpu32", "-msoft-float",
               "-pipe", "-save-temps", "-dumpspecs", "-print-multi-lib", "-print-multi-directory",
               "-print-search-dirs", "-print-file-name=", "-print-prog-name=", "--", "+e", "-###"]
    return tokens


def zelk_tokens():
    tokens = []
    for path in ["linker/script_parser.cpp", "linker/script_lexer.cpp"]:
        tokens += table_names(path, r'"([A-Z_][A-Z_0-9]+)"')
    tokens += ["{", "}", "(", ")", ";", "=", "+=", "-=", "*=", "/=", "<<=", ">>=", "&=", "|=", ":", ">", "AT>",
               ",", "?", "*", ".", ". = ALIGN(4);", "*(.text)", "*(.data)", "*(.bss)", "*(COMMON)", ".text",
               ".data", ".bss", "/DISCARD/", "0x1000", "64K", "1M", "rom (rx)", "ram (rwx)", "> rom",
               "ORIGIN = 0", "LENGTH = 0x10000", "/*", "*/", "in1.o", "lib2.a", "in1.o(.text)",
               "\n%%zelk%%\n", "!<arch>\n", "/               ", "//              ", "`\n"]
    return tokens + coff_tokens()


if __name__ == "__main__":
    out_dir.mkdir(exist_ok=True)
    write("ozm.dict", ozm_tokens())
    write("coff.dict", coff_tokens())
    write("vyr.dict", vyr_tokens())
    write("zelk.dict", zelk_tokens())
