// Operand placement for the 680x0 instruction assembler: turning the
// operands of the chosen variant into instruction words, extension words,
// fixup requests and frag requests.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/m68k/m68k_insn.h"
#include "assembler/m68k/registers.h"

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

// Whether a constant lies in the range of `range_code` (codes without a
// range take every value).
constexpr bool in_number_range(std::int32_t v, int range_code) {
  const auto u = static_cast<std::uint32_t>(v);
  switch (range_code) {
    case range_quick: return v >= 1 && v <= 8;
    case range_3bits: return u <= 7;
    case range_4bits: return u <= 15;
    case range_bitfield: return u <= 32;
    case range_7bits: return u <= 127;
    case range_kfactor: return v >= -64 && v <= 63;
    case range_byte: return v >= -128 && v <= 127;
    case range_12bits: return u <= 4095;
    default: return true;
  }
}

// The value of a sized expression for an operand, with the range check of
// `range_code` and the size-suffix warnings. Known-bad values are replaced
// (the expression becomes that constant) with a warning. `big` is the big
// value parsed with the operand.
std::int32_t get_number_checked(sized_expression& se, int range_code, const big_snapshot& big);
// The same, with the usual cases tested inline: without a byte or word size
// (whose checks may warn), a constant in its range, or a symbolic value of
// a range code that takes any (only the ranged codes refuse one), is its
// number, unchanged and without a message, exactly as get_number_checked
// returns it. Absent and big values, and everything else, go the full way.
inline std::int32_t get_number(sized_expression& se, int range_code, const big_snapshot& big) {
  const expression& e = se.exp;
  if (se.size != 1 && se.size != 2) {
    if (e.op == expr_kind::constant) {
      if (in_number_range(e.number, range_code)) return e.number;
    } else if (e.op != expr_kind::absent && e.op != expr_kind::big &&
               (range_code < range_quick || range_code > range_12bits)) {
      return e.number;
    }
  }
  return get_number_checked(se, range_code, big);
}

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

// The register operands of most instructions, encoded inline exactly as
// encode_operand encodes them: a data or address register, (An), (An)+ or
// -(An) in a general effective address of word 0 (bits 0..5, or a move's
// destination at bits 6..11), and the register kinds whose field is bits
// 0..7 or 9..11 of word 0. Returns false, having changed nothing, for every
// other operand, kind or placement.
namespace register_encoding {
enum kind_class : unsigned char {
  other,
  effective_address,
  address_field,
  data_field,
  immediate_field,
  quick_field,  // addq, subq: 1..8 at bits 9..11
  moveq_field,  // moveq: -128..127 in the low byte
};
enum placement_class : unsigned char { unplaced, low_bits, move_destination, low_byte, bits_9_11 };
struct tables {
  // By byte: a byte that is no kind or placement letter is other/unplaced.
  kind_class kinds[256] = {};
  placement_class ea_placements[256] = {};
  placement_class field_placements[256] = {};
  // Mode bits of the register modes (the register adds to them), 0xff for
  // the others; indexed by operand_mode.
  std::uint8_t mode_bits[16] = {};
  constexpr tables() {
    for (char k : std::string_view("!`$%&*/;?@~|")) kinds[static_cast<unsigned char>(k)] = effective_address;
    for (char k : std::string_view("+-Aa")) kinds[static_cast<unsigned char>(k)] = address_field;
    for (char k : std::string_view("DR")) kinds[static_cast<unsigned char>(k)] = data_field;
    for (char k : std::string_view("#^")) kinds[static_cast<unsigned char>(k)] = immediate_field;
    kinds[static_cast<unsigned char>('Q')] = quick_field;
    kinds[static_cast<unsigned char>('M')] = moveq_field;
    for (char p : std::string_view("sbwlfFxp")) ea_placements[static_cast<unsigned char>(p)] = low_bits;
    ea_placements[static_cast<unsigned char>('d')] = move_destination;
    field_placements[static_cast<unsigned char>('s')] = low_byte;
    field_placements[static_cast<unsigned char>('d')] = bits_9_11;
    field_placements[static_cast<unsigned char>('i')] = bits_9_11;
    for (std::uint8_t& b : mode_bits) b = 0xff;
    mode_bits[mode_data_reg] = 0;
    mode_bits[mode_addr_reg] = 8;
    mode_bits[mode_addr_indirect] = 16;
    mode_bits[mode_postinc] = 24;
    mode_bits[mode_predec] = 32;
  }
};
inline constexpr tables table;
}  // namespace register_encoding

inline bool encode_register_operand(instruction& insn, int index, char kind, char placement) {
  using namespace register_encoding;
  const auto k = static_cast<unsigned char>(kind);
  const auto p = static_cast<unsigned char>(placement);
  const operand& op = insn.operands[index];
  std::uint32_t w0 = insn.words[0];
  switch (table.kinds[k]) {
    case effective_address: {
      const auto m = static_cast<unsigned>(op.mode);
      if (m >= 16 || table.mode_bits[m] == 0xff) return false;
      const int ea = table.mode_bits[m] + (op.reg - (op.mode == mode_data_reg ? reg_d0 : reg_a0));
      if (ea < 0) return false;  // no register: encode_operand installs nothing
      if (table.ea_placements[p] == low_bits)
        w0 |= static_cast<std::uint32_t>(ea);
      else if (table.ea_placements[p] == move_destination)
        w0 |= static_cast<std::uint32_t>(((ea & 7) << 9) | (((ea >> 3) & 7) << 6));
      else
        return false;
      break;
    }
    case address_field:
    case data_field: {
      const auto v = static_cast<std::uint32_t>(op.reg - (table.kinds[k] == data_field ? reg_d0 : reg_a0));
      if (table.field_placements[p] == low_byte)
        w0 |= v & 0xff;
      else if (table.field_placements[p] == bits_9_11)
        w0 |= v << 9;
      else
        return false;
      break;
    }
    default: return false;
  }
  insn.words[0] = static_cast<std::uint16_t>(w0);
  return true;
}

// The common forms with a constant, encoded exactly as encode_operand
// encodes them but without its dispatch: in a general effective address of
// word 0 (bits 0..5, or a move's destination at bits 6..11), d16(An) whose
// displacement fits 16 bits, d(An,Xn) on the 68020 and later (the brief
// extension word where the displacement fits a byte, else the full one with
// a word or long displacement) and immediate data of a byte, word or long
// instruction whose value is in the range of its size; the immediate
// kinds' extension words of a byte, word or long, in range, while nothing
// follows the opcode words (so that inserting them is appending, and no
// request moves); and the quick numbers of addq and subq (1..8, 8 written
// as 0) and moveq (-128..127) in their fields of word 0. The constant has
// no size suffix, so no message can come of it, and no fixup is needed.
// Returns false, having changed nothing, for every other operand, kind or
// placement, and when the words are full.
//
// The kind and the constant are tested inline; encode_constant_form
// encodes the rest (for a kind class other than other, address_field and
// data_field, and a constant displacement without a size).
bool encode_constant_form(instruction& insn, const operand& op, register_encoding::kind_class what,
                          char placement);
inline bool encode_constant_operand(instruction& insn, int index, char kind, char placement) {
  using namespace register_encoding;
  const kind_class what = table.kinds[static_cast<unsigned char>(kind)];
  if (what == other || what == address_field || what == data_field) return false;
  const operand& op = insn.operands[index];
  if (op.disp.exp.op != expr_kind::constant || op.disp.size != 0) return false;
  return encode_constant_form(insn, op, what, placement);
}

// True on the 68000 and 68010 (no 32-bit displacements, scale factors or
// full-format extension words).
bool early_processor();
