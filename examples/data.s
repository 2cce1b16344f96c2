| A data-only example: tables, strings and reserved storage in the three
| standard sections, with a reference from one section into another.
	.data
message:
	.asciz	"Hello from the 68000\n"
	.even
squares:
	.word	0, 1, 4, 9, 16, 25, 36, 49
pointer:
	.long	squares + 4
	.bss
	.lcomm	buffer, 64
	.text
table:
	.long	message, pointer, buffer
	.globl	table
