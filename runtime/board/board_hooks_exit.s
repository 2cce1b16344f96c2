| Default end-of-program hook of the bare-board environment,
| void __board_exit(int status): interrupts masked, the processor stopped
| for good. A board package defines its own (a reset, a debugger trap, an
| emulator's power-off).

	.text
	.even
	.globl	__board_exit
__board_exit:
	stop	#0x2700
	bra.s	__board_exit
