# Malformed stab directives: the statement is dropped and nothing is
# emitted; no stab section is created.

### missing commas warn and emit nothing
file a.s
| .stabs "x" 100,0,0,0
| .stabn 68 0,1,2
| .stabn 68,0,1 2
| .stabd 68,0 5
$ ozm -o a.o a.s
stderr
| a.s: Assembler messages:
| a.s:1: Warning: .stabs: Missing comma
| a.s:2: Warning: .stabn: Missing comma
| a.s:3: Warning: .stabn: Missing comma
| a.s:4: Warning: .stabd: Missing comma
$ ozdump -t -s a.o
stdout
| section 1 contents (.text)
|   none
| section 2 contents (.data)
|   none
| section 3 contents (.bss)
|   none

### .stabs without its string
file a.s
| .stabs 100,0,0,0
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Warning: Missing string
| a.s:1: Error: Rest of line ignored. First ignored character is `1'.

### .xstabs without the comma after the section name is an error
file a.s
| .xstabs ".stabx" "s",100,0,0,0
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: comma missing in .xstabs
absent a.o

### an extra operand after the value is left for the end-of-statement check
file a.s
| .stabn 1,2,3,4,5
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: Rest of line ignored. First ignored character is `,'.

### a string section whose cut name is the stab section's own
# ".stabfoostr" and ".stabfoo" agree on their first 8 characters.
file a.s
| .xstabs ".stabfoo","s",100,0,0,0
$ ozm -o a.o a.s
status 1
stderr
| a.s: Assembler messages:
| a.s:1: Error: stab string section ".stabfoostr" is the stab section itself
