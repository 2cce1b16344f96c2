| long __libc_linux_call(long number, long a1, long a2, long a3)
| One Linux m68k system call: number in %d0, arguments in %d1-%d3,
| trap #0; the kernel's answer (a negative errno on failure) in %d0.

	.text
	.even
	.globl	__libc_linux_call
__libc_linux_call:
	movem.l	%d2-%d3,-(%sp)
	move.l	12(%sp),%d0
	move.l	16(%sp),%d1
	move.l	20(%sp),%d2
	move.l	24(%sp),%d3
	trap	#0
	movem.l	(%sp)+,%d2-%d3
	rts
