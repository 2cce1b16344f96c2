// Prints the rows of the opcode table for the disassembler's round-trip
// test, one per line, tab-separated: mnemonic, bits and mask (8 hexadecimal
// digits each), descriptor, processor mask (hexadecimal).
#include <cstdio>

#include "assembler/m68k/opcodes.h"

int main() {
  for (const opcode_entry& row : opcode_table())
    std::printf("%s\t%08x\t%08x\t%s\t%x\n", row.mnemonic, row.opcode_bits, row.opcode_mask, row.operand_spec,
                row.cpu_mask);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
