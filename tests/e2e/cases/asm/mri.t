# MRI mode (-M): first-column labels, EQU and SET, the operand field that
# ends at the first blank, byte data that leaves the next statement aligned,
# apostrophe strings in values, COMMON blocks, SECTION and INCLUDE.
# Expected bytes are worked out from the rules; NOP is 4e 71.

### EQU and SET take a comment after the value
file a.s
| X EQU 3 three
| Y: SET X+1 four
|  dc.l X,Y
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 03 00 00 00 04

### strings in values: left-aligned, split over several values when long
# 'abc' as bytes is three values, so the NOP after it is aligned; 'abc' in
# words is 'ab' and 'c' with a zero byte; 'abcde' in words is ab, cd, e0.
file a.s
|  dc.b 'abc'
|  nop
|  dc.w 'abc'
|  dc.l 'a'
|  dc.b 'it''s'
|  dc.w 'abcde'
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  61 62 63 00 4e 71 61 62 63 00 61 00 00 00 69 74
|   00000010  27 73 61 62 63 64 65 00

### EBCDIC strings are refused
file a.s
|  dc.b E'x'
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: EBCDIC constants are not supported
absent a.o

### a string left open ends with its statement
# Without scrubbing nothing closes the string at the end of the line: the
# second value is "b" and the next line is a statement of its own.
file a.s
|  dc.b 'ab
|  dc.b 3
$ ozm -M -f -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  61 62 03 00

### strings in 8- and 16-byte values keep all their characters
file a.s
|  quad 'ab'
|  octa 'abcdefghijklmnopq'
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  61 62 00 00 00 00 00 00 61 62 63 64 65 66 67 68
|   00000010  69 6a 6b 6c 6d 6e 6f 70 71 00 00 00 00 00 00 00
|   00000020  00 00 00 00 00 00 00 00

### an empty operand field stores no value
file a.s
|  dc.b ; nothing here
|  dc.b 1
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00

### storage: sizes, repeated bytes, the comment field, a silent zero count
file a.s
|  ds.w 2 two words
|  dcb.w 3,$1234 six bytes
|  ds.b 0
|  ds.l 3
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  00 00 00 00 34 34 34 34 34 34 00 00 00 00 00 00
|   00000010  00 00 00 00 00 00

### byte data and byte storage stay packed; other statements align first
# 01 at 0, ds.b at 1, 02 at 2, the word at 4; 04 at 6, comline at 7-8, the
# word at 10.
file a.s
|  dc.b 1
|  ds.b 1
|  dc.b 2
|  dc.w 3
|  dc.b 4
|  comline 2
|  dc.w 5
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00 02 00 00 03 04 00 00 00 00 05

### a first-column label names the aligned position, not the padding
file a.s
|  dc.b 1
| HERE nop
|  dc.l HERE
$ ozm -M -o a.o a.s
$ ozdump -t -s -y a.o
stdout contains
|   00000000  01 00 4e 71 00 00 00 02
stdout contains
|   [2] name: HERE, value: 0x00000002, section: 1 (.text), type: 0x0000, class: 6 (label), aux: 0

### a directive's error ignores its own statement only
file a.s
| X dc.b 1
|  comm buf
|  err
|  common X
|  err
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: Expected comma after symbol-name: rest of line ignored.
| a.s:3: Error: .err encountered
| a.s:4: Error: attempt to re-define symbol `X'
| a.s:5: Error: .err encountered

### the type fields of COMMON and SECTION end with the statement
file a.s
|  common blk,4,
|  err
|  section 9,2,D,
|  err
|  section 8,2,
|  err
$ ozm -M -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:2: Error: .err encountered
| a.s:4: Error: .err encountered
| a.s:5: Error: unrecognized section type
| a.s:6: Error: .err encountered

### SECTION with an alignment and type D
file a.s
|  section 9,2,D
|  dc.b 1
$ ozm -M -o a.o a.s
$ ozdump -t -h a.o
stdout contains
| section 4 header
|   name: 9
stdout contains
|   flags: 0x00000040

### a COMMON block: its size from the storage after it, labels as offsets
# BLK (the statement's label) is blk + 0, A blk + 0, B blk + 8; blk is an
# external of size 9 and the labels leave the symbol table.
file a.s
|  dc.w 1
| BLK common blk
| A ds.l 2
| B ds.b 1
|  section code
|  dc.l B
|  dc.l BLK
$ ozm -M -o a.o a.s
$ ozdump -t -h -s -r -y a.o
stdout contains
|   symbol count: 11
stdout contains
| section 4 contents (code)
|   00000000  00 00 00 08 00 00 00 00
| section 4 relocations (code)
|   [0] address: 0x00000002, symbol: 10 (blk), type: 17 (32)
|   [1] address: 0x00000006, symbol: 10 (blk), type: 17 (32)
stdout contains
|   [10] name: blk, value: 0x00000009, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### XDEF with a comma at the end of its field
file a.s
|  xdef a,
|  xdef b,c comment
$ ozm -M -o a.o a.s
$ ozdump -t -h -y a.o
stdout contains
|   symbol count: 11
stdout contains
|   [8] name: a, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
|   [9] name: b, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0
|   [10] name: c, value: 0x00000000, section: 0 (undefined), type: 0x0000, class: 2 (external), aux: 0

### INCLUDE takes the name up to the first blank
# The pending byte alignment after the first dc.b is done before INCLUDE.
file x.s
|  dc.b 2
file a.s
|  dc.b 1
|  include x.s and a comment
|  dc.b 3
$ ozm -M -o a.o a.s
$ ozdump -t -s a.o
stdout contains
|   00000000  01 00 02 03

### END with a start address warns and ends the file
file a.s
|  dc.w 1
|  end start
|  dc.w 2
$ ozm -M -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:2: Warning: start address not supported
$ ozdump -t -s a.o
stdout contains
| section 1 contents (.text)
|   00000000  00 01
