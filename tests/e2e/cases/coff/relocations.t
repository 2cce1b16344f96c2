# Fixups folded at the end of the run: what stays in the contents and what
# becomes a relocation. Symbol indices: the file symbol "fake" and each
# section symbol take two entries (one auxiliary each).

### a reference to a data label relocates against the .data section symbol
# .text is 4 bytes, so .data starts at 4 and d (2 bytes in) is at 6; the
# field holds d's address plus 1. Indices: .file 0, d 2, .text 3, .data 5.
file a.s
| .long d+1
| .data
| .word 0
| d: .word 0
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout
| section 1 contents (.text)
|   00000000  00 00 00 07
| section 2 contents (.data)
|   00000000  00 00 00 00
| section 3 contents (.bss)
|   none
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 5 (.data), type: 17 (32)

### undefined symbols come after the defined globals
# .file 0, .text 2, .data 4, .bss 6, then the globals g 8 and h 9, then the
# undefined ext 10 and ext2 11. .data starts at 4.
file a.s
| .globl g
| g: .long ext
| .globl h
| .data
| h: .long ext2+8
$ ozm -o a.o a.s
$ ozdump -t -s -r -y a.o
stdout
| section 1 contents (.text)
|   00000000  00 00 00 00
| section 2 contents (.data)
|   00000000  00 00 00 08
| section 3 contents (.bss)
|   none
| section 1 relocations (.text)
|   [0] address: 0x00000000, symbol: 10 (ext), type: 17 (32)
| section 2 relocations (.data)
|   [0] address: 0x00000004, symbol: 11 (ext2), type: 17 (32)
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [3] aux section length: 4, relocations: 1, line numbers: 0
|   [4] name: .data, value: 0x00000004, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [5] aux section length: 4, relocations: 1, line numbers: 0
|   [6] name: .bss, value: 0x00000008, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [7] aux section length: 0, relocations: 0, line numbers: 0
|   [8] name: g, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
|   [9] name: h, value: 0x00000004, section: 2 (.data), type: 0x0000, class: 2 (external), aux: 0
|   [10] name: ext, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
|   [11] name: ext2, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### a common symbol is a defined global, before the undefined ones
# buf (common, value = its length) 8, g 9, ext 10; the field sits at 1.
file a.s
| .comm buf,16
| .globl g
| g: .byte 0
| .long ext
$ ozm -o a.o a.s
$ ozdump -t -r -y a.o
stdout contains
| section 1 relocations (.text)
|   [0] address: 0x00000001, symbol: 10 (ext), type: 17 (32)
stdout contains
|   [8] name: buf, value: 0x00000010, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
|   [9] name: g, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 2 (external), aux: 0
|   [10] name: ext, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### a difference of two labels of one section needs no relocation
file a.s
| a: .long b-a
| .word c-a
| b: .word 0
| c:
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout
| section 1 contents (.text)
|   00000000  00 00 00 06 00 08 00 00
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| relocations: none

### a difference against a symbol of another section cannot be emitted
file a.s
| a: .long 0
| .data
| x: .long x-a
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:3: Error: Can't emit reloc {- e0-seg symbol "a"} @ file address 0.
absent a.o

### a relocation cannot name a symbol left out of the table
# Undefined local labels and sums of undefined symbols have no entry in the
# symbol table; the run fails and leaves no object.
file a.s
| .long .Lfoo
| .long 1f
| .long 2$
| .long x+y
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: undefined local symbol ".Lfoo"
| a.s:2: Error: undefined local symbol "1:"
| a.s:3: Error: undefined local symbol "2$"
| a.s:4: Error: expression too complex for a relocation
absent a.o

### a branch to a label minus a later absolute symbol is complete in place
# a is absolute only once the branches are folded. bra.w: x at 4, counted
# from the displacement at 2: 4-2-2 = 0. bsr.l: x at 6, from 2: 6-2-2 = 2.
# Nothing is left for a relocation.
file a.s
| bra.w x-a
| x: nop
| a = 2
file b.s
| bsr.l x-a
| x: nop
| a = 2
$ ozm -m68020 -o a.o a.s
$ ozdump -t -s -r a.o
stdout
| section 1 contents (.text)
|   00000000  60 00 00 00 4e 71
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| relocations: none
$ ozm -m68020 -o b.o b.s
$ ozdump -t -s -r b.o
stdout
| section 1 contents (.text)
|   00000000  61 ff 00 00 00 02 4e 71
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| relocations: none
