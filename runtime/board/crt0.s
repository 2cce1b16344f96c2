| Start-up of a bare-board program: the exception vector table at the start
| of ROM and the reset entry. The linker script (board.ld) places .vectors
| first and defines the symbols used here: __stack (top of RAM), the RAM
| range of .data (__data_start, __data_end) and its ROM copy (__data_load),
| and the .bss range (__bss_start, __bss_end).

	.section .vectors,"x"
	.long	__stack
	.long	_start
	.rept	62
	.long	__vyr_unexpected
	.endr

	.text
	.even
	.globl	_start
_start:
	move.w	#0x2700,%sr
	move.l	#__stack,%sp
	sub.l	%a6,%a6

| .data from its load address in ROM to its place in RAM
	lea	__data_load,%a0
	lea	__data_start,%a1
	lea	__data_end,%a2
	bra.s	2f
1:	move.b	(%a0)+,(%a1)+
2:	cmp.l	%a2,%a1
	bcs.s	1b

| .bss cleared
	lea	__bss_start,%a0
	lea	__bss_end,%a1
	bra.s	4f
3:	clr.b	(%a0)+
4:	cmp.l	%a1,%a0
	bcs.s	3b

	jsr	__vyr_run_constructors

| main(0, argv, envp) with empty argument and environment lists
	pea	no_arguments
	pea	no_arguments
	clr.l	-(%sp)
	jsr	main
	move.l	%d0,-(%sp)
	jsr	exit
5:	bra.s	5b

| An exception with no handler of its own stops the program with status
| 128 plus the vector number, taken from the exception frame's format word
| (68010 and later; the 68000's frame has none, so there the number is not
| meaningful, only the stop).
	.globl	__vyr_unexpected
__vyr_unexpected:
	move.w	6(%sp),%d0
	and.l	#0x0ffc,%d0
	lsr.l	#2,%d0
	add.l	#128,%d0
	move.l	%d0,-(%sp)
	jsr	_exit
6:	bra.s	6b

	.data
	.even
no_arguments:
	.long	0
