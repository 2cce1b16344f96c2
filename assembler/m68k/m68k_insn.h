// The instruction record of the 680x0 instruction assembler: the words of
// one instruction being encoded, its operands, and the fixup and frag
// requests for values that are not known yet; and the matcher that fills it
// from a statement (m68k_ip).
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/core/expr.h"
#include "assembler/m68k/floats.h"
#include "assembler/m68k/operands.h"

struct symbol;

// Limits of one instruction.
inline constexpr int max_operands = 6;
inline constexpr int max_words = 11;
inline constexpr int max_reloc_requests = 5;
inline constexpr int max_frag_requests = 4;

// A variable-length tail that relaxation settles: where in the words it
// begins, what it aims at, and its first relaxation state.
struct frag_request {
  std::int32_t word_position = 0;
  symbol* sym = nullptr;
  std::int32_t offset = 0;
  unsigned relax_state = 0;
};

// A field to be patched once its value is known.
struct reloc_request {
  std::int32_t byte_offset = 0;  // from the first byte of the instruction
  expression exp;
  char width_letter = 0;  // 'b', 'B' 1 byte; 'w', 'W' 2; 'l' 4; '3' the low byte of word 1
  bool pcrel = false;
  std::int32_t pcrel_adjust = 0;
};

// A big value (integer of more than 32 bits, or floating-point number) as
// it stood when its operand was parsed: the shared big-number buffer and
// floating-point accumulator are overwritten by the next expression.
struct big_snapshot {
  bool present = false;
  std::uint16_t digits[big_digit_count] = {};
  // The floating-point value: digits from the lowest up, with one spare
  // below so that a zero's leader has a place to point to.
  float_digit float_digits[float_accumulator_precision + 1] = {};
  int float_precision = 0;  // digits in use
  int float_leader = -1;    // index of the leading digit above the spare, -1: zero
  long float_exponent = 0;
  char float_sign = '+';
};

struct instruction {
  const char* error = nullptr;
  const char* operand_spec = nullptr;
  int operand_count = 0;
  std::int16_t word_count = 0;  // fixed words of the chosen variant (insert_word's place)
  std::int32_t word_total = 0;
  std::uint16_t words[max_words] = {};
  operand operands[max_operands] = {};
  big_snapshot bigs[max_operands] = {};
  std::int32_t frag_request_count = 0;
  frag_request frag_requests[max_frag_requests] = {};
  std::int32_t reloc_request_count = 0;
  reloc_request reloc_requests[max_reloc_requests] = {};
  // Operand records (and their big snapshots) m68k_ip may have written:
  // those instruction_reset clears.
  int operands_touched = 0;
  // The error of the first operand (in operand order) that failed its
  // encoding, noted as the operands are encoded; the operand keeps it too.
  const char* operand_error = nullptr;
};

// Makes a record that m68k_ip has filled equal to a cleared one again,
// touching only what it can have written: the requests past their counts are
// never read, and a big snapshot is either cleared or present.
void instruction_reset(instruction& insn);

// Splits the mnemonic off `statement`, looks it up, parses the operands,
// chooses the first variant that fits on the selected processor and encodes
// it into `insn` (which the caller has cleared). A directive written in the
// mnemonic column is run instead, leaving `insn` empty. Failures are left in
// insn.error or in an operand's error.
void m68k_ip(instruction& insn, char* statement);

// Whether operand `op` fits one kind letter and placement of a variant's
// descriptor, written with `mnemonic` (as in the statement, with its dot).
// The register-list kinds turn registers and constant addresses into lists
// in `op`, which the later variants see.
bool operand_fits(operand& op, char kind, char placement, std::string_view mnemonic);
