#!/usr/bin/env python3
"""Compares two builds of ozm: every ozm command of the end-to-end case
tables, the examples and generated benchmark sources are run with each
build, and the exit status, standard output, standard error and every file
left in the working directory must be byte for byte the same.

A change that is meant to move code without changing behaviour is checked
this way against the build from before the change.

Usage: bench/compare_ozm.py OLD_OZM NEW_OZM
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))
import run_cases  # noqa: E402


def snapshot(root):
    files = {}
    for dirpath, _, names in os.walk(root):
        for name in names:
            path = os.path.join(dirpath, name)
            with open(path, "rb") as f:
                files[os.path.relpath(path, root)] = f.read()
    return files


def run_steps(ozm, steps, work):
    """Runs the commands of one case in `work` (emptied first), ozm being the
    build's under test and ozdump the one beside NEW_OZM; returns what each
    command gave and the files left at the end."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    env = {"PATH": "/usr/bin:/bin", "LC_ALL": "C"}
    results = []
    for step in steps:
        if step[0] == "file":
            path = os.path.join(work, step[1])
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(step[2])
        elif step[0] == "env":
            env[step[1]] = step[2]
        elif step[0] == "run":
            words = [w.replace("$TMP", work).replace("$SRC", SOURCE)
                     .replace("$TESTS", os.path.join(SOURCE, "tests")) for w in step[1].words]
            exe = ozm if words[0] == "ozm" else os.path.join(os.path.dirname(NEW), words[0])
            proc = subprocess.run(words, executable=exe, cwd=work, env=env,
                                  input=step[1].stdin or b"", capture_output=True, timeout=120)
            results.append((proc.returncode, proc.stdout, proc.stderr))
    return results, snapshot(work)


def ozm_steps(case):
    """The case's steps when it runs ozm and no program but ozm and ozdump,
    else None. Runs with --statistics (which reports times) are left out."""
    runs = [s[1].words for s in case.steps if s[0] == "run"]
    if not any(w[0] == "ozm" for w in runs) or any(w[0] not in ("ozm", "ozdump") for w in runs):
        return None
    if any("--statistics" in w for w in runs):
        return None
    return case.steps


NEW = None


def generated_sources():
    gen = subprocess.run(["/usr/bin/python3", os.path.join(HERE, "m68k_gen.py"), "4000"],
                         capture_output=True, check=True).stdout
    yield "m68k_gen.py 4000", gen
    for name in sorted(os.listdir(os.path.join(SOURCE, "examples"))):
        if name.endswith(".s"):
            with open(os.path.join(SOURCE, "examples", name), "rb") as f:
                yield "examples/" + name, f.read()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    global NEW
    old, new = (os.path.abspath(p) for p in sys.argv[1:])
    NEW = new
    compared = differing = unstable = 0
    with tempfile.TemporaryDirectory(prefix="compare-ozm-") as tmp:
        work = os.path.join(tmp, "work")
        jobs = []
        cases_dir = os.path.join(SOURCE, "tests", "e2e", "cases")
        for area in sorted(os.listdir(cases_dir)):
            for name in sorted(os.listdir(os.path.join(cases_dir, area))):
                if not name.endswith(".t"):
                    continue
                for case in run_cases.parse(os.path.join(cases_dir, area, name)):
                    steps = ozm_steps(case)
                    if steps:
                        jobs.append((f"{area}/{name}: {case.title}", steps))
        for label, text in generated_sources():
            cmd = run_cases.Command(["ozm", "-a=listing.txt", "-o", "out.o", "in.s"], None)
            jobs.append((label, [("file", "in.s", text), ("run", cmd)]))
        for label, steps in jobs:
            compared += 1
            before = run_steps(old, steps, work)
            after = run_steps(new, steps, work)
            if before == after:
                continue
            # A run whose output changes from one run to the next (times,
            # say) is run again with the old build: the new output must be
            # one of those it gives.
            others = [run_steps(old, steps, work) for _ in range(4)]
            if any(o != before for o in others):
                unstable += 1
                verdict = "unstable with the old build" if after in others else "differs"
            else:
                verdict = "differs"
            if verdict == "differs":
                differing += 1
            print(f"{verdict}: {label}")
    print(f"{compared} runs compared, {differing} differ, {unstable} unstable")
    return 1 if differing or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
