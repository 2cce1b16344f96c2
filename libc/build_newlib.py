#!/usr/bin/env python3
"""Builds newlib (libc.a, libm.a and its headers) with this tool chain.

Usage: build_newlib.py --tools BIN --work DIR --dest MACHINEDIR --include INCDIR
                       [--tarball FILE] [--multilibs all|DIR,DIR...] [-j N]

BIN holds vyr, ozm and zelk; DIR is a scratch directory in the build tree
(newlib is unpacked, configured and built there); MACHINEDIR is a machine
directory of vyr's layout (P/lib/vyr/m68k/<version>), which receives for
each library variant <variant>/libc.a, libm.a and the system-call layers
libcsim.a (Linux under qemu-m68k) and libcboard.a (bare board) built from
libc/sys; INCDIR receives newlib's headers.

newlib's own top-level configure runs as a cross build for m68k-elf with
vyr as the target compiler, ozm as the assembler, zelk as the linker and
llvm-ar-19/llvm-ranlib-19 as the archiver; its multilib machinery asks
`vyr --print-multi-lib` for the variants. --multilibs restricts them with
newlib's own --disable-softfloat/--disable-m68000/... switches (the default
variant "." is always built).

Each step (unpack, configure, build, install) logs to DIR/<step>.log; a
failed step is reported by name with the file that failed and the
compiler's or assembler's messages for it, not the whole log.
"""
import argparse
import os
import re
import shutil
import stat
import subprocess
import sys
import tarfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TARGET = "m68k-elf"

# Options given to newlib's configure (see README.md for why).
CONFIGURE_OPTIONS = [
    "--disable-newlib-supplied-syscalls",
    "--enable-newlib-io-long-long",
    "--enable-newlib-io-c99-formats",
    "--disable-libgloss",
    "--disable-nls",
]

# Flags for every target compilation. newlib 3.3 calls a few functions it
# has not declared; Clang 19 makes that an error by default.
TARGET_CFLAGS = "-g -O2 -Wno-implicit-function-declaration -Wno-int-conversion"

# config-ml.in's switches for dropping variants of the m68k list, with the
# word each one removes from the variant directories.
VARIANT_SWITCHES = [("softfloat", "soft-float"), ("m68881", "m68881"),
                    ("m68000", "m68000"), ("m68020", "m68020")]


class StepFailed(Exception):
    pass


def log_tail_summary(log_path: str) -> str:
    """The file and messages behind the first make failure in a log."""
    with open(log_path, errors="replace") as f:
        lines = f.read().splitlines()
    failed = None
    for i, line in enumerate(lines):
        m = re.search(r"\*\*\* \[([^\]]*): ([^\]]+)\] Error", line)
        if m:
            failed = (i, m.group(2))
            break
    if failed is None:
        return "\n".join(lines[-15:])
    index, target = failed
    directory = ""
    for line in reversed(lines[:index]):
        m = re.search(r"Entering directory '([^']*)'", line)
        if m:
            directory = m.group(1)
            break
    messages = [l for l in lines[:index]
                if re.search(r"(^|[\s:])(error|Error|\*\*\*)[: ]|Assembler messages|cannot repair|^target_cc", l)
                and not l.startswith(("make", "llvm-ar"))]
    out = ["failed target: %s" % target]
    if directory:
        out.append("in directory: %s" % directory)
    out.extend(messages[-12:])
    return "\n".join(out)


def run_step(name: str, command: list, cwd: str, work: str, env=None) -> None:
    log_path = os.path.join(work, name + ".log")
    start = time.monotonic()
    print("newlib: %s ..." % name, flush=True)
    with open(log_path, "w") as log:
        result = subprocess.run(command, cwd=cwd, stdout=log, stderr=subprocess.STDOUT, env=env)
    if result.returncode != 0:
        raise StepFailed("newlib: step '%s' failed (exit %d); full log: %s\n%s"
                         % (name, result.returncode, log_path, log_tail_summary(log_path)))
    print("newlib: %s done in %.0f s" % (name, time.monotonic() - start), flush=True)


def unpack(tarball: str, work: str) -> str:
    """Unpacks the tarball once; returns the source directory."""
    src_root = os.path.join(work, "src")
    stamp = os.path.join(src_root, ".unpacked")
    if os.path.exists(stamp):
        with open(stamp) as f:
            return f.read().strip()
    shutil.rmtree(src_root, ignore_errors=True)
    os.makedirs(src_root)
    print("newlib: unpack %s" % tarball, flush=True)
    with tarfile.open(tarball) as t:
        top = t.getnames()[0].split("/")[0]
        t.extractall(src_root, filter="data")
    src = os.path.join(src_root, top)
    adjust_sources(src)
    with open(stamp, "w") as f:
        f.write(src + "\n")
    return src


def adjust_sources(src: str) -> None:
    """The one change to the unpacked tree: newlib's m68k strcpy and strlen
    are C files around inline assembly that Clang's 680x0 assembly parser
    cannot read (post-increment operands, numeric local labels), so the
    machine directory leaves them out and the portable C versions of
    libc/string are used. The machine's assembly sources (memcpy, memset,
    setjmp) are built unchanged."""
    path = os.path.join(src, "newlib", "libc", "machine", "m68k", "Makefile.in")
    with open(path) as f:
        text = f.read()
    changed = text.replace("setjmp.S strcpy.c strlen.c memcpy.S", "setjmp.S memcpy.S")
    changed, objects = re.subn(r"lib_a-strcpy\.\$\(OBJEXT\)\s*\\?\s*lib_a-strlen\.\$\(OBJEXT\)", "", changed)
    if objects != 1 or "strcpy.c strlen.c" in changed:
        raise StepFailed("newlib: unpack: %s is not the expected newlib 3.3 file" % path)
    with open(path, "w") as f:
        f.write(changed)


def variant_options(tools: str, wanted: str) -> list:
    """config-ml.in switches that keep the wanted variants (and may keep a
    few more: the switches drop whole families)."""
    if wanted == "all":
        return []
    keep = [w.strip() for w in wanted.split(",") if w.strip()]
    listing = subprocess.run([os.path.join(tools, "vyr"), "-print-multi-lib"],
                             stdout=subprocess.PIPE, text=True, check=True).stdout
    available = [line.split(";")[0] for line in listing.split()]
    unknown = [k for k in keep if k not in available]
    if unknown:
        raise StepFailed("newlib: unknown library variant(s) %s; vyr -print-multi-lib lists %s"
                         % (", ".join(unknown), ", ".join(available)))
    options = []
    for switch, word in VARIANT_SWITCHES:
        if not any(word in k for k in keep):
            options.append("--disable-" + switch)
    return options


def install(stage: str, dest: str, include: str) -> list:
    """Copies the staged headers and libraries into vyr's machine directory;
    returns the variant directories installed."""
    staged = os.path.join(stage, TARGET)
    shutil.copytree(os.path.join(staged, "include"), include, dirs_exist_ok=True)
    variants = []
    lib_root = os.path.join(staged, "lib")
    for root, _dirs, files in os.walk(lib_root):
        if "libc.a" not in files:
            continue
        rel = os.path.relpath(root, lib_root)
        target_dir = dest if rel == "." else os.path.join(dest, rel)
        os.makedirs(target_dir, exist_ok=True)
        for name in ("libc.a", "libm.a", "libg.a"):
            if name in files:
                shutil.copy2(os.path.join(root, name), os.path.join(target_dir, name))
        variants.append(rel)
    return sorted(variants)


def variant_flags(tools: str) -> dict:
    """Variant directory -> the vyr options that select it."""
    listing = subprocess.run([os.path.join(tools, "vyr"), "-print-multi-lib"],
                             stdout=subprocess.PIPE, text=True, check=True).stdout
    flags = {}
    for line in listing.split():
        directory, _, options = line.partition(";")
        flags[directory] = ["-" + o for o in options.split("@") if o]
    return flags


def build_system_layers(tools: str, work: str, dest: str, include: str, variants: list) -> None:
    """Compiles libc/sys/<environment> against the installed headers for
    every variant into <variant>/libc<environment>.a."""
    target_cc = os.path.join(HERE, "tools", "target_cc.py")
    vyr = os.path.join(tools, "vyr")
    flags = variant_flags(tools)
    for variant in variants:
        for environment in ("sim", "board"):
            src_dir = os.path.join(HERE, "sys", environment)
            obj_dir = os.path.join(work, "sys", variant.replace("/", "_"), environment)
            os.makedirs(obj_dir, exist_ok=True)
            objects = []
            for name in sorted(os.listdir(src_dir)):
                if not name.endswith((".c", ".s")):
                    continue
                obj = os.path.join(obj_dir, name.replace(".", "_") + ".o")
                cmd = [target_cc, vyr, *flags[variant], "-O2", "-isystem", include,
                       "-c", os.path.join(src_dir, name), "-o", obj]
                r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                if r.returncode != 0:
                    raise StepFailed("newlib: step 'system calls' failed on %s for variant %s:\n%s"
                                     % (os.path.join(src_dir, name), variant, r.stdout))
                objects.append(obj)
            lib_dir = dest if variant == "." else os.path.join(dest, variant)
            archive = os.path.join(lib_dir, "libc%s.a" % environment)
            if os.path.exists(archive):
                os.remove(archive)
            subprocess.run(["llvm-ar-19", "rcs", archive, *objects], check=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tools", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--dest", required=True)
    parser.add_argument("--include", required=True)
    parser.add_argument("--tarball", default="/usr/src/newlib/newlib-3.3.0.tar.xz")
    parser.add_argument("--multilibs", default="all")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()

    tools = os.path.abspath(args.tools)
    work = os.path.abspath(args.work)
    dest = os.path.abspath(args.dest)
    include = os.path.abspath(args.include)
    os.makedirs(work, exist_ok=True)
    start = time.monotonic()
    try:
        # configure reads /dev/null as an empty file in many places; a
        # regular file left there by a tool that removed the device makes
        # its makefiles fail in ways that point nowhere near the cause.
        if not stat.S_ISCHR(os.stat("/dev/null").st_mode):
            raise StepFailed("newlib: /dev/null is not a character device (something removed it); "
                             "configure cannot run until it is restored")
        if not os.path.exists(args.tarball):
            raise StepFailed("newlib: %s not found (Debian package newlib-source)" % args.tarball)
        src = unpack(args.tarball, work)
        obj = os.path.join(work, "obj")
        stage = os.path.join(work, "stage")
        shutil.rmtree(obj, ignore_errors=True)
        shutil.rmtree(stage, ignore_errors=True)
        os.makedirs(obj)
        target_cc = "%s %s" % (os.path.join(HERE, "tools", "target_cc.py"), os.path.join(tools, "vyr"))
        configure = [os.path.join(src, "configure"), "--target=" + TARGET, "--prefix=" + stage,
                     *CONFIGURE_OPTIONS, *variant_options(tools, args.multilibs),
                     "CC=clang", "CXX=clang++",
                     "CC_FOR_TARGET=" + target_cc,
                     "AS_FOR_TARGET=" + os.path.join(tools, "ozm"),
                     "LD_FOR_TARGET=" + os.path.join(tools, "zelk"),
                     "AR_FOR_TARGET=llvm-ar-19", "RANLIB_FOR_TARGET=llvm-ranlib-19",
                     "NM_FOR_TARGET=llvm-nm-19",
                     "CFLAGS_FOR_TARGET=" + TARGET_CFLAGS]
        run_step("configure", configure, obj, work)
        jobs = "-j%d" % max(1, args.jobs)
        run_step("build", ["make", jobs, "all-target-newlib"], obj, work)
        run_step("install", ["make", "install-target-newlib"], obj, work)
        variants = install(stage, dest, include)
        print("newlib: system calls ...", flush=True)
        build_system_layers(tools, work, dest, include, variants)
    except StepFailed as e:
        sys.stderr.write(str(e) + "\n")
        return 1
    print("newlib: installed libc.a, libm.a, libcsim.a and libcboard.a for %s in %s (%.0f s in all)"
          % (" ".join(variants), dest, time.monotonic() - start), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
