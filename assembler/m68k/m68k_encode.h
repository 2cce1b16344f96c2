// Operand placement for the 680x0 instruction assembler: turning the
// operands of the chosen variant into instruction words, extension words,
// fixup requests and frag requests.
#pragma once

#include <cstdint>

#include "assembler/m68k/m68k_insn.h"

// Range codes of get_number: the range a constant must lie in, else a
// warning and a default.
enum : int {
  range_none = 0,      // nothing checked; a big value is returned as it is
  range_quick = 10,    // 1..8 (default 1)
  range_3bits = 20,    // 0..7
  range_4bits = 30,    // 0..15
  range_bitfield = 40, // 0..32
  range_7bits = 50,    // 0..127
  range_kfactor = 55,  // -64..63
  range_byte = 60,     // -128..127
  range_12bits = 70,   // 0..4095
  range_any = 80,      // nothing checked; a floating-point value becomes its single-precision bits
};

// The value of a sized expression for an operand, with the range check of
// `range_code` and the size-suffix warnings. Known-bad values are replaced
// (the expression becomes that constant) with a warning. `big` is the big
// value parsed with the operand.
std::int32_t get_number(sized_expression& se, int range_code, const big_snapshot& big);

// The floating-point value of a snapshot, with storage for its digits.
struct snapshot_float {
  float_storage<float_accumulator_precision> storage;
  explicit snapshot_float(const big_snapshot& big);
};
// Records the big value an operand's displacement holds right after its
// parse (nothing when it is not big, the usual case, tested inline).
void record_big(big_snapshot& out);
inline void snapshot_big(const operand& op, big_snapshot& out) {
  if (op.disp.exp.op == expr_kind::big || op.outer_disp.exp.op == expr_kind::big) record_big(out);
}

// Appends a word to the instruction (an error once the words are full).
void add_word(instruction& insn, std::uint16_t w);
// Inserts a word right after the fixed opcode words; the later words, and
// the requests that refer to them, move up.
void insert_word(instruction& insn, std::uint16_t w);
// A fixup request for the value of `se` at the next word (byte 'b': its low
// byte; 'B': the low byte of the last word).
void note_fixup_request(instruction& insn, char width, const sized_expression& se, bool pcrel,
                        std::int32_t pcrel_adjust);
// A frag request at the current word position.
void note_frag_request(instruction& insn, symbol* sym, std::int32_t offset, unsigned relax_state);

// ORs a number into its field of the opcode words by placement letter.
void install_operand(instruction& insn, char placement, std::int32_t value);

// Encodes operand `index` of the chosen variant by its kind and placement.
void encode_operand(instruction& insn, int index, char kind, char placement);

// True on the 68000 and 68010 (no 32-bit displacements, scale factors or
// full-format extension words).
bool early_processor();
