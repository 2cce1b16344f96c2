#include "assembler/target/m68k.h"

#include "assembler/core/messages.h"
#include "assembler/core/statements.h"
#include "assembler/object/coff_writer.h"
#include "assembler/target/m68k_fixups.h"

void md_begin() {
  coff_writer_set_target(m68k_writer_target());
  statements_set_instruction_assembler(md_assemble);
}

// The instruction encoder joins here; until then every instruction statement
// is refused with a clear message.
void md_assemble(char* statement) { report_error("instructions are not assembled yet: `%s'", statement); }
