# Fields patched later: where each fixup of an instruction points, its
# width and kind (relocation types 15/16/17 absolute, 18/19/20 pc-relative);
# directive entries of the opcode table; MRI statements.

### fixups of immediates, addresses and displacements
file a.s
| 	move.l #foo,%d0
| 	addi.w #foo,(%a0)
| 	addi.b #foo,%d0
| 	link %a6,#foo
| 	movem.l foo,%d0-%d1
| 	fmovem.x #foo,(%a0)
| 	move.w foo:w,%d0
| 	movep.w foo(%a0),%d1
| 	trapeq.l #foo
| 	move.l foo(%a1),%d0
| 	move.l (foo,%a1,%d2),%d0
| 	move.l foo:b(%a1,%d2),%d0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  20 3c 00 00 00 00 06 50 00 00 06 00 00 00 4e 56
|   00000010  00 00 4c f9 00 03 00 00 00 00 f2 10 f0 00 30 38
|   00000020  00 00 03 08 00 00 57 fb 00 00 00 00 20 31 01 70
|   00000030  00 00 00 00 20 31 29 30 00 00 00 00 20 31 28 00
$ ozdump -r a.o
stdout contains glob
| section 1 relocations (.text)
|   [[]0] address: 0x00000002, symbol: * (foo), type: 17 (32)
|   [[]1] address: 0x00000008, symbol: * (foo), type: 16 (16)
|   [[]2] address: 0x0000000d, symbol: * (foo), type: 15 (8)
|   [[]3] address: 0x00000010, symbol: * (foo), type: 16 (16)
|   [[]4] address: 0x00000016, symbol: * (foo), type: 17 (32)
|   [[]5] address: 0x0000001d, symbol: * (foo), type: 15 (8)
|   [[]6] address: 0x00000020, symbol: * (foo), type: 16 (16)
|   [[]7] address: 0x00000024, symbol: * (foo), type: 16 (16)
|   [[]8] address: 0x00000028, symbol: * (foo), type: 17 (32)
|   [[]9] address: 0x00000030, symbol: * (foo), type: 17 (32)
|   [[]10] address: 0x00000038, symbol: * (foo), type: 17 (32)
|   [[]11] address: 0x0000003f, symbol: * (foo), type: 15 (8)

### pc-relative fixups of fixed-size branches
file a.s
| 	bra.s foo
| 	bra.w foo
| 	bra.l foo
| 	fbeq.l foo
| 	lea foo(%pc,%d0.w),%a0
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  60 fe 60 00 ff fc 60 ff ff ff ff f8 f2 c1 ff ff
|   00000010  ff f2 41 fb 01 30 ff ff ff ec
$ ozdump -r a.o
stdout contains glob
| section 1 relocations (.text)
|   [[]0] address: 0x00000001, symbol: * (foo), type: 18 (DISP8)
|   [[]1] address: 0x00000004, symbol: * (foo), type: 19 (DISP16)
|   [[]2] address: 0x00000008, symbol: * (foo), type: 20 (DISP32)
|   [[]3] address: 0x0000000e, symbol: * (foo), type: 20 (DISP32)
|   [[]4] address: 0x00000016, symbol: * (foo), type: 20 (DISP32)

### values known in the same section need no relocation
file a.s
| L1:	nop
| 	move.l #L2-L1,%d0
| 	bra.w L1
| L2:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  4e 71 20 3c 00 00 00 0c 60 00 ff f6 4e 71

### directives written as mnemonics
file a.s
| 	dc.l 5
| 	dc.b 1,2
| 	dc 3
| 	ds.w 1
| 	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 00 00 05 01 02 00 03 00 00 4e 71

### MRI statements
file a.s
| 	move.b #' ',d0 comment here
| 	rts this is a comment
| 	bra L
| 	nop
| L:	nop
| 	lea 16(pc),a0
| 	move.l ([sym,a0]),d0
| 	bsr L
$ ozm -M -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  10 3c 00 20 4e 75 60 02 4e 71 4e 71 41 fb 01 70
|   00000010  00 00 00 02 20 30 01 61 00 00 61 ee
$ ozdump -r a.o
stdout contains glob
| section 1 relocations (.text)
|   [[]0] address: 0x00000018, symbol: * (sym), type: 16 (16)
|   [[]1] address: 0x00000010, symbol: * (.file), type: 20 (DISP32)

### the same without MRI
file a.s
| 	move.l ([sym,%a0]),%d0
| 	bra L
| L:	nop
$ ozm -o a.o a.s
$ ozdump -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  20 30 01 71 00 00 00 00 60 00 00 02 4e 71
$ ozdump -r a.o
stdout contains glob
| section 1 relocations (.text)
|   [[]0] address: 0x00000004, symbol: * (sym), type: 17 (32)

### outside MRI the rest of a bare instruction is an operand
file a.s
| 	nop something
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: operands mismatch -- statement `nop something' ignored
absent a.o
