# Stab entries: 12 bytes each (string offset, type, other, descriptor,
# value), big-endian, after a header entry that names the source file and,
# in the object, counts the entries and gives the string section's size.
# Sections 4 and 5 are .stab and .stabstr, created in that order; every
# section is padded to an even size.

### the first .stabs: header, string section, relocated value
# .stabstr: NUL, "a.s" at 1, "hello" at 5: 11 bytes, padded to 12. The
# header's descriptor is 1 (one entry after it) and its value 12. The value
# of lab (text address 1) is a 32-bit field relocated against .text (symbol
# 3: fake 0-1, lab 2); .stab starts at 2 (after 2 bytes of .text), so the
# field at offset 20 has the address 22.
file a.s
| .byte 1
| lab: .byte 2
| .stabs "hello",100,0,0,lab
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout
| section 1 contents (.text)
|   00000000  01 02
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| section 4 contents (.stab)
|   00000000  00 00 00 01 00 00 00 01 00 00 00 0c 00 00 00 05
|   00000010  64 00 00 00 00 00 00 01
| section 5 contents (.stabstr)
|   00000000  00 61 2e 73 00 68 65 6c 6c 6f 00 00
| section 4 relocations (.stab)
|   [0] address: 0x00000016, symbol: 3 (.text), type: 17 (32)

### .stabn, .stabd, an empty string, a string given twice; five entries
# .text: 1, 2 (here at 2), 3, padded to 4, so .stab starts at 4. .stabd
# stores its own address, 3. The empty string is offset 0 and adds nothing;
# "dup" is stored twice (5 and 9). .stabstr holds 13 bytes, padded to 14.
# The relocated fields are at .stab offsets 20 and 32: addresses 24 and 36.
file a.s
| .byte 1, 2
| .stabn 68,0,12,here
| here: .byte 3
| .stabd 68,0,5
| .stabs "",100,0,0,0
| .stabs "dup",128,1,2,3
| .stabs "dup",128,1,2,3
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout contains
| section 4 contents (.stab)
|   00000000  00 00 00 01 00 00 00 05 00 00 00 0e 00 00 00 00
|   00000010  44 00 00 0c 00 00 00 02 00 00 00 00 44 00 00 05
|   00000020  00 00 00 03 00 00 00 00 64 00 00 00 00 00 00 00
|   00000030  00 00 00 05 80 01 00 02 00 00 00 03 00 00 00 09
|   00000040  80 01 00 02 00 00 00 03
| section 5 contents (.stabstr)
|   00000000  00 61 2e 73 00 64 75 70 00 64 75 70 00 00
| section 4 relocations (.stab)
|   [0] address: 0x00000018, symbol: 3 (.text), type: 17 (32)
|   [1] address: 0x00000024, symbol: 3 (.text), type: 17 (32)

### a stab in .data leaves .data current; .stabd there points into .data
# .data: 07 08; the .stabd address is data address 1 (.text is empty), a
# field relocated against .data (symbol 4) at .stab address 2 + 20.
# .stabstr: NUL and "a.s": 5 bytes, padded to 6.
file a.s
| .data
| .byte 7
| .stabd 68,0,1
| .byte 8
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout
| section 1 contents (.text)
|   none
| section 2 contents (.data)
|   00000000  07 08
| section 3 contents (.bss)
|   none
| section 4 contents (.stab)
|   00000000  00 00 00 01 00 00 00 01 00 00 00 06 00 00 00 00
|   00000010  44 00 00 01 00 00 00 01
| section 5 contents (.stabstr)
|   00000000  00 61 2e 73 00 00
| section 4 relocations (.stab)
|   [0] address: 0x00000016, symbol: 4 (.data), type: 17 (32)

### "." in the value is the location of the directive
# The value is text address 1, relocated against .text (symbol 2: fake 0-1),
# as for a label there.
file a.s
| .byte 1
| .stabn 68,0,1,.
$ ozm -o a.o a.s
$ ozdump -t -s -r a.o
stdout contains
| section 4 contents (.stab)
|   00000000  00 00 00 01 00 00 00 01 00 00 00 06 00 00 00 00
|   00000010  44 00 00 01 00 00 00 01
stdout contains
| section 4 relocations (.stab)
|   [0] address: 0x00000016, symbol: 2 (.text), type: 17 (32)

### the header names the logical source file set by .file
# .stabstr: NUL, "x.c" at 1, "a" at 5: 7 bytes, padded to 8.
file a.s
| .file "x.c"
| .stabs "a",100,0,0,0
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 4 contents (.stab)
|   00000000  00 00 00 01 00 00 00 01 00 00 00 08 00 00 00 05
|   00000010  64 00 00 00 00 00 00 00
| section 5 contents (.stabstr)
|   00000000  00 78 2e 63 00 61 00 00

### .xstabs names its own stab section; the string section adds "str"
# .dbg gets its own header and strings in .dbgstr, apart from .stab and
# .stabstr; the second .xstabs for .dbg goes on in the same sections. The
# object writer fills in the header of every section that holds stabs: 2
# stabs and 10 string bytes for .dbg.
file a.s
| .xstabs ".dbg","s",100,0,0,0
| .stabs "t",100,0,0,0
| .xstabs ".dbg","u",100,0,0,0
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout
| section 1 contents (.text)
|   none
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none
| section 4 contents (.dbg)
|   00000000  00 00 00 01 00 00 00 02 00 00 00 0a 00 00 00 05
|   00000010  64 00 00 00 00 00 00 00 00 00 00 07 64 00 00 00
|   00000020  00 00 00 00
| section 5 contents (.dbgstr)
|   00000000  00 61 2e 73 00 73 00 75 00 00
| section 6 contents (.stab)
|   00000000  00 00 00 01 00 00 00 01 00 00 00 08 00 00 00 05
|   00000010  64 00 00 00 00 00 00 00
| section 7 contents (.stabstr)
|   00000000  00 61 2e 73 00 74 00 00

### .xstabs naming ".stab" continues the entries of .stabs
# .stabstr: NUL, "a.s" at 1, "p" at 5, "q" at 7: 9 bytes, padded to 10.
file a.s
| .stabs "p",100,0,0,0
| .xstabs ".stab","q",100,0,0,0
$ ozm -o a.o a.s
$ ozdump -t -s a.o
stdout contains
| section 4 contents (.stab)
|   00000000  00 00 00 01 00 00 00 02 00 00 00 0a 00 00 00 05
|   00000010  64 00 00 00 00 00 00 00 00 00 00 07 64 00 00 00
|   00000020  00 00 00 00
| section 5 contents (.stabstr)
|   00000000  00 61 2e 73 00 70 00 71 00 00

### the string section of an .xstabs section is not taken for a stab section
# ".stabx" gets the header entry (1 stab, 8 string bytes: NUL, "x.s", NUL,
# "s", NUL and the pad byte) and its entry; ".stabxst" keeps its strings.
file x.s
| .xstabs ".stabx","s",1,0,0,0
$ ozm -o x.o x.s
$ ozdump -t -s x.o
stdout contains
| section 4 contents (.stabx)
|   00000000  00 00 00 01 00 00 00 01 00 00 00 08 00 00 00 05
|   00000010  01 00 00 00 00 00 00 00
| section 5 contents (.stabxst)
|   00000000  00 78 2e 73 00 73 00 00

### a stab section written by hand without its header entry in one piece
# Sections named .stab... get their header entry's count (at 6) and string
# size (at 8) filled in. One shorter than the 12 bytes of the entry, and one
# whose first 12 bytes lie in pieces (a byte, then alignment, then longs),
# are left as written; .stabstR (7 bytes, padded to an even size) is a stab
# section by its name, not a string section.
file short.s
| .section .stab
| .byte 1
file odd.s
| .section .stabstR
| .byte 0,1,2,3,4,5,6
file pieces.s
| .section .stab
| .byte 1
| .balign 4
| .long 0x11111111,0x22222222,0x33333333
$ ozm -o short.o short.s
$ ozdump -t -s short.o
stdout contains
| section 4 contents (.stab)
|   00000000  01 00
$ ozm -o odd.o odd.s
$ ozdump -t -s odd.o
stdout contains
| section 4 contents (.stabstR)
|   00000000  00 01 02 03 04 05 06 00
$ ozm -o pieces.o pieces.s
$ ozdump -t -s pieces.o
stdout contains
| section 4 contents (.stab)
|   00000000  01 00 00 00 11 11 11 11 22 22 22 22 33 33 33 33
