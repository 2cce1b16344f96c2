#!/usr/bin/env python3
"""Runs every end-to-end case with two builds of the programs (for instance
before and after a change meant to alter nothing that ozm writes) and
reports every command whose exit status, standard output, standard error or
left files differ between the two. Both runs of a case use the same
directory path, so messages that name files compare equal; the time stamp of
COFF objects and the logs of the driver's stand-in tools are left out of the
comparison, and so is every command whose results differ between two runs
of the old programs (times, temporary names). Optionally also
assembles given source files with both ozm programs and compares the objects.

Usage: ozm_compare.py OLD_BIN NEW_BIN [--source SRC] [--asm FILE.s ...]
       [case files...]   (default: every tests/e2e/cases/*/*.t)
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
import run_cases  # noqa: E402


# Files whose contents change from run to run whatever the programs: the
# logs of the stand-in tools that the driver's cases run, which hold the
# driver's temporary file names.
NOISE = {"tools.log", "tools.log.names"}
COFF_MAGIC = b"\x01\x50"


def normalised(data):
    """The bytes of a file with the time stamp of a COFF file header (bytes
    4 to 7, the time of the run) cleared."""
    if data[:2] == COFF_MAGIC and len(data) >= 20:
        return data[:4] + bytes(4) + data[8:]
    return data


def snapshot(tmp):
    files = {}
    for root, _, names in os.walk(tmp):
        for n in names:
            if n in NOISE:
                continue
            p = os.path.join(root, n)
            with open(p, "rb") as f:
                files[os.path.relpath(p, tmp)] = normalised(f.read())
    return files


def run_variant(case, bindir, source, tmp):
    """Results of each command of the case: (words, status, out, err, files)."""
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    subst = {"$BIN": bindir, "$SRC": source, "$TMP": tmp, "$TESTS": os.path.join(source, "tests")}

    def expand(word):
        for k, v in subst.items():
            word = word.replace(k, v)
        return word

    env = dict(os.environ)
    env["PATH"] = bindir + os.pathsep + env.get("PATH", "")
    env["LC_ALL"] = "C"
    results = []
    for step in case.steps:
        if step[0] == "file":
            path = os.path.join(tmp, step[1])
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(step[2])
        elif step[0] == "env":
            env[step[1]] = expand(step[2])
        else:
            cmd = step[1]
            words = [expand(w) for w in cmd.words]
            exe = os.path.join(bindir, words[0])
            if not os.path.exists(exe):
                exe = words[0]
            try:
                proc = subprocess.run(words, executable=exe, cwd=tmp, env=env,
                                      input=cmd.stdin if cmd.stdin is not None else b"",
                                      capture_output=True, timeout=120)
                outcome = (proc.returncode, proc.stdout.replace(bindir.encode(), b"$BIN"),
                           proc.stderr.replace(bindir.encode(), b"$BIN"))
            except (OSError, subprocess.TimeoutExpired) as e:
                outcome = ("failed: " + str(e), b"", b"")
            results.append((" ".join(cmd.words),) + outcome + (snapshot(tmp),))
    return results


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old_bin")
    ap.add_argument("new_bin")
    ap.add_argument("--source", default=os.path.join(here, ".."))
    ap.add_argument("--asm", nargs="*", default=[], help="sources to assemble with both")
    ap.add_argument("files", nargs="*")
    a = ap.parse_args()
    old_bin, new_bin, source = (os.path.abspath(p) for p in (a.old_bin, a.new_bin, a.source))
    files = a.files or sorted(glob.glob(os.path.join(source, "tests", "e2e", "cases", "*", "*.t")))
    commands = differing = unsteady = 0
    work = tempfile.mkdtemp(prefix="ozm-compare-")
    try:
        tmp = os.path.join(work, "case")
        for path in files:
            for case in run_cases.parse(path):
                old = run_variant(case, old_bin, source, tmp)
                again = run_variant(case, old_bin, source, tmp)
                new = run_variant(case, new_bin, source, tmp)
                commands += len(new)
                for o, o2, n in zip(old, again, new):
                    if o != o2:
                        unsteady += 1  # differs from run to run: no evidence either way
                    elif o != n:
                        differing += 1
                        what = [k for k, i in (("status", 1), ("stdout", 2), ("stderr", 3),
                                               ("files", 4)) if o[i] != n[i]]
                        print(f"DIFF {os.path.basename(path)}:{case.line}: {case.title}: "
                              f"$ {n[0]}: {', '.join(what)}")
                        if o[4] != n[4]:
                            for name in sorted(set(o[4]) | set(n[4])):
                                if o[4].get(name) != n[4].get(name):
                                    print(f"  file {name}")
        for src in a.asm:
            objs = []
            for b in (old_bin, new_bin):
                obj = os.path.join(work, "bench.o")
                proc = subprocess.run([os.path.join(b, "ozm"), "-o", obj, os.path.abspath(src)],
                                      capture_output=True)
                data = normalised(open(obj, "rb").read()) if os.path.exists(obj) else None
                objs.append((proc.returncode, proc.stdout, proc.stderr, data))
                if os.path.exists(obj):
                    os.remove(obj)
            commands += 1
            same = objs[0] == objs[1]
            differing += not same
            size = len(objs[1][3]) if objs[1][3] is not None else 0
            print(f"{'same' if same else 'DIFF'} {src}: object of {size} bytes")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{commands} commands compared, {differing} differ, "
          f"{unsteady} left out (their results change from run to run)")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main())
