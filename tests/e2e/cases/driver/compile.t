# vyr with stand-ins for the outside tools: the command lines of each
# language, of -c/-S/-E/-save-temps/-v and of the link. The stand-ins log
# each call to tools.log, with temporary names written T1, T2, ... in order of
# first appearance; temporary files go to tmp/ so their removal shows.

### worked example: vyr -c foo.c
file foo.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c foo.c
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 foo.c T1
| zorn T1 -m68020 -quiet -dumpbase foo.c -o T2
| ozm -mc68020 -o foo.o T2
contents foo.o
| ozm output for T2
nofiles tmp/cc*

### worked example: vyr foo.c links with a unique object name
file foo.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr foo.c
# The installation's own library directory (the build tree's) is a linker
# directory.
contents tools.log glob
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 foo.c T1
| zorn T1 -m68020 -quiet -dumpbase foo.c -o T2
| ozm -mc68020 -o T3 T2
| zelk -L*/lib/vyr/m68k/1_2_0 T3 -lvyr -lc -lvyr
absent foo.o
nofiles tmp/cc*

### the link step sets the environment of the linker
file a.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
env STANDIN_ENV=1
# Ignored for the search (the built-in specs are for a cross compiler), and
# replaced for the linker by the start-file search path.
env LIBRARY_PATH=/from/outside
$ vyr -O2 -o prog a.c
contents tools.log glob
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__OPTIMIZE__ -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c T1
|   COLLECT_VYR=vyr
|   COLLECT_VYR_OPTIONS unset
|   COMPILER_PATH=*/standins
|   LIBRARY_PATH=/from/outside
| zorn T1 -m68020 -quiet -dumpbase a.c -O2 -o T2
|   COLLECT_VYR=vyr
|   COLLECT_VYR_OPTIONS unset
|   COMPILER_PATH=*/standins
|   LIBRARY_PATH=/from/outside
| ozm -mc68020 -o T3 T2
|   COLLECT_VYR=vyr
|   COLLECT_VYR_OPTIONS unset
|   COMPILER_PATH=*/standins
|   LIBRARY_PATH=/from/outside
| zelk -o prog -L*/lib/vyr/m68k/1_2_0 T3 -lvyr -lc -lvyr
|   COLLECT_VYR=vyr
|   COLLECT_VYR_OPTIONS=-O2 -o prog
|   COMPILER_PATH=*/standins/m68k/1_2_0/;*/standins/;*/lib/vyr/m68k/1_2_0/;*/lib/vyr/m68k/;*/bin/m68k/1_2_0/;*/bin/;/vyr/lib/m68k/1_2_0/;/vyr/lib/m68k/;/usr/lib/vyr/m68k/1_2_0/;/usr/lib/vyr/m68k/;/vyr/m68k/bin/m68k/1_2_0/;/vyr/m68k/bin/
|   LIBRARY_PATH=*/lib/vyr/m68k/1_2_0/;/vyr/lib/m68k/1_2_0/;/usr/lib/vyr/m68k/1_2_0/;/vyr/m68k/lib/m68k/1_2_0/;/vyr/m68k/lib/
exists prog
nofiles tmp/cc*

### Objective-C
file foo.m
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c foo.m
contents tools.log
| vorp -lang-objc -undef -D__OBJC__ -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 foo.m T1
| zornet T1 -m68020 -quiet -dumpbase foo.m -lang-objc -o T2
| ozm -mc68020 -o foo.o T2
nofiles tmp/cc*

### C++ under every suffix
file a.cc
| int x;
file b.cxx
| int x;
file c.vorp
| int x;
file d.c++
| int x;
file e.C
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c a.cc b.cxx c.vorp d.c++ e.C
contents tools.log
| vorp -lang-c++ -undef -D__ZEBC__=1 -D__ZEBG__=1 -D__cplusplus -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.cc T1
| zornik T1 -m68020 -quiet -dumpbase a.cc -o T2
| ozm -mc68020 -o a.o T2
| vorp -lang-c++ -undef -D__ZEBC__=1 -D__ZEBG__=1 -D__cplusplus -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 b.cxx T1
| zornik T1 -m68020 -quiet -dumpbase b.cc -o T2
| ozm -mc68020 -o b.o T2
| vorp -lang-c++ -undef -D__ZEBC__=1 -D__ZEBG__=1 -D__cplusplus -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 c.vorp T1
| zornik T1 -m68020 -quiet -dumpbase c.cc -o T2
| ozm -mc68020 -o c.o T2
| vorp -lang-c++ -undef -D__ZEBC__=1 -D__ZEBG__=1 -D__cplusplus -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 d.c++ T1
| zornik T1 -m68020 -quiet -dumpbase d.cc -o T2
| ozm -mc68020 -o d.o T2
| vorp -lang-c++ -undef -D__ZEBC__=1 -D__ZEBG__=1 -D__cplusplus -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 e.C T1
| zornik T1 -m68020 -quiet -dumpbase e.cc -o T2
| ozm -mc68020 -o e.o T2
exists e.o
nofiles tmp/cc*

### preprocessed C and C++
file a.i
| int x;
file b.ii
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c a.i b.ii
contents tools.log
| zorn a.i -m68020 -quiet -o T1
| ozm -mc68020 -o a.o T1
| zornik b.ii -m68020 -quiet -o T1
| ozm -mc68020 -o b.o T1
nofiles tmp/cc*

### assembler with and without the preprocessor
file a.s
| nop
file b.S
| nop
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c a.s b.S
contents tools.log
| ozm -mc68020 -o a.o a.s
| vorp -lang-asm -undef -$ -Dmc68000 -D__mc68000__ -D__mc68000 -D__ASSEMBLER__ -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 b.S T1
| ozm -mc68020 -o b.o T1
nofiles tmp/cc*

### a header is only preprocessed
file a.h
| #define X 1
env COMPILER_PATH=$BIN/standins
$ vyr -c a.h
status 1
stderr
| vyr: Compilation of header file requested
absent tools.log
$ vyr -E a.h
stdout
| #define X 1
contents tools.log
| vorp -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.h

### standard input needs -E
env COMPILER_PATH=$BIN/standins
$ vyr -c -
status 1
stderr
| vyr: -E required when input is from standard input
$ vyr -E -
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 -

### -E writes to standard output, or to -o
file a.c
| int x;
env COMPILER_PATH=$BIN/standins
$ vyr -E a.c
stdout
| int x;
$ vyr -E a.c -o a.i
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c -o a.i
exists a.i

### -S stops after the compiler
file a.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -S a.c
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c T1
| zorn T1 -m68020 -quiet -dumpbase a.c -o a.s
exists a.s
nofiles tmp/cc*
$ vyr -S a.c -o out.s
exists out.s

### -save-temps keeps the intermediate files under the base name
file src/a.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -save-temps src/a.c
contents tools.log glob
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 src/a.c a.i
| zorn a.i -m68020 -quiet -dumpbase a.c -o a.s
| ozm -mc68020 -o a.o a.s
| zelk -L*/lib/vyr/m68k/1_2_0 a.o -lvyr -lc -lvyr
exists a.i
exists a.s
exists a.o
nofiles tmp/cc*

### -v prints the version and echoes each command with its full path
file a.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -v -c a.c
stderr glob
| vyr version 1.2.0
|  */standins/vorp -lang-c -v -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c */tmp/cc??????
|  */standins/zorn */tmp/cc?????? -m68020 -quiet -dumpbase a.c -version -o */tmp/cc??????
|  */standins/ozm -mc68020 -o a.o */tmp/cc??????
nofiles tmp/cc*

### processor switches reach every tool
file a.c
| int x;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c -m68000 a.c
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 a.c T1
| zorn T1 -msoft-float -quiet -dumpbase a.c -m68000 -o T2
| ozm -m68000 -o a.o T2
$ vyr -c -m68040 -m68881 a.c
contents tools.log contains
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68040 -D__mc68040__ -D__mc68040 a.c T3
| zorn T3 -quiet -dumpbase a.c -m68040 -m68881 -o T4
| ozm -m68881 -m68040 -o a.o T4
