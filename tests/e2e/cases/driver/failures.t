# Failing tools, missing inputs and missing programs: which inputs are still
# compiled, which files are removed, and the exit status.

### a failing compiler stops its input, the others go on, no link
file a.c
| int a;
file b.c
| int b;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
env STANDIN_FAIL=zorn:b.c
$ vyr a.c b.c
status 1
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c T1
| zorn T1 -m68020 -quiet -dumpbase a.c -o T2
| ozm -mc68020 -o T3 T2
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 b.c T1
| zorn T1 -m68020 -quiet -dumpbase b.c -o T2
nofiles tmp/cc*

### the output of a failed input is removed, others' stay
file a.c
| int a;
file b.c
| int b;
file c.c
| int c;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
env STANDIN_FAIL=ozm:b.o
$ vyr -c a.c b.c c.c
status 1
exists a.o
absent b.o
exists c.o
nofiles tmp/cc*

### a failing link gives status 1
file a.c
| int a;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
env STANDIN_FAIL=zelk
env STANDIN_STATUS=3
$ vyr a.c
status 1
nofiles tmp/cc*

### a missing input is reported, the others are compiled, no link
file a.c
| int a;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr nothere.c a.c
status 1
stderr
| vyr: nothere.c: No such file or directory
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c T1
| zorn T1 -m68020 -quiet -dumpbase a.c -o T2
| ozm -mc68020 -o T3 T2
nofiles tmp/cc*

### a program killed by a signal is fatal
file a.c
| int a;
file b.c
| int b;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
env STANDIN_SIGNAL=zorn
$ vyr -c a.c b.c
status 1
stderr
| vyr: Internal compiler error: program zorn got fatal signal 9
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c T1
| zorn T1 -m68020 -quiet -dumpbase a.c -o T2
nofiles tmp/cc*

### a program found nowhere is an installation problem
# A vyr of its own, outside the build tree, whose installation holds nothing.
file a.c
| int a;
file tmp/.keep
file alone/bin/.keep
env TMPDIR=$TMP/tmp
env PATH=$TMP/nowhere
$ /bin/cp $BIN/vyr $TMP/alone/bin/vyr
$ $TMP/alone/bin/vyr -c a.c
status 1
stderr
| vyr: installation problem, cannot exec `vorp': No such file or directory
nofiles tmp/cc*

### -pipe is refused at the first joined command
file a.c
| int a;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -pipe -c a.c
status 1
stderr
| vyr: -pipe not supported under MS-DOS
absent tools.log
nofiles tmp/cc*

### temporary files go to TMP when TMPDIR is unusable
file a.c
| int a;
file alt/.keep
env TMPDIR=$TMP/missing
env TMP=$TMP/alt
env COMPILER_PATH=$BIN/standins
$ vyr -v -c a.c
stderr contains glob
|  */standins/zorn */alt/cc?????? -m68020 -quiet -dumpbase a.c -version -o */alt/cc??????
nofiles alt/cc*

### missing option arguments are fatal
$ vyr -Xlinker
status 1
stderr
| vyr: argument to `-Xlinker' is missing
$ vyr a.c -b
status 1
stderr
| vyr: argument to `-b' is missing
$ vyr a.c -B
status 1
stderr
| vyr: argument to `-B' is missing
$ vyr a.c -V
status 1
stderr
| vyr: argument to `-V' is missing
$ vyr -c -x
status 1
stderr
| vyr: argument to `-x' is missing
$ vyr -c -o
status 1
stderr
| vyr: argument to `-o' is missing
$ vyr -include
status 1
stderr
| vyr: argument to `-include' is missing

### no input files
$ vyr
status 1
stderr
| vyr: No input files
$ vyr -c -O2
status 1
stderr
| vyr: No input files
