#!/usr/bin/env python3
"""Runs end-to-end cases for the tool chain's programs.

A case file holds a table of cases. Each case starts with a line "### title"
and is made of these lines (anything before the first case, and lines starting
with "#" but not "###", are comments):

  file NAME [noeol] [escaped]   a file written into the case's directory; its
                                content follows as "| text" lines ("|" alone is
                                an empty line). "noeol": no newline after the
                                last line. "escaped": lines are decoded with
                                Python escapes (\\t, \\x80, \\r) and written as
                                Latin-1 bytes.
  stdin [noeol] [escaped]       standard input for the next command, as above.
  env NAME=VALUE                an environment variable for the case's commands.
  $ PROGRAM ARGS...             runs a command in the case's directory (the
                                words are split like a POSIX shell does, with no
                                shell involved). PROGRAM is looked up in the
                                build's bin directory first, but argv[0] stays as
                                written, so messages show the plain name.
  status N                      expected exit status of the last command (0 if
                                not given); "status any" accepts every status.
  stdout [contains|any] [noeol] expected standard output of the last command,
  stderr [contains|any] [noeol] followed by "| " lines. Without "contains" the
                                output must match exactly; "contains" means the
                                lines appear consecutively somewhere; "any"
                                accepts anything. A stream that is not given
                                must be empty.
  exists NAME / absent NAME     a file is (not) left in the case's directory.
  same NAME1 NAME2 [untimed]    two files have identical contents. "untimed":
                                two COFF files made by separate runs, compared
                                without the time stamp of their file headers
                                (bytes 4 to 7, the time of each run).
  contents NAME [contains|glob] expected contents of a file the last command
                                left, followed by "| " lines (exact unless an
                                option says otherwise).
  nofiles PATTERN               no file in the case's directory (searched
                                recursively) matches the glob PATTERN.

A "glob" option on a stdout, stderr or contents block makes each expected line
a shell-style pattern (fnmatch: *, ?, [...]) that the line in that place must
match; it may be combined with "contains".

Words of commands and env values may use $BIN (the programs' directory), $SRC
(the source tree), $TMP (the case's directory) and $TESTS (tests/ in the source
tree).
"""
import argparse
import fnmatch
import glob
import os
import shlex
import subprocess
import sys
import tempfile


class Case:
    def __init__(self, title, line):
        self.title = title
        self.line = line
        self.steps = []  # ("file", name, bytes) | ("env", k, v) | ("run", ...) | checks


class Command:
    def __init__(self, words, stdin):
        self.words = words
        self.stdin = stdin
        self.status = 0
        self.streams = {"stdout": ("exact", b""), "stderr": ("exact", b"")}
        self.checks = []  # ("exists"|"absent"|"nofiles", name) | ("same", a, b, untimed) | ("contents", ...)


def parse_block_options(words):
    opts = set(words)
    unknown = opts - {"noeol", "escaped", "contains", "any", "glob"}
    if unknown:
        raise ValueError("unknown block option(s): " + " ".join(sorted(unknown)))
    return opts


def block_bytes(lines, opts):
    text = "\n".join(lines)
    if lines and "noeol" not in opts:
        text += "\n"
    if "escaped" in opts:
        return text.encode("latin-1").decode("unicode_escape").encode("latin-1")
    return text.encode("utf-8")


def block_mode(opts):
    mode = "contains" if "contains" in opts else ("any" if "any" in opts else "exact")
    return mode + ("+glob" if "glob" in opts else "")


def parse(path):
    cases = []
    case = None
    cmd = None
    pending = None  # (kind, args, opts, lines)
    pending_stdin = None

    def finish_block():
        nonlocal pending, pending_stdin
        if pending is None:
            return
        kind, args, opts, lines = pending
        data = block_bytes(lines, opts)
        if kind == "file":
            case.steps.append(("file", args[0], data))
        elif kind == "stdin":
            pending_stdin = data
        elif kind == "contents":
            if cmd is None:
                raise ValueError(f"{path}: contents before any command in '{case.title}'")
            cmd.checks.append(("contents", args[0], block_mode(opts), data))
        else:
            if cmd is None:
                raise ValueError(f"{path}: {kind} before any command in '{case.title}'")
            cmd.streams[kind] = (block_mode(opts), data)
        pending = None

    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            if pending is not None and (line == "|" or line.startswith("| ")):
                pending[3].append(line[2:])
                continue
            finish_block()
            if line.startswith("###"):
                case = Case(line[3:].strip(), number)
                cases.append(case)
                cmd = None
                pending_stdin = None
                continue
            if not line.strip() or line.startswith("#") or case is None:
                continue
            word, _, rest = line.partition(" ")
            args = rest.split()
            if word == "$":
                cmd = Command(shlex.split(rest), pending_stdin)
                pending_stdin = None
                case.steps.append(("run", cmd))
            elif word == "file":
                pending = ("file", args[:1], parse_block_options(args[1:]), [])
            elif word == "stdin":
                pending = ("stdin", [], parse_block_options(args), [])
            elif word in ("stdout", "stderr"):
                pending = (word, [], parse_block_options(args), [])
                if "any" in pending[2]:
                    cmd.streams[word] = ("any", b"")
            elif word == "env":
                key, _, value = rest.partition("=")
                case.steps.append(("env", key, value))
            elif word == "status":
                cmd.status = None if rest.strip() == "any" else int(rest)
            elif word == "contents":
                pending = ("contents", args[:1], parse_block_options(args[1:]), [])
            elif word in ("exists", "absent", "nofiles"):
                cmd.checks.append((word, rest.strip()))
            elif word == "same":
                if len(args) not in (2, 3) or (len(args) == 3 and args[2] != "untimed"):
                    raise ValueError(f"{path}:{number}: same NAME1 NAME2 [untimed]: {line}")
                cmd.checks.append(("same", args[0], args[1], len(args) == 3))
            else:
                raise ValueError(f"{path}:{number}: unknown line: {line}")
        finish_block()
    return cases


def contains_lines(haystack, needle, pattern=False):
    hay = haystack.split(b"\n")
    nee = needle.rstrip(b"\n").split(b"\n")
    return any(lines_equal(hay[i:i + len(nee)], nee, pattern) for i in range(len(hay) - len(nee) + 1))


def lines_equal(got, want, pattern):
    if not pattern:
        return got == want
    return len(got) == len(want) and all(
        fnmatch.fnmatchcase(g.decode("utf-8", "replace"), w.decode("utf-8", "replace"))
        for g, w in zip(got, want))


def output_matches(mode, got, want):
    pattern = mode.endswith("+glob")
    mode = mode.split("+")[0]
    if mode == "any":
        return True
    if mode == "contains":
        return contains_lines(got, want, pattern)
    if not pattern:
        return got == want
    return lines_equal(got.split(b"\n"), want.split(b"\n"), True)


def run_case(case, bindir, source, keep):
    failures = []
    with tempfile.TemporaryDirectory(prefix="case-") as tmp:
        subst = {"$BIN": bindir, "$SRC": source, "$TMP": tmp,
                 "$TESTS": os.path.join(source, "tests")}

        def expand(word):
            for k, v in subst.items():
                word = word.replace(k, v)
            return word

        env = dict(os.environ)
        env["PATH"] = bindir + os.pathsep + env.get("PATH", "")
        env["LC_ALL"] = "C"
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
                except (OSError, subprocess.TimeoutExpired) as e:
                    failures.append(f"$ {' '.join(cmd.words)}: {e}")
                    break
                label = "$ " + " ".join(cmd.words)
                if cmd.status is not None and proc.returncode != cmd.status:
                    failures.append(f"{label}: status {proc.returncode}, expected {cmd.status}")
                for name, got in (("stdout", proc.stdout), ("stderr", proc.stderr)):
                    mode, want = cmd.streams[name]
                    if not output_matches(mode, got, want):
                        failures.append(f"{label}: {name} differs ({mode})\n"
                                        f"--- expected\n{want.decode('utf-8', 'replace')}"
                                        f"--- got\n{got.decode('utf-8', 'replace')}---")
                for check in cmd.checks:
                    if check[0] == "exists" and not os.path.exists(os.path.join(tmp, check[1])):
                        failures.append(f"{label}: {check[1]} was not left behind")
                    elif check[0] == "absent" and os.path.exists(os.path.join(tmp, check[1])):
                        failures.append(f"{label}: {check[1]} should not exist")
                    elif check[0] == "nofiles":
                        hits = glob.glob(os.path.join(tmp, "**", check[1]), recursive=True)
                        if hits:
                            failures.append(f"{label}: files matching {check[1]} were left: "
                                            + " ".join(os.path.relpath(h, tmp) for h in hits))
                    elif check[0] == "contents":
                        _, name, mode, want = check
                        try:
                            got = open(os.path.join(tmp, name), "rb").read()
                        except OSError as e:
                            failures.append(f"{label}: cannot read {name}: {e}")
                            continue
                        if not output_matches(mode, got, want):
                            failures.append(f"{label}: {name} differs ({mode})\n"
                                            f"--- expected\n{want.decode('utf-8', 'replace')}"
                                            f"--- got\n{got.decode('utf-8', 'replace')}---")
                    elif check[0] == "same":
                        a, b = (open(os.path.join(tmp, n), "rb").read() for n in check[1:3])
                        if check[3]:
                            a, b = (x[:4] + x[8:] for x in (a, b))
                        if a != b:
                            failures.append(f"{label}: {check[1]} and {check[2]} differ")
                if failures:
                    break
        if failures and keep:
            kept = tempfile.mkdtemp(prefix="case-kept-")
            subprocess.run(["cp", "-a", tmp + "/.", kept])
            failures.append(f"files kept in {kept}")
    return failures


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--keep", action="store_true", help="keep the directory of a failing case")
    ap.add_argument("-k", dest="filter", help="run only cases whose title contains this")
    ap.add_argument("files", nargs="+")
    a = ap.parse_args()
    total = failed = 0
    for path in a.files:
        for case in parse(path):
            if a.filter and a.filter not in case.title:
                continue
            total += 1
            failures = run_case(case, os.path.abspath(a.bin), os.path.abspath(a.source), a.keep)
            if failures:
                failed += 1
                print(f"FAIL {os.path.basename(path)}:{case.line}: {case.title}")
                for f in failures:
                    print("  " + f.replace("\n", "\n  "))
    print(f"{total - failed} of {total} cases passed")
    return 1 if failed or total == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
