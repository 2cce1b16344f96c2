# A back-end crash of Clang: an error naming the source file instead of a
# stack dump, and one more try at -O0 when the unit was optimised. The Clang
# here is a stand-in that crashes the way Clang does (its bug-report text and
# exit status 1) whenever it is asked for assembly at a level other than
# -O0, or always under FAKE_ALWAYS; otherwise it runs the real Clang.

### an optimised unit that crashes the back end is compiled again at -O0, with a warning
file fakeclang
| #!/usr/bin/python3
| import os, shutil, sys
| args = sys.argv[1:]
| levels = [a for a in args if a.startswith("-O")]
| if "-S" in args and (os.environ.get("FAKE_ALWAYS") or (levels and levels[-1] != "-O0")):
|     sys.stderr.write("PLEASE submit a bug report to the project and include the crash backtrace.\n")
|     sys.stderr.write("Stack dump:\n0.\tProgram arguments: clang ...\n")
|     sys.exit(1)
| real = shutil.which("clang-19") or "/usr/lib/llvm-19/bin/clang"
| os.execv(real, [real] + args)
file a.c
| int twice(int x) { return 2 * x; }
env VYR_CLANG=$TMP/fakeclang
$ /bin/chmod +x fakeclang
$ vyr -O2 -c a.c
stderr
| zorn: warning: the code generator failed on `a.c' with optimisation; compiled it again at -O0
exists a.o

### a unit that crashes at -O0 too is an error naming the file, and leaves no output
file fakeclang
| #!/usr/bin/python3
| import os, shutil, sys
| args = sys.argv[1:]
| if "-S" in args:
|     sys.stderr.write("PLEASE submit a bug report to the project and include the crash backtrace.\n")
|     sys.exit(1)
| real = shutil.which("clang-19") or "/usr/lib/llvm-19/bin/clang"
| os.execv(real, [real] + args)
file a.c
| int twice(int x) { return 2 * x; }
file tmp/.keep
env VYR_CLANG=$TMP/fakeclang
env TMPDIR=$TMP/tmp
$ /bin/chmod +x fakeclang
$ vyr -O2 -c a.c
status 1
stderr
| zorn: the code generator failed on `a.c', also at -O0
absent a.o
$ vyr -c a.c
status 1
stderr
| zorn: the code generator failed on `a.c'
absent a.o
# Neither vyr's temporary files nor the compiler's own are left.
$ vyr -S a.c
status 1
stderr any
absent a.s
nofiles tmp/*

### a Clang that cannot be started is reported by name
file a.c
| int a;
file a.i
| int a;
env VYR_CLANG=$TMP/no-such-clang
$ vyr -c a.c
status 1
stderr glob
| vorp: cannot run `*/no-such-clang': No such file or directory
absent a.o
$ vyr -c a.i
status 1
stderr glob
| zorn: cannot run `*/no-such-clang': No such file or directory
absent a.o

### a back end that runs past the time limit is stopped, and the unit compiled again at -O0
file fakeclang
| #!/usr/bin/python3
| import os, shutil, sys, time
| args = sys.argv[1:]
| levels = [a for a in args if a.startswith("-O")]
| if "-S" in args and levels and levels[-1] != "-O0":
|     time.sleep(30)
| real = shutil.which("clang-19") or "/usr/lib/llvm-19/bin/clang"
| os.execv(real, [real] + args)
file a.c
| int twice(int x) { return 2 * x; }
env VYR_CLANG=$TMP/fakeclang
env VYR_CLANG_TIME_LIMIT=1
$ /bin/chmod +x fakeclang
$ vyr -O2 -c a.c
stderr
| zorn: warning: the code generator did not finish in 1 seconds on `a.c' with optimisation; compiled it again at -O0
exists a.o
