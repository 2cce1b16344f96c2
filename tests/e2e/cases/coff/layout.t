# Object layout: section headers, addresses, padding, contents and flags.
# Offsets: the file header is 20 bytes and each section header 40, so with
# three sections the first contents start at 140; a symbol entry and each
# auxiliary entry are 18 bytes.

### empty source: three empty sections and eight symbol entries
file a.s noeol
|
$ ozm -o a.o a.s
$ ozdump -t a.o
stdout
| file header
|   magic: 0x0150
|   section count: 3
|   symbol table offset: 140
|   symbol count: 8
|   optional header size: 0
|   flags: 0x0204
| section 1 header
|   name: .text
|   physical address: 0x00000000
|   virtual address: 0x00000000
|   size: 0
|   contents offset: 0
|   relocations offset: 0
|   line numbers offset: 0
|   relocation count: 0
|   line number count: 0
|   flags: 0x00000020
| section 2 header
|   name: .data
|   physical address: 0x00000000
|   virtual address: 0x00000000
|   size: 0
|   contents offset: 0
|   relocations offset: 0
|   line numbers offset: 0
|   relocation count: 0
|   line number count: 0
|   flags: 0x00000040
| section 3 header
|   name: .bss
|   physical address: 0x00000000
|   virtual address: 0x00000000
|   size: 0
|   contents offset: 0
|   relocations offset: 0
|   line numbers offset: 0
|   relocation count: 0
|   line number count: 0
|   flags: 0x00000082
| section 1 contents (.text)
|   none
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| relocations: none
| line numbers: none
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [3] aux section length: 0, relocations: 0, line numbers: 0
|   [4] name: .data, value: 0x00000000, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [5] aux section length: 0, relocations: 0, line numbers: 0
|   [6] name: .bss, value: 0x00000000, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [7] aux section length: 0, relocations: 0, line numbers: 0
| string table: none

### a 3-byte .text is padded to 4 and .data starts right after it
file a.s
| .byte 1,2,3
| .data
| d: .long 5
$ ozm -o a.o a.s
$ ozdump -t -s -y a.o
stdout
| section 1 contents (.text)
|   00000000  01 02 03 00
| section 2 contents (.data)
|   00000000  00 00 00 05
| section 3 contents (.bss)
|   none
| symbols
|   [0] name: .file, value: 0x00000000, section: -2 (debug), type: 0x0000, class: 103 (file), aux: 1
|   [1] aux file name: fake
|   [2] name: d, value: 0x00000004, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 0
|   [3] name: .text, value: 0x00000000, section: 1 (.text), type: 0x0000, class: 3 (static), aux: 1
|   [4] aux section length: 4, relocations: 0, line numbers: 0
|   [5] name: .data, value: 0x00000004, section: 2 (.data), type: 0x0000, class: 3 (static), aux: 1
|   [6] aux section length: 4, relocations: 0, line numbers: 0
|   [7] name: .bss, value: 0x00000008, section: 3 (.bss), type: 0x0000, class: 3 (static), aux: 1
|   [8] aux section length: 0, relocations: 0, line numbers: 0

### .bss with a byte in it has a size but no contents in the file
file a.s
| .bss
| .byte 7
$ ozm -o a.o a.s
$ ozdump -t -h a.o
stdout contains
|   symbol table offset: 140
stdout contains
| section 3 header
|   name: .bss
|   physical address: 0x00000000
|   virtual address: 0x00000000
|   size: 2
|   contents offset: 0

### section flags follow the section name
# .lit gets exactly 0x8020 whatever the directive gave it (w: 0x40), .init
# 0x20, .comment 0x200. Sizes 2, 2 and 4 (v, 1, NUL, padding); six headers
# put the contents at 20 + 6 * 40 = 260.
file a.s
| .section .lit,"w"
| .byte 1
| .section .init
| .byte 2
| .ident "v1"
$ ozm -o a.o a.s
$ ozdump -t -h -s a.o
stdout contains
| section 4 header
|   name: .lit
|   physical address: 0x00000000
|   virtual address: 0x00000000
|   size: 2
|   contents offset: 260
|   relocations offset: 0
|   line numbers offset: 0
|   relocation count: 0
|   line number count: 0
|   flags: 0x00008020
| section 5 header
|   name: .init
|   physical address: 0x00000002
|   virtual address: 0x00000002
|   size: 2
|   contents offset: 262
|   relocations offset: 0
|   line numbers offset: 0
|   relocation count: 0
|   line number count: 0
|   flags: 0x00000020
| section 6 header
|   name: .comment
|   physical address: 0x00000004
|   virtual address: 0x00000004
|   size: 4
|   contents offset: 264
|   relocations offset: 0
|   line numbers offset: 0
|   relocation count: 0
|   line number count: 0
|   flags: 0x00000200
stdout contains
| section 6 contents (.comment)
|   00000000  76 31 00 00

### a line-number entry clears the no-line-numbers flag
file a.s
| .byte 1
| .ln 3
| .byte 2
$ ozm -o a.o a.s
$ ozdump -t -h -l a.o
stdout contains
|   optional header size: 0
|   flags: 0x0200
stdout contains
|   relocation count: 0
|   line number count: 1
|   flags: 0x00000020
stdout contains
| section 1 line numbers (.text)
|   [0] address: 0x00000001, line: 3

### stab section header: entry count and string-section size
# 12-byte header entry plus five entries: count 5 at byte 6; .stabstr holds
# 7 bytes, padded to 8: size 8 at byte 8.
file a.s
| .section .stabstr
| .byte 0,1,2,3,4,5,6
| .section .stab
| .long 0,0,0
| .long 1,2,3
| .long 1,2,3
| .long 1,2,3
| .long 1,2,3
| .long 1,2,3
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 5 contents (.stab)
|   00000000  00 00 00 00 00 00 00 05 00 00 00 08 00 00 00 01
|   00000010  00 00 00 02 00 00 00 03 00 00 00 01 00 00 00 02
|   00000020  00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 03
|   00000030  00 00 00 01 00 00 00 02 00 00 00 03 00 00 00 01
|   00000040  00 00 00 02 00 00 00 03
