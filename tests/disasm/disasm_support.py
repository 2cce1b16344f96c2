"""Helpers of the disassembler's tests: running ozm and ozdump, reading the
text section and the labels of a COFF object, and the processor options
that go with a row's processor mask."""
import os
import struct
import subprocess


def run(argv, cwd=None, stdin=None):
    """Runs a program (no shell); returns (status, stdout, stderr) as text."""
    p = subprocess.run(argv, cwd=cwd, input=stdin, capture_output=True, text=True, timeout=600)
    return p.returncode, p.stdout, p.stderr


def read_coff_text(path):
    """The .text contents and the labels of the text section {name: value}."""
    data = open(path, "rb").read()
    _magic, nscns, _time, symptr, nsyms, opthdr, _flags = struct.unpack(">HHIIIHH", data[:20])
    text = b""
    text_number = None
    for i in range(nscns):
        h = data[20 + opthdr + 40 * i:60 + opthdr + 40 * i]
        name, _paddr, _vaddr, size, scnptr = struct.unpack(">8sIIII", h[:24])
        if name.rstrip(b"\0") == b".text":
            text = data[scnptr:scnptr + size] if scnptr else b""
            text_number = i + 1
    strtab = data[symptr + 18 * nsyms:]
    labels = {}
    i = 0
    while i < nsyms:
        e = data[symptr + 18 * i:symptr + 18 * i + 18]
        if e[:4] == b"\0\0\0\0":
            off = struct.unpack(">I", e[4:8])[0]
            name = strtab[off:strtab.index(b"\0", off)].decode()
        else:
            name = e[:8].rstrip(b"\0").decode()
        value, scnum, _type, _cls, naux = struct.unpack(">IhHBB", e[8:18])
        if scnum == text_number:
            labels[name] = value
        i += 1 + naux
    return text, labels


def read_rows(rows_program):
    """The opcode table: (mnemonic, bits, mask, descriptor, cpu mask) rows."""
    status, out, err = run([rows_program])
    if status != 0:
        raise RuntimeError("opcode_rows failed: " + err)
    rows = []
    for line in out.splitlines():
        m, bits, mask, descriptor, cpu = line.split("\t")
        rows.append((m, int(bits, 16), int(mask, 16), descriptor, int(cpu, 16)))
    return rows


# Processor choices: (ozm option, ozdump --cpu value, processor bits).
CPUS = {
    "68000": ("-m68000", "68000", 0x001),
    "68010": ("-m68010", "68010", 0x002),
    "68020": ("-m68020", "68020", 0x004 | 0x040 | 0x080),
    "68030": ("-m68030", "68030", 0x008 | 0x040 | 0x080),
    "68040": ("-m68040", "68040", 0x010),
    "68060": ("-m68060", "68060", 0x020),
    "cpu32": ("-mcpu32", "cpu32", 0x100 | 0x040),
}


def cpus_for(cpu_mask):
    """The processors a row is tried on: every listed one that has it."""
    return [name for name, (_o, _c, bits) in CPUS.items() if bits & cpu_mask]


def assemble(bin_dir, workdir, name, source, cpu):
    """Assembles `source` for `cpu`; returns (object path or None, stderr)."""
    src = os.path.join(workdir, name + ".s")
    obj = os.path.join(workdir, name + ".o")
    with open(src, "w") as f:
        f.write(source)
    status, _out, err = run([os.path.join(bin_dir, "ozm"), CPUS[cpu][0], "-o", obj, src])
    return (obj if status == 0 else None), err


def disassemble(bin_dir, path, cpu, syntax, extra=()):
    status, out, err = run([os.path.join(bin_dir, "ozdump"), "-d", "--cpu=" + CPUS[cpu][1],
                            "--syntax=" + syntax, *extra, path])
    if status != 0:
        raise RuntimeError("ozdump -d failed on %s: %s" % (path, err))
    return out


def error_lines(stderr, file_suffix):
    """Line numbers of the messages ozm gave for a file."""
    lines = set()
    for line in stderr.splitlines():
        head, _sep, _rest = line.partition(": ")
        if ":" in head and head.rsplit(":", 1)[0].endswith(file_suffix):
            try:
                lines.add(int(head.rsplit(":", 1)[1]))
            except ValueError:
                pass
    return lines
