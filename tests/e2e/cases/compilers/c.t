# C through vorp, zorn and ozm: objects, assembly, freestanding headers and
# the macros the preprocessor sees.

### vyr -c hello.c: main defined in .text, printf left for the linker
file hello.c
| #include <stdarg.h>
| #include <stddef.h>
| extern int printf(const char *, ...);
| int main(void) { printf("hello, world\n"); return 0; }
$ vyr -c hello.c
exists hello.o
$ ozdump hello.o
stdout contains glob
| *] name: main, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
$ ozdump hello.o
stdout contains glob
| *] name: printf, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### the freestanding headers describe the 680x0: 32-bit int, long and pointers, IEEE double
file types.c
| #include <float.h>
| #include <limits.h>
| #include <stdarg.h>
| #include <stdbool.h>
| #include <stddef.h>
| #include <stdint.h>
| _Static_assert(CHAR_BIT == 8, "char");
| _Static_assert(sizeof(short) == 2 && sizeof(int) == 4 && sizeof(long) == 4, "ints");
| _Static_assert(sizeof(void *) == 4 && sizeof(size_t) == 4, "pointers");
| _Static_assert(INT_MAX == 2147483647 && LONG_MIN == -2147483647L - 1, "limits");
| _Static_assert(sizeof(int32_t) == 4 && sizeof(uint64_t) == 8 && INT16_MAX == 32767, "stdint");
| _Static_assert(DBL_MANT_DIG == 53 && FLT_MANT_DIG == 24, "floats");
| struct s { char c; int i; };
| size_t where = offsetof(struct s, i);
| int sum(int n, ...) { va_list ap; int t = 0; va_start(ap, n); while (n--) t += va_arg(ap, int); va_end(ap); return t; }
| bool flag = true;
$ vyr -c types.c
exists types.o

### the preprocessor sees the driver's processor macros and not the ELF ones
file m.c
| #ifdef __ELF__
| elf
| #endif
| #ifdef mc68020
| is68020
| #endif
| #ifdef mc68000
| is68000
| #endif
| #ifdef __mc68010__
| is68010
| #endif
| #ifdef __m68k__
| m68k
| #endif
| #ifdef __OPTIMIZE__
| optimize
| #endif
| #ifdef __STRICT_ANSI__
| strict
| #endif
$ vyr -E -P m.c
stdout
| is68020
| is68000
| m68k
$ vyr -E -P -m68010 -O2 m.c
stdout
| is68000
| is68010
| m68k
| optimize
$ vyr -E -P -ansi m.c
stdout
| m68k
| strict

### -D, -U, -I and -include reach the preprocessor
file inc/conf.h
| #define FROM_HEADER 7
file pre.h
| #define PRE 1
file d.c
| #include <conf.h>
| A B FROM_HEADER PRE
$ vyr -E -P -DA=alpha -DB=beta -UB -Iinc -include pre.h d.c
stdout
| alpha B 7 1

### dependency rules for make: -M, -MM and -MD
file a.c
| #include "b.h"
| #include <stddef.h>
| int a = B;
file b.h
| #define B 3
$ vyr -MM a.c
stdout
| a.o: a.c b.h
$ vyr -c -MMD a.c
contents a.d
| a.o: a.c b.h
exists a.o
$ vyr -c -MD a.c
contents a.d contains glob
| a.o: a.c b.h */stddef.h *

### a compile error names the file, and no output is left behind (an old one goes too)
file bad.c
| int f(void) { return nosuch; }
file bad.s
| old output
$ vyr -S bad.c
status 1
stderr contains glob
| bad.c:1:22: error: use of undeclared identifier 'nosuch'
absent bad.s
$ vyr -c bad.c
status 1
stderr any
absent bad.o
# An output that is not a regular file is never removed: a failed compile
# into /dev/null leaves the device as it was (it was deleted before, which
# as root broke every later writer of /dev/null).
$ vyr -S bad.c -o /dev/null
status 1
stderr any
$ test -c /dev/null

### several inputs of mixed languages in one run
file one.c
| int one(void) { return 1; }
file two.S
| 	.globl	two
| two:	moveq	#2,%d0
| 	rts
file three.s
| 	.globl	three
| three:	moveq	#3,%d0
| 	rts
$ vyr -c one.c two.S three.s
exists one.o
exists two.o
exists three.o
