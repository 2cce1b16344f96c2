# How the command line reaches the tools: order of options, -x, -W
# pass-through, linker inputs, long options and unrecognized switches.

### user options in order
file a.c
| int a;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c -Dfoo -Iinc -O2 -g -Wall -fno-builtin -Q a.c
contents tools.log
| vorp -lang-c -Iinc -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__OPTIMIZE__ -g -Wall -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 -Dfoo a.c T1
| zorn T1 -m68020 -dumpbase a.c -g -O2 -Wall -fno-builtin -o T2
| ozm -mc68020 -o a.o T2

### -O0 last turns __OPTIMIZE__ off
file a.c
| int a;
env COMPILER_PATH=$BIN/standins
$ vyr -E -O2 -O0 a.c
stdout
| int a;
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c

### -x picks the language until -x none
# The key ".ii" names another temporary file than ".i"; ".s" is shared.
file a.c
| int a;
file b.c
| int b;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -c -x c++ a.c -x none b.c
contents tools.log
| vorp -lang-c++ -undef -D__ZEBC__=1 -D__ZEBG__=1 -D__cplusplus -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 a.c T1
| zornik T1 -m68020 -quiet -dumpbase a.cc -o T2
| ozm -mc68020 -o a.o T2
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 b.c T3
| zorn T3 -m68020 -quiet -dumpbase b.c -o T2
| ozm -mc68020 -o b.o T2

### -x after the last input, and an unknown language
file a.c
| int a;
file a.o
| object
env COMPILER_PATH=$BIN/standins
$ vyr -c a.s -x c
status 1
stderr
| vyr: a.s: No such file or directory
| vyr: Warning: `-x c' after last input file has no effect
| vyr: No input files
$ vyr -E -x fortran a.c
stdout
| int a;
stderr
| vyr: language fortran not recognized
$ vyr -c -xassembler a.o
contents tools.log contains
| ozm -mc68020 -o a.o a.o

### -Wa, -Wp, -Wl and -l
file a.c
| int a;
file b.o
| object
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr -Wa,-x,-y -Wp,-dM a.c -Wl,-Map,out -lm b.o -Xlinker --strip -o prog
contents tools.log glob
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 -D__HAVE_68881__ -Dmc68020 -D__mc68020__ -D__mc68020 -dM a.c T1
| zorn T1 -m68020 -quiet -dumpbase a.c -o T2
| ozm -mc68020 -x -y -o T3 T2
| zelk -o prog -L*/lib/vyr/m68k/1_2_0 T3 -Map out -lm b.o --strip -lvyr -lc -lvyr
nofiles tmp/cc*

### link options from the command line
file a.o
| object
env COMPILER_PATH=$BIN/standins
$ vyr -nostdlib -static -Lmylib -Tlink.ld -e start -u sym -r a.o
contents tools.log glob
| zelk -e start -r -u sym -Lmylib -L*/lib/vyr/m68k/1_2_0 -Tlink.ld a.o
$ vyr -nostartfiles -shared -g a.o
contents tools.log contains glob
| zelk -L*/lib/vyr/m68k/1_2_0 a.o

### linker inputs are unused under -c
file a.c
| int a;
file b.o
| object
env COMPILER_PATH=$BIN/standins
$ vyr -c a.c b.o
stderr
| vyr: b.o: linker input file unused since linking not done
exists a.o

### unrecognized switches are reported but not counted
file a.c
| int a;
env COMPILER_PATH=$BIN/standins
$ vyr -c -zzz -Q -save-temps a.c
stderr
| vyr: unrecognized option `-zzz'
exists a.o

### long options
file a.c
| int a;
file tmp/.keep
env TMPDIR=$TMP/tmp
env COMPILER_PATH=$BIN/standins
$ vyr --compile --output=x.o --machine=68000 --ver a.c
stderr
| vyr: Ambiguous abbreviation --ver
contents tools.log
| vorp -lang-c -undef -D__ZEBC__=1 -D__ZEBC_MINOR__=2 -Dmc68000 -D__mc68000__ -D__mc68000 a.c T1
| zorn T1 -msoft-float -quiet -dumpbase a.c -m68000 -o T2
| ozm -m68000 -o x.o T2
exists x.o
$ vyr --version a.c
stdout
| 1.2.0
