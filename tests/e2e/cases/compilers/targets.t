# The compiler output assembles with ozm for every library variant of
# vyr -print-multi-lib and for every processor option; data references are
# absolute unless position-independent code is asked for.

### every multilib: the options of each line of -print-multi-lib
file feat.c
| #include <stdint.h>
| struct pair { int a[6]; char tag; };
| static struct pair saved;
| int64_t wide(int64_t a, int64_t b) { return a * b + a / b; }
| unsigned divide(unsigned a, unsigned b) { return a / b + a % b; }
| int mul(int a, int b) { return a * b; }
| double scale(double x, float y) { return x * y + 0.5; }
| void keep(const struct pair *p) { saved = *p; }
| int pick(int k, int v) {
|   switch (k) { case 0: return v; case 1: return v + 3; case 2: return v << 2; case 3: return -v; case 4: return v ^ 9; default: return 0; }
| }
| unsigned char bits(unsigned x) { return (x >> 3) & 0x1f; }
| const char *name(int i) { static const char *const names[] = {"zero", "one", "two"}; return names[i % 3]; }
$ vyr -print-multi-lib
stdout
| .;
| m68000;@m68000
| m68020;@m68020
| m68881;@m68881
| msoft-float;@msoft-float
| m68000/m68881;@m68000@m68881
| m68000/msoft-float;@m68000@msoft-float
| m68020/m68881;@m68020@m68881
| m68020/msoft-float;@m68020@msoft-float
$ vyr -O2 -c feat.c -o base.o
exists base.o
$ vyr -O2 -m68000 -c feat.c -o m68000.o
exists m68000.o
$ vyr -O2 -m68020 -c feat.c -o m68020.o
exists m68020.o
$ vyr -O2 -m68881 -c feat.c -o m68881.o
exists m68881.o
$ vyr -O2 -msoft-float -c feat.c -o msoft-float.o
exists msoft-float.o
$ vyr -O2 -m68000 -m68881 -c feat.c -o m68000-m68881.o
exists m68000-m68881.o
$ vyr -O2 -m68000 -msoft-float -c feat.c -o m68000-msoft-float.o
exists m68000-msoft-float.o
$ vyr -O2 -m68020 -m68881 -c feat.c -o m68020-m68881.o
exists m68020-m68881.o
$ vyr -O2 -m68020 -msoft-float -c feat.c -o m68020-msoft-float.o
exists m68020-msoft-float.o

### every processor option, without and with optimisation
file feat.c
| long long f(long long a, int b, int *p) { p[b] = (int)(a >> 3); return a * b + p[b + 1] / b; }
| int g(int x) { return x * 1000 / 7; }
$ vyr -O0 -m68010 -c feat.c -o a.o
$ vyr -Os -m68010 -c feat.c -o a.o
$ vyr -O0 -m68030 -c feat.c -o a.o
$ vyr -O2 -m68030 -c feat.c -o a.o
$ vyr -O0 -m68040 -c feat.c -o a.o
$ vyr -O3 -m68040 -c feat.c -o a.o
$ vyr -O1 -m68020-40 -c feat.c -o a.o
$ vyr -O2 -m68302 -c feat.c -o a.o
$ vyr -O0 -m68332 -c feat.c -o a.o
$ vyr -O2 -m68332 -c feat.c -o a.o
$ vyr -O2 -mc68000 -c feat.c -o a.o
$ vyr -O2 -mc68020 -c feat.c -o a.o
exists a.o

### the 68000 without a 32-bit multiply calls the helper; the 68020 has the instruction
file m.c
| int mul(int a, int b) { return a * b; }
$ vyr -O2 -m68000 -S m.c
contents m.s contains
| 	jsr	__mulsi3
$ vyr -O2 -m68020 -S m.c
contents m.s contains
| 	muls.l	%d1,%d0

### data references are absolute long, so a 68000 program may be of any size
file big.c
| char big[40000];
| int after;
| void put(int i, char c) { big[i] = c; after = i; }
$ vyr -O2 -m68000 -S big.c
contents big.s
| 	.file	"big.c"
| 	.globl	put
| 	.p2align	1
| put:
| 	move.l	(4,%sp),%d0
| 	lea	big,%a0
| 	move.b	(11,%sp),(0,%a0,%d0.l)
| 	move.l	%d0,after
| 	rts
| .Lfunc_end0:
| 	.globl	big
| 	.bss
| big:
| 	.zero	40000
| 	.globl	after
| 	.p2align	2,0x0
| after:
| 	.long	0
$ vyr -O2 -m68000 -c big.c
# lea big,%a0 is 41f9 and move.l %d0,after is 23c0, both with a 32-bit
# address (after lies 40000 bytes past big: 0x18 + 0x9c40); the index word
# 0800 is %d0 as a long index.
$ ozdump big.o
stdout contains glob
| section 1 contents (.text)
|   00000000  20 2f 00 04 41 f9 00 00 00 18 11 af 00 0b 08 00
|   00000010  23 c0 00 00 9c 58 4e 75
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| section 1 relocations (.text)
|   ?0] address: 0x00000006, symbol: * (.bss), type: 17 (32)
|   ?1] address: 0x00000012, symbol: * (.bss), type: 17 (32)
| line numbers: none

### -fpic keeps references pc-relative; a stored-to one goes through a saved register
file pic.c
| int counter;
| void bump(int by) { counter = by; }
| int read(void) { return counter; }
$ vyr -O2 -m68020 -fpic -S pic.c
contents pic.s contains
| bump:
| 	move.l	%a0,-(%sp)
| 	lea	(counter,%pc),%a0
| 	move.l	(4+4,%sp),(%a0)
| 	move.l	(%sp)+,%a0
| 	rts
$ vyr -O2 -m68020 -fpic -S pic.c
contents pic.s contains
| read:
| 	move.l	(counter,%pc),%d0
| 	rts
$ vyr -O2 -m68000 -fpic -c pic.c
exists pic.o
