| long __vyr_syscall(long number, long a1, long a2, long a3, long a4, long a5)
| Linux m68k system call: number in %d0, arguments in %d1-%d5, trap #0;
| the kernel's answer (a negative errno on failure) comes back in %d0.

	.text
	.even
	.globl	__vyr_syscall
__vyr_syscall:
	movem.l	%d2-%d5,-(%sp)
	move.l	20(%sp),%d0
	move.l	24(%sp),%d1
	move.l	28(%sp),%d2
	move.l	32(%sp),%d3
	move.l	36(%sp),%d4
	move.l	40(%sp),%d5
	trap	#0
	movem.l	(%sp)+,%d2-%d5
	rts
