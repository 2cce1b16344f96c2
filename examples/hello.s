| A first example for the assembler.
	.text
