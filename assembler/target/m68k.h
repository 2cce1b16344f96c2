// The m68k instruction assembler's entry points for the rest of the
// assembler.
#pragma once

// Start of the assembly pass: the opcode hash, the register symbols, and the
// instruction assembler joined to the statement reader.
void md_begin();
// Assembles one instruction statement (mnemonic, blank, operands).
void md_assemble(char* statement);
