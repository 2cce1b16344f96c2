# Programs and files found through -B and the specs file.

### a -B prefix that finds nothing is reported once
file a.c
| int a;
env COMPILER_PATH=$BIN/standins
$ vyr -B$TMP/none/ -c a.c
stderr glob
| vyr: file path prefix `*/none/' never used
exists a.o

### a -B prefix through which the tools were found is not reported
file a.c
| int a;
$ vyr -v -B$BIN/standins/ -c a.c
stderr contains glob
|  */standins/ozm -mc68020 -o a.o */cc??????
contents tools.log glob
| vorp -lang-c -v -isystem */standins/include -undef * a.c *
| zorn *
| ozm *

### -B stageN/ adds the include directory next to it
file a.c
| int a;
file stage1/.keep
env COMPILER_PATH=$BIN/standins
$ vyr -E -Bstage1/ a.c
stdout
| int a;
stderr
| vyr: file path prefix `stage1/' never used
contents tools.log
| vorp -lang-c -isystem include -isystem stage1/include -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c

### the specs file replaces named specs and adds suffixes
file conf/specs
| # A project's own specs.
| *predefines:
| -Dother
|
| *cross_compile:
| 0
|
| .q:
| @c
|
file x.q
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -B$TMP/conf/ -c x.q
contents tools.log glob
| vorp -lang-c -isystem */conf/include -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dother -D__other__ -D__other -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 x.q T1
| zorn T1 -m68020 -quiet -dumpbase x.c -o T2
| ozm -mc68020 -o x.o T2
nofiles tmp/cc*
$ vyr -v -B$TMP/conf/
stderr glob
| Reading specs from */conf/specs
| vyr version 1.2.0
$ vyr -B$TMP/conf/ -dumpspecs
stdout contains
| *predefines:
| -Dmc68000
$ vyr -B$TMP/conf/ -print-search-dirs
stdout glob
| install: /vyr/lib/m68k/1_2_0/
| programs: *
| libraries: */conf/m68k/1_2_0/;*/conf/;*/lib/vyr/m68k/1_2_0/;/vyr/lib/m68k/1_2_0/;/usr/lib/vyr/m68k/1_2_0/;/vyr/m68k/lib/m68k/1_2_0/;/vyr/m68k/lib/;/vyr/lib/m68k/1_2_0/;/vyr/lib/;/lib/m68k/1_2_0/;/lib/;/usr/lib/m68k/1_2_0/;/usr/lib/

### a malformed specs file is fatal
file conf/specs
| *asm
| text
file a.s
| nop
$ vyr -B$TMP/conf/ -c a.s
status 1
stderr glob
| vyr: */conf/specs:1: specs file malformed after 4 characters

### the link command from a specs file, with %D finding library directories
file conf/specs
| *link_command:
| %{!c:zelk %D %o
| }
|
file conf/m68k/1_2_0/.keep
file a.o
| object
env COMPILER_PATH=$BIN/standins
$ vyr -B$TMP/conf/ a.o
contents tools.log glob
| zelk -L*/conf/m68k/1_2_0 -L*/conf -L*/lib/vyr/m68k/1_2_0 a.o

### a multilib table from the specs file
file conf/specs
| *multilib:
| fast mfast !mslow;
| slow mslow;
| . ;
|
$ vyr -B$TMP/conf/ -print-multi-lib
stdout
| fast;@mfast
| slow;@mslow
| .;
$ vyr -B$TMP/conf/ -mfast -print-multi-directory
stdout
| fast
