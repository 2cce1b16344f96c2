// The m68k instruction assembler's entry points for the rest of the
// assembler, the target settings it reads, and the small hooks of the core.
#pragma once

#include <cstdint>

struct expression;
struct symbol;
enum segment : unsigned;

// Start of the assembly pass (after the options): MRI defaults, the opcode
// hash, the register symbols, the relaxation table and the object writer's
// target operations, and the instruction assembler joined to the statement
// reader.
void md_begin();
// Assembles one instruction statement (mnemonic, blank, operands; blanks
// already compressed) into the current frag, or reports one error.
void md_assemble(char* statement);

// Settings read by the instruction assembler. The MRI directives change
// them during assembly; md_begin sets the MRI defaults.
extern bool quick_optimize;           // quick forms for small constants (MRI "quick")
extern bool mri_abspcadd;             // d(pc) with a constant d is an absolute address
extern bool long_disp_default;        // unsized symbolic full-format displacements are long (MRI "rel32")
extern std::int32_t default_fpu_id;   // coprocessor register of floating-point instructions (cop1)

// The target defines no symbols on demand: always null.
symbol* md_undefined_symbol(const char* name);
// Section sizes are not rounded: the size unchanged.
std::int32_t md_section_align(segment seg, std::int32_t size);
// The expression parser's operand hook: nothing to do.
void md_operand(expression& e);
