# The target's options: processor names and their errors.

### an unknown processor name is refused
$ ozm -mfoo
status 1
stderr
| Assembler messages:
| Error: unrecognized architecture name `foo'

### -A with an unknown name drops a leading m only
$ ozm -Amfoo
status 1
stderr
| Assembler messages:
| Error: unrecognized architecture name `foo'

### the c of c6... is dropped before lookup
$ ozm -mc68k0
status 1
stderr
| Assembler messages:
| Error: unrecognized architecture name `68k0'

### -mno- only knows the coprocessors
$ ozm -mno-68020
status 1
stderr
| Assembler messages:
| Error: unrecognized option `no-68020'

### 68881 and no-68881 in that order conflict
$ ozm -m68881 -mno-68881
status 1
stderr
| Assembler messages:
| Error: options for 68881 and no-68881 both given

### 68851 and no-68851 conflict; -mno-mc68851 is -mno-68851
$ ozm -m68851 -mno-mc68851
status 1
stderr
| Assembler messages:
| Error: options for 68851 and no-68851 both given

### the 68040 with the 68851 warns
$ ozm -m68040 -m68851 -Z
status 1
stderr
| Assembler messages:
| Warning: 68040 and 68851 specified; mmu instructions may assemble incorrectly
