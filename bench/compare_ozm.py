#!/usr/bin/env python3
"""Compares two builds of ozm, for a change that is meant to alter nothing
ozm writes: every command of the end-to-end case tables, the examples and
generated sources (the speed benchmark's program among them) are run with
each build, and the exit status, standard output, standard error and every
file left in the working directory must be byte for byte the same.

OLD and NEW are each either a bin directory of a build (every program a
case runs comes from there, so the driver's cases, which run ozm through
vyr, are compared too) or an ozm program (then only the cases that run
nothing but ozm and ozdump are compared, ozdump coming from beside NEW).

Both runs of a case use the same directory path, so messages that name
files compare equal. Left out of the comparison: the time stamp of COFF
objects (bytes 4 to 7 of the file header, the time of the run), the logs of
the driver's stand-in tools (they hold temporary names), and the paths of
the bin directory and of the tree it stands in, in messages and files. A command whose results differ between the two
builds is run again with the old build: when the old build's own results
change from run to run (times, temporary names), the command is reported
as unstable (and whether the new results are among the old build's) but
proves nothing; otherwise it differs, and which of status, output, error
output and files is printed.

Usage: bench/compare_ozm.py OLD NEW [--asm FILE.s ...] [--blocks B]
                            [case files...]  (default: every tests/e2e/cases/*/*.t)
  --asm FILE.s   also assemble these sources with both and compare
  --blocks B     size of the benchmark program (bench/ozm_gen.py B, default
                 100000 = 1.1 million lines; 0 leaves it out)
"""
import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import run_cases  # noqa: E402

# Files whose contents change from run to run whatever the programs: the
# logs of the stand-in tools that the driver's cases run, which hold the
# driver's temporary file names.
NOISE = {"tools.log", "tools.log.names"}
COFF_MAGIC = b"\x01\x50"
RERUNS = 4


def normalised(data):
    """The bytes of a file with the time stamp of a COFF file header
    cleared."""
    if data[:2] == COFF_MAGIC and len(data) >= 20:
        return data[:4] + bytes(4) + data[8:]
    return data


def snapshot(root, paths):
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            if name in NOISE:
                continue
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                data = normalised(f.read())
                # A copy of a program stays as it is: its debugging
                # information names the tree it was built in.
                files[os.path.relpath(path, root)] = data if data[:4] == b"\x7fELF" else paths(data)
    return files


class Build:
    """One side of the comparison: a bin directory, or an ozm program with
    the other programs taken from `fallback_dir`."""

    def __init__(self, path, fallback_dir):
        path = os.path.abspath(path)
        self.whole = os.path.isdir(path)
        self.bindir = path if self.whole else os.path.dirname(path)
        self.ozm = os.path.join(path, "ozm") if self.whole else path
        self.fallback_dir = fallback_dir

    def neutral(self, data):
        """Output or file contents with the build's own paths (the bin
        directory, the tree it stands in) replaced by names."""
        data = data.replace(self.bindir.encode(), b"$BIN")
        if self.whole:
            data = data.replace(os.path.dirname(self.bindir).encode(), b"$PREFIX")
        return data

    def program(self, name):
        if name == "ozm":
            return self.ozm
        if self.whole:
            exe = os.path.join(self.bindir, name)
            return exe if os.path.exists(exe) else name
        return os.path.join(self.fallback_dir, name)


def runnable(case, both_whole):
    """Whether the case runs ozm (or, with two bin directories, any
    program), runs with --statistics nowhere (its output holds times) and
    installs no build tree."""
    runs = [s[1].words for s in case.steps if s[0] == "run"]
    if not runs or any("--statistics" in w for w in runs):
        return False
    # An installation from the build tree installs that tree, whatever the
    # programs compared.
    if any(os.path.basename(w[0]) == "cmake" for w in runs):
        return False
    if both_whole:
        return True
    return any(w[0] == "ozm" for w in runs) and all(w[0] in ("ozm", "ozdump") for w in runs)


def run_steps(build, steps, work):
    """Runs the steps in `work` (emptied first); what each command gave:
    (command, status, stdout, stderr, files left)."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    bindir = build.bindir if build.whole else build.fallback_dir
    subst = {"$BIN": bindir, "$SRC": SOURCE, "$TMP": work,
             "$TESTS": os.path.join(SOURCE, "tests")}

    def expand(word):
        for k, v in subst.items():
            word = word.replace(k, v)
        return word

    env = {"PATH": bindir + os.pathsep + "/usr/bin:/bin", "LC_ALL": "C"}
    results = []
    for step in steps:
        if step[0] == "file":
            path = os.path.join(work, step[1])
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(step[2])
        elif step[0] == "env":
            env[step[1]] = expand(step[2])
        elif step[0] == "run":
            cmd = step[1]
            words = [expand(w) for w in cmd.words]
            try:
                proc = subprocess.run(words, executable=build.program(words[0]), cwd=work,
                                      env=env, input=cmd.stdin or b"", capture_output=True,
                                      timeout=120)
                outcome = (proc.returncode, build.neutral(proc.stdout),
                           build.neutral(proc.stderr))
            except (OSError, subprocess.TimeoutExpired) as e:
                outcome = ("failed: " + str(e), b"", b"")
            results.append((" ".join(cmd.words),) + outcome + (snapshot(work, build.neutral),))
    return results


def what_differs(old, new):
    lines = []
    for o, n in zip(old, new):
        if o == n:
            continue
        what = [k for k, i in (("status", 1), ("stdout", 2), ("stderr", 3), ("files", 4))
                if o[i] != n[i]]
        lines.append(f"  $ {n[0]}: {', '.join(what)}")
        for name in sorted(set(o[4]) | set(n[4])):
            if o[4].get(name) != n[4].get(name):
                lines.append(f"    file {name}")
    if len(old) != len(new):
        lines.append("  a different number of commands ran")
    return lines


def generated_sources(blocks, extra):
    """(label, source text, with listing) of the examples, the generated
    programs and the given files."""
    gen = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "m68k_gen.py"), "4000"],
                         capture_output=True, check=True).stdout
    yield "m68k_gen.py 4000", gen, True
    gen = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "ozm_gen.py"), "2000"],
                         capture_output=True, check=True).stdout
    yield "ozm_gen.py 2000", gen, True
    if blocks:
        gen = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "ozm_gen.py"), str(blocks)],
                             capture_output=True, check=True).stdout
        yield f"ozm_gen.py {blocks}", gen, False
    for name in sorted(os.listdir(os.path.join(SOURCE, "examples"))):
        if name.endswith(".s"):
            with open(os.path.join(SOURCE, "examples", name), "rb") as f:
                yield "examples/" + name, f.read(), True
    for path in extra:
        with open(path, "rb") as f:
            yield path, f.read(), False


def main():
    ap = argparse.ArgumentParser(description="Compares two builds of ozm.")
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--asm", nargs="*", default=[], help="sources to assemble with both")
    ap.add_argument("--blocks", type=int, default=100000)
    ap.add_argument("files", nargs="*")
    a = ap.parse_args()
    new_path = os.path.abspath(a.new)
    new_dir = new_path if os.path.isdir(new_path) else os.path.dirname(new_path)
    old, new = Build(a.old, new_dir), Build(a.new, new_dir)
    both_whole = old.whole and new.whole
    files = a.files or sorted(glob.glob(os.path.join(SOURCE, "tests", "e2e", "cases", "*", "*.t")))

    jobs = []
    for path in files:
        area = os.path.basename(os.path.dirname(path))
        for case in run_cases.parse(path):
            if runnable(case, both_whole):
                jobs.append((f"{area}/{os.path.basename(path)}:{case.line}: {case.title}",
                             case.steps))
    for label, text, listing in generated_sources(a.blocks, a.asm):
        words = ["ozm"] + (["-a=listing.txt"] if listing else []) + ["-o", "out.o", "in.s"]
        jobs.append((label, [("file", "in.s", text), ("run", run_cases.Command(words, None))]))

    compared = differing = unstable = 0
    with tempfile.TemporaryDirectory(prefix="compare-ozm-") as tmp:
        work = os.path.join(tmp, "work")
        for label, steps in jobs:
            compared += 1
            before = run_steps(old, steps, work)
            after = run_steps(new, steps, work)
            if before == after:
                continue
            others = [run_steps(old, steps, work) for _ in range(RERUNS)]
            if any(o != before for o in others):
                # No evidence either way, unless the new results are among
                # the old build's.
                unstable += 1
                matched = "new results among them" if after in others else "new results apart"
                print(f"unstable with the old build ({matched}): {label}")
                continue
            differing += 1
            print(f"differs: {label}")
            for line in what_differs(before, after):
                print(line)
    print(f"{compared} runs compared, {differing} differ, {unstable} unstable")
    return 1 if differing or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
