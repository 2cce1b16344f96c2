| Start-up of a Linux user-space program (the simulator environment,
| qemu-m68k). The kernel enters _start with the stack holding argc, the
| argv pointers and a null, the envp pointers and a null, then the
| auxiliary vector. _start clears .bss, runs the static constructors
| (.ctors from last to first, then .init_array in order), calls
| main(argc, argv, envp) and passes its result to exit.

	.text
	.even
	.globl	_start
_start:
	sub.l	%a6,%a6
	move.l	%sp,%a2

	lea	__bss_start,%a0
	lea	_end,%a1
	bra.s	2f
1:	clr.b	(%a0)+
2:	cmp.l	%a1,%a0
	bcs.s	1b

	jsr	__vyr_run_constructors

	move.l	(%a2),%d0
	lea	4(%a2),%a0
	move.l	%d0,%d1
	addq.l	#1,%d1
	lsl.l	#2,%d1
	lea	0(%a0,%d1.l),%a1
	move.l	%a1,environ
	move.l	%a1,-(%sp)
	move.l	%a0,-(%sp)
	move.l	%d0,-(%sp)
	jsr	main
	move.l	%d0,-(%sp)
	jsr	exit
| exit does not return; stop here if it ever does.
3:	bra.s	3b

| The environment for getenv; a common symbol, so a C library that defines
| environ itself takes it over.
	.comm	environ,4
