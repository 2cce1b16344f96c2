# Weak symbols written by the assembler's .weak and resolved by the linker,
# in programs run under qemu-m68k: the exit status (d1 at exit, trap #0 with
# d0 = 1) tells which definition each reference reached.

### a weak definition is used when nothing else defines the name, a weak
### reference to a name defined nowhere is 0, and pc-relative references
### to a weak definition in the same section reach it
# hook leaves 7 in d1; "missing" is 0, so nothing is added; hook2 (reached
# pc-relative through %a0) adds 100 only if the lea did not reach it.
file a.s
| 	.text
| 	.globl	_start
| _start:
| 	jsr	hook
| 	move.l	#missing,%d2
| 	add.l	%d2,%d1
| 	lea	hook2(%pc),%a0
| 	jsr	(%a0)
| 	moveq	#1,%d0
| 	trap	#0
| 	.weak	hook
| 	.weak	missing
| 	.weak	hook2
| hook:	moveq	#7,%d1
| 	rts
| hook2:	rts
| 	add.l	#100,%d1
| 	rts
file strong.s
| 	.text
| 	.globl	hook
| 	nop
| 	nop
| hook:	moveq	#9,%d1
| 	rts
file strong2.s
| 	.text
| 	.globl	hook2
| hook2:	add.l	#20,%d1
| 	rts
$ ozm -o a.o a.s
$ ozm -o strong.o strong.s
$ ozm -o strong2.o strong2.s
$ zelk -o weakonly a.o
$ qemu-m68k weakonly
status 7
# A strong definition in another object wins over the weak one, whichever
# comes first on the command line: 9 from the strong hook, +20 from the
# strong hook2 reached through the pc-relative lea.
$ zelk -o strongfirst strong.o strong2.o a.o
$ qemu-m68k strongfirst
status 29
$ zelk -o stronglast a.o strong.o strong2.o
$ qemu-m68k stronglast
status 29

### a weak reference does not take a member out of an archive; a strong
### reference elsewhere does, and the weak reference then reaches it
file a.s
| 	.text
| 	.globl	_start
| _start:
| 	move.l	#opt,%d1
| 	beq.s	1f
| 	move.l	#50,%d1
| 1:	moveq	#1,%d0
| 	trap	#0
| 	.weak	opt
file opt.s
| 	.globl	opt
| opt:	rts
file user.s
| 	.globl	user
| user:	jsr	opt
$ ozm -o a.o a.s
$ ozm -o opt.o opt.s
$ ozm -o user.o user.s
$ mkdir lib
$ llvm-ar-19 rc lib/libopt.a opt.o
$ zelk -o noarchive a.o -L lib -lopt
$ qemu-m68k noarchive
status 0
$ zelk -o witharchive a.o user.o -L lib -lopt
$ qemu-m68k witharchive
status 50
