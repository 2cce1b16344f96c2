// The 680x0 operand parser: the splitter that finds where each operand of a
// statement ends, and the parse of one operand's text (Motorola and MIT
// syntax, register lists) into an operand record.
#pragma once

#include <cstdint>

#include "assembler/core/expr.h"
#include "assembler/m68k/registers.h"

// A value as written in an operand, with the size of its suffix.
struct sized_expression {
  // 0 none, 1 ".b" ".s" ":b" ":s", 2 ".w" ":w", 3 ".l" ":l" (either case).
  std::int32_t size = 0;
  expression exp;
};

enum operand_mode : std::int32_t {
  mode_none = 0,             // not parsed (yet)
  mode_immediate = 1,        // #expr, &expr
  mode_absolute = 2,         // a bare expression
  mode_data_reg = 3,         // dn
  mode_addr_reg = 4,         // an
  mode_fp_reg = 5,           // fpn
  mode_control_reg = 6,      // any other register usable alone
  mode_addr_indirect = 7,    // (an), an@
  mode_postinc = 8,          // (an)+, an@+
  mode_predec = 9,           // -(an), an@-
  mode_disp = 10,            // d(an), (d,an), (pc), d(pc), an@(d)
  mode_index = 11,           // with an index register or a suppressed base
  mode_mem_postindexed = 12, // ([bd,an],xn,od), an@(bd)@(od,xn)
  mode_mem_preindexed = 13,  // ([bd,an,xn],od), an@(bd,xn)@(od)
  mode_reg_list = 14,        // d0-d3/a0/fp2
};

// One parsed operand. A value-initialised record is the cleared record of
// the instruction assembler; a parse first sets it to the parse defaults
// (operand_reset).
struct operand {
  operand_mode mode = mode_none;
  // The register of a register operand, the address register of (an),
  // (an)+ and -(an), or the base of displacement, index and memory-indirect
  // operands (pc, zpc, za0..za7 included; 0 for none).
  std::int32_t reg = 0;
  // Register list: bit n for register number n + 1 (d0..d7 bits 0..7, a0..a7
  // bits 8..15, fp0..fp7 bits 16..23), fpiar, fpsr, fpcr bits 24, 25, 26.
  std::uint32_t mask = 0;
  std::int32_t index_reg = 0;    // reg_zd0 after a parse when there is no index
  std::int32_t index_size = 0;   // 0 not given, 2 word, 3 long
  std::int32_t index_scale = 0;  // 1, 2, 4 or 8 after a parse
  // The message of the failure found for this operand (a later message of
  // the parser replaces an earlier one), or null. (After the six 32-bit
  // fields: no padding before it.)
  const char* error = nullptr;
  sized_expression disp;        // base displacement, immediate value, address
  sized_expression outer_disp;  // outer displacement of the memory-indirect modes
};

// The parse defaults: everything cleared, then no index (zd0, scale 1) and
// both displacements absent.
void operand_reset(operand& op);
// The parse defaults in a record that is already cleared (equal to
// operand{}): only the fields whose defaults are not those of a cleared
// record are written. Equal to operand_reset on such a record.
void operand_defaults_over_cleared(operand& op);

// Parses the operand that begins at `text` (the operand field of a
// statement, NUL-terminated and writable: bytes are replaced for a while
// and restored) into `op`. The operand ends at ",", "{" or "}", or at ":"
// followed by one of "aAdD#&fF%(@", outside parentheses (and, in MRI mode,
// outside single quotes). Returns where the next operand begins: past the
// ",", "{" or ":" that ended this one, and past "}" and a character that
// follows it. When the operand is followed by a separator but nothing after
// it, the error "Missing operand" is reported for the statement. On failure
// (`op.error` set to "Missing )" or "Extra )", or the parse failed) returns
// where scanning stopped.
char* operand_split(char* text, operand& op);
// The same for a record that is cleared (equal to operand{}), as the
// instruction assembler's records are when their operand is reached: it is
// not cleared a second time, only given the parse defaults that differ.
char* operand_split_cleared(char* text, operand& op);
// The same through the scan and the grammar's tables alone, without the
// fast paths (for comparing the two).
char* operand_split_full(char* text, operand& op);

// Parses one NUL-terminated, writable operand text into `op` (reset first).
// Returns 0 on success (op.error may still carry a message of the lexer or
// of an action, which rejects the statement), 1 when the text is not an
// operand ("parse error"), 2 when the parser's stack overflowed ("parser
// stack overflow").
int operand_parse(char* text, operand& op);
// The same through the grammar's tables alone, without the fast path for
// the common forms (for comparing the two).
int operand_parse_full(char* text, operand& op);

// Stores `message` as the error of the operand being parsed (replacing an
// earlier one). Outside a parse it does nothing.
void operand_error(const char* message);
