# The installed tool chain finds itself: installed into a temporary prefix,
# then moved, it compiles and assembles with an empty PATH.

### an installed tree that was moved elsewhere works with an empty PATH
file hello.c
| #include <stddef.h>
| extern int printf(const char *, ...);
| int main(void) { printf("%d\n", (int)sizeof(size_t)); return 0; }
file hello.cc
| struct s { s(); int v; };
| s::s() : v(1) {}
| s one;
file x.S
| #ifdef mc68000
| 	moveq	#1,%d0
| #endif
| 	rts
env PATH=
$ /usr/bin/cmake --install $BIN/.. --prefix $TMP/first
stdout any
$ /bin/mv $TMP/first $TMP/moved
$ $TMP/moved/bin/vyr -c hello.c
exists hello.o
$ $TMP/moved/bin/vyr -S hello.cc
exists hello.s
$ $TMP/moved/bin/vyr -m68000 -c x.S
exists x.o
$ $TMP/moved/bin/vyr -print-prog-name=zorn
stdout glob
| */moved/lib/vyr/m68k/1_2_0/zorn
$ $TMP/moved/bin/vyr -print-prog-name=ozm
stdout glob
| */moved/bin/ozm
$ $TMP/moved/bin/vyr -print-search-dirs
stdout glob
| install: /vyr/lib/m68k/1_2_0/
| programs: */moved/lib/vyr/m68k/1_2_0/;*/moved/lib/vyr/m68k/;*/moved/bin/m68k/1_2_0/;*/moved/bin/;/vyr/lib/m68k/1_2_0/;*
| libraries: */moved/lib/vyr/m68k/1_2_0/;/vyr/lib/m68k/1_2_0/;*
$ $TMP/moved/bin/vyr -v -c hello.c
stderr contains glob
|  */moved/lib/vyr/m68k/1_2_0/zorn * -o *
| zorn version 1.2.0 (Clang: /usr/lib/llvm-19/bin/clang)
|  */moved/bin/ozm -mc68020 -o hello.o *
file moved/lib/vyr/m68k/1_2_0/m68000/libc.a
| archive
file moved/lib/vyr/m68k/1_2_0/libc.a
| archive
$ $TMP/moved/bin/vyr -m68000 -print-file-name=libc.a
stdout glob
| */moved/lib/vyr/m68k/1_2_0/m68000/libc.a
$ $TMP/moved/bin/vyr -print-file-name=libc.a
stdout glob
| */moved/lib/vyr/m68k/1_2_0/libc.a
