/*
 * Turns parsed operands into the words of one instruction record. encode_operand picks an encoder
 * by the operand's kind letter, and the placement letter says which bits or extension words
 * receive the result. Extension words are appended with add_word, or put directly behind the
 * opcode words with insert_word, which shifts what is already there. A value not known yet leaves
 * a fixup request, or a frag request where relaxation is to choose the size. Both kinds of request
 * take their position from the current word count, so the order of requests and words matters
 * throughout. encode_constant_form is a shorter route for plain constants that either completes
 * the operand or declines it.
 */
#include "assembler/m68k/m68k_encode.h"

#include <algorithm>
#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/registers.h"
#include "assembler/m68k/relax.h"

namespace {

// Rewrites the expression in place and drops both symbols, so that later is_number tests see a
// constant and no fixup is requested for a value that was replaced.
void make_constant(expression& e, std::int32_t n) {
  e.op = expr_kind::constant;
  e.number = n;
  e.add_symbol = nullptr;
  e.op_symbol = nullptr;
  e.is_unsigned = false;
}

// A big value counts as a number too: it has no symbol, so there is nothing a fixup could resolve
// later.
bool is_number(const expression& e) { return e.op == expr_kind::constant || e.op == expr_kind::big; }

// A value a single symbol plus an offset describes (a frag request can
// carry nothing else).
bool is_plain_symbol(const expression& e) {
  return e.op == expr_kind::symbol && e.add_symbol && !e.op_symbol;
}

bool fits_16(std::int32_t v) { return v >= -32768 && v <= 32767; }
bool fits_8(std::int32_t v) { return v >= -128 && v <= 127; }

// The warning and the default of get_number for a value it cannot use.
void cannot_deal(expression& e, int range_code) {
  const std::int32_t fallback = range_code == range_quick ? 1 : 0;
  report_warning("Can't deal with expression; defaulting to %ld", static_cast<long>(fallback));
  make_constant(e, fallback);
}

// The value goes through an unsigned type so that the shift and the mask work on the plain bit
// pattern. For -2 the high word is 0xffff and the low word 0xfffe.
std::uint16_t high_word(std::int32_t v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16); }
std::uint16_t low_word(std::int32_t v) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xffff); }

// A fixup request at an explicit byte offset of the instruction.
void note_fixup_at(instruction& insn, std::int32_t byte_offset, char width, const sized_expression& se,
                   bool pcrel, std::int32_t pcrel_adjust) {
  if (insn.reloc_request_count >= max_reloc_requests) {
    // An earlier error is kept, so the message reported is the first cause. A set insn.error also
    // keeps the statement from being emitted, which is why dropping the request is enough.
    if (!insn.error) insn.error = "too many fixups in one instruction";
    return;
  }
  reloc_request& r = insn.reloc_requests[insn.reloc_request_count++];
  r.byte_offset = byte_offset;
  r.exp = se.exp;
  r.width_letter = width;
  r.pcrel = pcrel;
  r.pcrel_adjust = pcrel_adjust;
}

// Effective-address field into word 0 by placement: bits 0..5, or for the
// destination of a move register bits 9..11 and mode bits 6..8.
void install_effective_address(instruction& insn, char placement, int ea) {
  // The field is ORed in, so its bits in word 0 must still be zero. For placement d the two halves
  // trade places: ea 0x2b (mode 5, register 3) becomes 3 << 9 | 5 << 6, which is 0x740.
  switch (placement) {
    case 's':
    case 'b':
    case 'w':
    case 'l':
    case 'f':
    case 'F':
    case 'x':
    case 'p':
      insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | ea);
      break;
    case 'd':
      insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | ((ea & 7) << 9) | (((ea >> 3) & 7) << 6));
      break;
    default: report_fatal("failed sanity check.");
  }
}

// Immediate data of a floating-point instruction: words of the format of the
// placement letter.
void encode_float_immediate(instruction& insn, operand& op, const big_snapshot& big, char placement) {
  int words = 0;
  int exponent_bits = 0;
  switch (placement) {
    case 'f':
      words = 2;
      exponent_bits = single_exponent_bits;
      break;
    case 'F':
      words = 4;
      exponent_bits = double_exponent_bits;
      break;
    case 'x':
      words = 6;
      exponent_bits = extended_exponent_bits;
      break;
    default:
      words = 6;
      exponent_bits = packed_decimal_exponent_bits;
      break;
  }
  // With range_none a big value is not replaced by a default, so its digits can still be used
  // below. The expression must be read after this call, because the call may rewrite it.
  get_number(op.disp, range_none, big);
  const expression& e = op.disp.exp;
  std::uint16_t digits[big_digit_count] = {};
  int count = 0;
  // An integer is taken as the raw bit pattern of the operand and is not converted to floating
  // point. Digits are 16 bits each, lowest first: 0x12345 gives 0x2345 and 1, with a count of 2.
  if (e.op == expr_kind::constant) {
    const auto u = static_cast<std::uint32_t>(e.number);
    digits[0] = static_cast<std::uint16_t>(u & 0xffff);
    digits[1] = static_cast<std::uint16_t>(u >> 16);
    count = digits[1] ? 2 : 1;
  } else if (e.op == expr_kind::big && e.number > 0) {
    count = std::min<int>(e.number, big_digit_count);
    std::copy(big.digits, big.digits + count, digits);
  } else if (e.op == expr_kind::big) {
    // A big expression whose number is zero or negative is a floating-point value, kept in the
    // snapshot. It is converted to the word count and exponent width chosen above, already in
    // output order.
    snapshot_float value(big);
    float_digit out[float_max_words] = {};
    float_to_words(value.storage.number, out, words, exponent_bits);
    for (int i = 0; i < words; ++i) add_word(insn, out[i]);
    return;
  } else {
    op.error = "floating-point immediate must be a number";
    return;
  }
  if (count > words) {
    report_warning("Bignum too big for %c format; truncated", placement);
    // Lowering the count drops the highest digits; the lowest ones are the part that is kept.
    count = words;
  }
  // The digits are stored lowest first but written highest first, so the zero padding has to come
  // before them. The integer 5 in the two-word format becomes 0000 0005.
  for (int i = count; i < words; ++i) add_word(insn, 0);
  for (int i = count - 1; i >= 0; --i) add_word(insn, digits[i]);
}

// Immediate data of a general effective address (mode 7, register 4).
void encode_immediate_data(instruction& insn, operand& op, const big_snapshot& big, char placement) {
  switch (placement) {
    case 'b':
    case 'w':
    case 'l': {
      // For a symbolic operand v is only the offset beside the symbol. It is written into the
      // words all the same, while the fixup request refers to the full expression.
      const std::int32_t v = get_number(op.disp, range_any, big);
      const bool known = is_number(op.disp.exp);
      // The limits admit both signed and unsigned readings of the size, so -1 and 255 are both
      // accepted as bytes.
      if (placement == 'b' && (v < -255 || v > 255)) op.error = "operand out of range";
      if (placement == 'w' && (v < -65536 || v > 65535)) op.error = "operand out of range";
      // The request must come before add_word, since its byte offset is computed from the words
      // present so far. For a byte it points at the low half of the word added next.
      if (!known) note_fixup_request(insn, placement, op.disp, false, 0);
      if (placement == 'l') add_word(insn, high_word(v));
      add_word(insn, low_word(v));
      break;
    }
    case 'f':
    case 'F':
    case 'x':
    case 'p': encode_float_immediate(insn, op, big, placement); break;
    default:
      // fmovem to control registers: the size of the data is not written.
      op.error = "immediate operand needs a size suffix here";
      break;
  }
}

// The kinds whose addresses may not be pc-relative ("~%&$?"), and the NUL
// byte, as a search of that string would have it.
bool excludes_pc_relative(char kind) {
  switch (kind) {
    case '~':
    case '%':
    case '&':
    case '$':
    case '?':
    case '\0': return true;
    default: return false;
  }
}

// An absolute address: word, long, or (for a text symbol on the 68020 and
// later) pc-relative with its size left to relaxation. Returns the field,
// or -1 when the operand failed.
int encode_absolute(instruction& insn, operand& op, const big_snapshot& big, char kind) {
  const std::int32_t v = get_number(op.disp, range_any, big);
  const expression& e = op.disp.exp;
  const bool known = is_number(e);
  switch (op.disp.size) {
    case 1: op.error = "absolute address cannot be byte-sized"; return -1;
    case 2:
      if (!known) note_fixup_request(insn, 'w', op.disp, false, 0);
      add_word(insn, low_word(v));
      return 0x38;
    case 0:
      // The processor sign-extends a short absolute address, hence the signed test. 0x7fff takes
      // one word, 0x8000 needs two, and -4 takes one word holding 0xfffc.
      if (known && fits_16(v)) {
        add_word(insn, low_word(v));
        return 0x38;
      }
      // Relaxation can follow only a symbol plus an offset, and a pc-relative result is acceptable
      // only for some operand kinds. When one of these conditions fails, the operand drops through
      // to the long absolute form with a fixup.
      if (!known && is_plain_symbol(e) && symbol_segment(e.add_symbol) == seg_text && !early_processor() &&
          !no_jbsr_relax && !excludes_pc_relative(kind)) {
        // No extension word is written here. The frag request marks the place where the variable
        // part will stand, and 0x3a is the field for d(pc).
        note_frag_request(insn, e.add_symbol, e.number,
                          relax_state(relax_group_pcrel_abs, relax_size_undecided));
        return 0x3a;
      }
      [[fallthrough]];
    default:
      if (!known) note_fixup_request(insn, 'l', op.disp, false, 0);
      add_word(insn, high_word(v));
      add_word(insn, low_word(v));
      return 0x39;
  }
}

// d(An) or d(pc): the 16-bit form where it fits, else the full format.
int encode_displacement(instruction& insn, operand& op, const big_snapshot& big) {
  const std::int32_t v = get_number(op.disp, range_any, big);
  expression& e = op.disp.exp;
  const bool pc = op.reg == reg_pc;
  const int n = pc ? 0 : op.reg - reg_a0;
  // Turning the constant into an offset from the absolute symbol makes is_number false, so the
  // operand gets a pc-relative fixup to that address instead of being stored as a plain
  // displacement. This has to happen before known is computed.
  if (pc && is_number(e) && mri_abspcadd) {
    e.op = expr_kind::symbol;
    e.add_symbol = &absolute_symbol;
    e.op_symbol = nullptr;
  }
  const bool known = is_number(e);
  const int size = op.disp.size;
  // A constant that fits uses the short form whatever its size suffix. A symbol uses it only with
  // a word suffix, under short_refs, or on a processor that has no longer form. So 100(a0) takes
  // one word, while an unsized symbol off a0 on a 68020 without short_refs goes on to the full
  // format.
  if (fits_16(v) && (known || (size != 3 && (size != 0 || short_refs || early_processor())))) {
    if (!known) note_fixup_request(insn, 'w', op.disp, pc, 0);
    add_word(insn, low_word(v));
    return pc ? 0x3a : 40 + n;
  }
  // Full format with a 32-bit base displacement and no index: the 68000
  // and 68010 do not have it.
  if (early_processor()) {
    op.error = "invalid operand mode for this architecture; needs 68020 or higher";
    return -1;
  }
  // With the pc as base and a simple symbol the size can be left to relaxation. Other unknown
  // displacements get the 32-bit form and a fixup below.
  if (!known && pc && is_plain_symbol(e)) {
    note_frag_request(insn, e.add_symbol, e.number,
                      relax_state(relax_group_pcrel_disp, relax_size_undecided));
    return 0x3b;
  }
  // The same bits encode_index would build: 0x100 for the full format, 0x40 for a suppressed index
  // and 3 << 4 for a long base displacement.
  add_word(insn, 0x0170);
  // The pc used by the processor is the address of the extension word, while the displacement
  // starts two bytes after it; the adjustment of 2 accounts for that distance.
  if (!known) note_fixup_request(insn, 'l', op.disp, pc, pc ? 2 : 0);
  add_word(insn, high_word(v));
  add_word(insn, low_word(v));
  return pc ? 0x3b : 48 + n;
}

// Size of a full-format displacement: 1 null, 2 word, 3 long.
int full_displacement_size(const sized_expression& se, std::int32_t v) {
  const bool known = is_number(se.exp);
  switch (se.size) {
    case 1: report_warning(":b not permitted; defaulting to :w"); return 2;
    case 2: return 2;
    case 3: return 3;
    default:
      // Without a suffix the value decides: 0 gives the null size, 100 a word and 40000 a long. An
      // unresolved symbol follows long_disp_default. A suffix is honoured before this point, so an
      // explicit :w on 0 still occupies a word.
      if (known && !fits_16(v)) return 3;
      if (!known && long_disp_default) return 3;
      if (known && v == 0) return 1;
      return 2;
  }
}

void emit_full_displacement(instruction& insn, sized_expression& se, std::int32_t v, int size, bool pcrel) {
  // Size 1 is the null displacement, which is expressed entirely by the extension word and has no
  // words of its own.
  if (size < 2) return;
  if (!is_number(se.exp)) note_fixup_request(insn, size == 2 ? 'w' : 'l', se, pcrel, pcrel ? 2 : 0);
  if (size == 3) add_word(insn, high_word(v));
  add_word(insn, low_word(v));
}

// Indexed and memory-indirect operands: brief or full extension word and
// the displacements.
int encode_index(instruction& insn, operand& op, const big_snapshot& big) {
  // Both displacements are evaluated first because get_number may rewrite their expressions, and
  // the is_number tests further down must see the final form.
  const std::int32_t bd = get_number(op.disp, range_any, big);
  const bool memory = op.mode == mode_mem_postindexed || op.mode == mode_mem_preindexed;
  const std::int32_t od = memory ? get_number(op.outer_disp, range_any, big) : 0;
  std::uint32_t x = 0;
  int ea;
  const std::int32_t base = op.reg;
  // Bit 0x80 suppresses the base register. It is set for zpc, for a missing base and for the za
  // registers. A missing base still needs a mode, so it borrows mode 6 with register 0.
  if (base == reg_pc) {
    ea = 0x3b;
  } else if (base == reg_zpc) {
    ea = 0x3b;
    x |= 0x80;
  } else if (base == 0) {
    ea = 0x30;
    x |= 0x80;
  } else if (is_suppressed_addr_reg(base)) {
    ea = 48 + (base - reg_za0);
    x |= 0x80;
  } else if (is_addr_reg(base)) {
    ea = 48 + (base - reg_a0);
  } else {
    report_error("unknown/incorrect operand");
    return -1;
  }

  const std::int32_t ir = op.index_reg;
  // An index of 0 means none was given, and numbers above reg_a7 are the suppressed registers;
  // both set the index-suppress bit 0x40. A suppressed register still has its number recorded in
  // the top four bits.
  if (ir == 0 || ir > reg_a7) {
    x |= 0x40;
    if (is_suppressed_data_reg(ir) || is_suppressed_addr_reg(ir)) x |= static_cast<std::uint32_t>(ir - reg_zd0) << 12;
  } else {
    // Data and address registers are numbered in one run from d0, so a2 is 10 and contributes
    // 0xa000. An index without a size suffix is treated as long, the same as an explicit .l.
    x |= static_cast<std::uint32_t>(ir - reg_d0) << 12;
    if (op.index_size == 0 || op.index_size == 3) x |= 0x800;
    if (early_processor() && op.index_scale != 1)
      op.error = "scale factor invalid on this architecture; needs 68020 or higher";
    switch (op.index_scale) {
      case 2: x |= 0x200; break;
      case 4: x |= 0x400; break;
      case 8: x |= 0x600; break;
      default: break;
    }
  }

  // Brief format: base an or pc, an index, an 8-bit displacement. (With the
  // index suppressed only the full format can say so.)
  const bool known_bd = is_number(op.disp.exp);
  const bool pc = base == reg_pc;
  if (op.mode == mode_index && (is_addr_reg(base) || pc) && !(x & 0x40)) {
    auto brief = [&] {
      // The displacement byte shares the extension word with the index bits. It is masked first,
      // because the sign bits of a negative value would otherwise spill into them.
      add_word(insn, static_cast<std::uint16_t>(x + (static_cast<std::uint32_t>(bd) & 0xff)));
      if (known_bd) {
        if (op.disp.size != 1) {
          if (op.disp.size != 0) report_warning("Forcing byte displacement");
          if (!fits_8(bd)) op.error = "byte displacement out of range";
        }
      } else {
        // Here the request follows add_word, unlike elsewhere: width B points at the low byte of
        // the word just written. With a pc base that byte lies one past the extension word, hence
        // the adjustment of 1.
        note_fixup_request(insn, 'B', op.disp, pc, pc ? 1 : 0);
      }
    };
    // On the 68000 and 68010 the brief format is all there is; a constant
    // that does not fit its byte goes on to the full format and its
    // processor message.
    if (op.disp.size == 1 || (early_processor() && !(known_bd && op.disp.size == 0 && !fits_8(bd)))) {
      brief();
      return ea;
    }
    if (op.disp.size == 0) {
      if (known_bd && fits_8(bd)) {
        brief();
        return ea;
      }
      if (pc && !known_bd && is_plain_symbol(op.disp.exp)) {
        // The extension word is added before the frag request, so the variable part begins after
        // it.
        add_word(insn, static_cast<std::uint16_t>(x + (static_cast<std::uint32_t>(bd) & 0xff)));
        note_frag_request(insn, op.disp.exp.add_symbol, op.disp.exp.number,
                          relax_state(relax_group_pcindex, relax_size_undecided));
        return ea;
      }
    }
  }

  // Full format.
  if (early_processor()) op.error = "invalid operand mode for this architecture; needs 68020 or higher";
  // From here x is completed as a full extension word. Base a0, index d1.l*4 and displacement 300
  // give 0x1000 | 0x800 | 0x400 | 0x100 | 0x20 = 0x1d20, followed by 0x012c.
  x |= 0x100;
  const int bs = full_displacement_size(op.disp, bd);
  x |= static_cast<std::uint32_t>(bs) << 4;
  int os = 0;
  if (memory) {
    os = full_displacement_size(op.outer_disp, od);
    x |= static_cast<std::uint32_t>(os);
    // Post-indexing differs from pre-indexing only while an index takes part, so the bit stays
    // clear when the index is suppressed.
    if (op.mode == mode_mem_postindexed && !(x & 0x40)) x |= 4;
  }
  add_word(insn, static_cast<std::uint16_t>(x));
  // Only a pc base makes the base displacement pc-relative: with zpc the
  // pc is suppressed and the displacement is an address.
  emit_full_displacement(insn, op.disp, bd, bs, pc);
  // The base displacement's words must come first and the outer ones second. The outer
  // displacement is added after the memory fetch, so it is not pc-relative even with a pc base.
  if (memory) emit_full_displacement(insn, op.outer_disp, od, os, false);
  return ea;
}

void encode_effective_address(instruction& insn, operand& op, const big_snapshot& big, char kind,
                              char placement) {
  // The field is mode times 8 plus register, so (a3)+ is 24 + 3. The value -1 means the operand
  // failed, and word 0 is then left untouched.
  int ea = -1;
  switch (op.mode) {
    case mode_data_reg: ea = op.reg - reg_d0; break;
    case mode_addr_reg: ea = 8 + (op.reg - reg_a0); break;
    case mode_addr_indirect: ea = 16 + (op.reg - reg_a0); break;
    case mode_postinc: ea = 24 + (op.reg - reg_a0); break;
    case mode_predec: ea = 32 + (op.reg - reg_a0); break;
    case mode_immediate:
      ea = 0x3c;
      encode_immediate_data(insn, op, big, placement);
      if (op.error) return;
      break;
    case mode_absolute: ea = encode_absolute(insn, op, big, kind); break;
    case mode_disp: ea = encode_displacement(insn, op, big); break;
    case mode_index:
    case mode_mem_postindexed:
    case mode_mem_preindexed: ea = encode_index(insn, op, big); break;
    default: report_error("unknown/incorrect operand"); return;
  }
  if (ea < 0) return;
  install_effective_address(insn, placement, ea);
}

// "#" and "^": a number in a field of the opcode words, or in extension
// words right after them.
void encode_immediate_field(instruction& insn, operand& op, const big_snapshot& big, char placement) {
  // Narrow fields are checked against their own width by get_number. The others use range_any and
  // are tested per placement below, where the limits differ.
  const int code = placement == '8' ? range_3bits
                   : placement == 'C' ? range_7bits
                   : placement == 'j' ? range_12bits
                                      : range_any;
  const std::int32_t v = get_number(op.disp, code, big);
  const bool known = is_number(op.disp.exp);
  // Inserted words go right after the fixed opcode words; a fixup for one
  // of them points there.
  const std::int32_t inserted_at = 2 * insn.word_count;
  switch (placement) {
    case '3':
      // The value occupies the low byte of word 1, which is byte 3 of the instruction; that is why
      // the fixup offset is fixed.
      install_operand(insn, '3', v & 0xff);
      if (!known) note_fixup_at(insn, 3, '3', op.disp, false, 0);
      break;
    case '8':
    case 'C':
    case 'j': install_operand(insn, placement, v); break;
    case 'b':
      if (v < -255 || v > 255) op.error = "out of range";
      // The word goes in before its fixup is noted. Done the other way round, insert_word would
      // treat the request as belonging to a word that moved and push it two bytes too far.
      insert_word(insn, low_word(v));
      if (!known) note_fixup_at(insn, inserted_at + 1, 'b', op.disp, false, 0);
      break;
    case 'w':
      if (v < -65536 || v > 65535) op.error = "out of range";
      insert_word(insn, low_word(v));
      if (!known) note_fixup_at(insn, inserted_at, 'w', op.disp, false, 0);
      break;
    case 'W':
      // Unlike placement w, this one is strictly signed: 40000 is accepted there and refused here.
      if (!fits_16(v)) op.error = "out of range";
      insert_word(insn, low_word(v));
      if (!known) note_fixup_at(insn, inserted_at, 'W', op.disp, false, 0);
      break;
    case 'l':
      // Both insertions land at the same spot, so the later one ends up in front. For 0x12345678
      // the low word 5678 goes in first and 1234 is then placed before it, giving high word first.
      insert_word(insn, low_word(v));
      insert_word(insn, high_word(v));
      if (!known) note_fixup_at(insn, inserted_at, 'l', op.disp, false, 0);
      break;
    default: install_operand(insn, placement, v); break;
  }
}

// Mirrors the lowest width bits and ignores higher ones: with width 8, 0x03 becomes 0xc0.
std::uint32_t reverse_bits(std::uint32_t v, int width) {
  std::uint32_t r = 0;
  for (int i = 0; i < width; ++i)
    if (v & (std::uint32_t{1} << i)) r |= std::uint32_t{1} << (width - 1 - i);
  return r;
}

// A register list is one mask with three groups: integer registers in bits 0 to 15, floating-point
// data registers in 16 to 23 and floating-point control registers in 24 to 26. The encoders below
// reject a group that the instruction cannot take and shift the wanted one down.
constexpr std::uint32_t fp_data_bits = 0x00ff0000;
constexpr std::uint32_t fp_control_bits = 0x07000000;
constexpr std::uint32_t integer_bits = 0x0000ffff;

void encode_register_list(instruction& insn, operand& op, char kind, char placement) {
  const std::uint32_t mask = op.mask;
  // Kind L stores the mask in its own bit order, and kind l stores it mirrored. The integer mask
  // 0x0003 is written as 0x0003 for L and as 0xc000 for l.
  if (kind == 'L') {
    switch (placement) {
      case 'w':
        if (mask & (fp_data_bits | fp_control_bits)) report_error("Floating point register in register list");
        insert_word(insn, static_cast<std::uint16_t>(mask & integer_bits));
        return;
      case '8':
        if (mask & (integer_bits | fp_data_bits)) report_error("incorrect register in reglist");
        // Shifting by 24 leaves the three control-register bits, which placement 8 then moves to
        // bits 10 to 12 of word 1. Mask 0x04000000 becomes 4 and ends up as 0x1000.
        install_operand(insn, '8', static_cast<std::int32_t>(mask >> 24));
        return;
      case '3':
        if (mask & (integer_bits | fp_control_bits)) {
          report_error("wrong register in floating-point reglist");
          return;
        }
        install_operand(insn, '3', static_cast<std::int32_t>(mask >> 16));
        return;
      default: install_operand(insn, placement, static_cast<std::int32_t>(mask)); return;
    }
  }
  if (placement == 'w') {
    if (mask & (fp_data_bits | fp_control_bits)) report_error("Floating point register in register list");
    insert_word(insn, static_cast<std::uint16_t>(reverse_bits(mask & integer_bits, 16)));
    return;
  }
  if (mask & (integer_bits | fp_control_bits)) report_error("Wrong register in floating-point reglist");
  // Only eight bits are mirrored, matching the eight data registers, so mask 0x00010000 gives
  // 0x80.
  install_operand(insn, placement, static_cast<std::int32_t>(reverse_bits((mask >> 16) & 0xff, 8)));
}

// Word 0 of a conditional branch (bhi .. ble) with its displacement byte
// still zero.
bool is_conditional_branch(std::uint16_t w) { return w >= 0x6200 && w <= 0x6f00 && (w & 0xff) == 0; }
// Word 0 of dbcc.
bool is_decrement_and_branch(std::uint16_t w) { return (w & 0xf0f8) == 0x50c8; }

void long_branch(instruction& insn, operand& op) {
  if (early_processor()) report_warning("Can't use long branches on 68000/68010");
  // A displacement byte of 0xff announces a 32-bit displacement in the next two words. Those are
  // written as zero after the request, so that the fixup points at the first of them.
  insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | 0xff);
  note_fixup_request(insn, 'l', op.disp, true, 0);
  add_word(insn, 0);
  add_word(insn, 0);
}

void encode_branch(instruction& insn, operand& op, const big_snapshot& big, char placement) {
  // Called for its effect on the expression; the returned number is not needed, since the cases
  // below read e or pass op.disp to a request.
  get_number(op.disp, range_any, big);
  const expression& e = op.disp.exp;
  switch (placement) {
    case 'B': note_fixup_request(insn, 'B', op.disp, true, '@'); break;
    case 'W':
      note_fixup_request(insn, 'w', op.disp, true, 0);
      add_word(insn, 0);
      break;
    case 'L': long_branch(insn, op); break;
    case 'C':
      note_fixup_request(insn, 'l', op.disp, true, 0);
      add_word(insn, 0);
      add_word(insn, 0);
      break;
    case 'c':
      if (is_plain_symbol(e)) {
        note_frag_request(insn, e.add_symbol, e.number,
                          relax_state(relax_group_fbranch, relax_size_undecided));
      } else {
        // Bit 0x40 selects the 32-bit displacement of a floating-point branch. It is set here
        // because no relaxation will choose the size for a target that is not a simple symbol.
        insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | 0x40);
        note_fixup_request(insn, 'l', op.disp, true, 0);
        add_word(insn, 0);
        add_word(insn, 0);
      }
      break;
    case 'g': {
      // A target relaxation cannot follow (a difference, a complex
      // expression) takes the long form with a fixup.
      const bool simple = is_number(e) || is_plain_symbol(e);
      if (!simple) {
        long_branch(insn, op);
        break;
      }
      const bool has_symbol = e.op == expr_kind::symbol;
      // A numeric target has no symbol, so the request carries a null symbol and the number as its
      // offset.
      symbol* sym = has_symbol ? e.add_symbol : nullptr;
      // Conditional branches have no 32-bit form on the 68000 and 68010, so they use a separate
      // relaxation group there, and also when the target is a bare number. bra and bsr (0x6000 and
      // 0x6100) fall outside the tested range and stay in the ordinary group.
      if ((early_processor() || !sym) && is_conditional_branch(insn.words[0]))
        note_frag_request(insn, sym, e.number, relax_state(relax_group_branch_68000, relax_size_undecided));
      else
        note_frag_request(insn, sym, e.number, relax_state(relax_group_branch, relax_size_undecided));
      break;
    }
    case 'w':
      // Only a dbcc with a simple symbol is left to relaxation. Other instructions with this
      // placement, and complex targets, get a fixed 16-bit displacement.
      if (!is_number(e) && is_plain_symbol(e) && is_decrement_and_branch(insn.words[0])) {
        note_frag_request(insn, e.add_symbol, e.number, relax_state(relax_group_dbcc, relax_size_undecided));
        break;
      }
      note_fixup_request(insn, 'w', op.disp, true, 0);
      add_word(insn, 0);
      break;
    default: report_fatal("failed sanity check.");
  }
}

// MOVEC codes by register number.
std::int32_t movec_code(std::int32_t reg) {
  switch (reg) {
    case reg_sfc: return 0x000;
    case reg_dfc: return 0x001;
    case reg_cacr: return 0x002;
    case reg_tc: return 0x003;
    case reg_itt0: return 0x004;
    case reg_itt1: return 0x005;
    case reg_dtt0: return 0x006;
    case reg_dtt1: return 0x007;
    case reg_buscr: return 0x008;
    case reg_usp: return 0x800;
    case reg_vbr: return 0x801;
    case reg_caar: return 0x802;
    case reg_msp: return 0x803;
    case reg_isp: return 0x804;
    case reg_mmusr: return 0x805;
    case reg_urp: return 0x806;
    case reg_srp: return 0x807;
    case reg_pcr: return 0x808;
    default: return 0;
  }
}

// The number a special register stands for in its field, by kind.
std::int32_t special_register_number(char kind, std::int32_t reg) {
  // The last value in each of these chains also covers whatever register was not named, with no
  // check here, so the operand must already have been matched to its kind. The results for kind s
  // are single bits: 1, 2 or 4.
  switch (kind) {
    case 's': return reg == reg_fpiar ? 1 : reg == reg_fpsr ? 2 : 4;
    case 'f': return reg == reg_sfc ? 0 : 1;
    case 'c': return reg == reg_nc ? 0 : reg == reg_dc ? 1 : reg == reg_ic ? 2 : 3;
    case '0': return 0;
    case '1': return 7;
    case '2': return reg == reg_cal ? 4 : reg == reg_val ? 5 : 6;
    case 'W': return reg == reg_drp ? 1 : reg == reg_srp ? 2 : 3;
    // The two register families are numbered in separate runs, with the bad registers below the
    // bac ones. Each step adds 4: bad3 gives 0x100c and bac2 gives 0x1408.
    case 'X': return reg < reg_bac0 ? 0x1000 + 4 * (reg - reg_bad0) : 0x1400 + 4 * (reg - reg_bac0);
    case '3': return reg == reg_tt0 ? 2 : 3;
    default: return 0;
  }
}

}  // namespace

// Holds while the selection reaches no further than the 68000 and 68010, including when no
// processor bit is set. The comparison with <= depends on these two being the lowest of the
// processor bits.
bool early_processor() { return (selected_processors & cpu_processor_bits) <= (cpu_68000 | cpu_68010); }

// Rebuilds a float_number from the flat copy made by record_big. Element 0 is the digit just below
// low, so low is element 1, and a leader of -1 points at element 0 again. The pointers refer to
// this object's own storage and are good only as long as it stays in place.
snapshot_float::snapshot_float(const big_snapshot& big) {
  float_number& n = storage.number;
  const int precision = std::clamp(big.float_precision, 1, static_cast<int>(float_accumulator_precision));
  std::copy(big.float_digits, big.float_digits + precision + 1, storage.digits.begin());
  n.low = &storage.digits[1];
  n.high = n.low + (precision - 1);
  n.leader = big.float_leader < 0 ? &storage.digits[0] : n.low + std::min(big.float_leader, precision - 1);
  n.exponent = big.float_exponent;
  n.sign = big.float_sign;
}

// Copies the shared digit buffer and floating-point accumulator into an operand's own snapshot, so
// the value no longer depends on them. Pointers are stored as positions relative to low, with -1
// for a leader below it, and the copy starts one digit below low. The precision is clamped so that
// the copy fits the snapshot.
void record_big(big_snapshot& out) {
  out.present = true;
  std::copy(big_digits, big_digits + big_digit_count, out.digits);
  const float_number& acc = float_accumulator;
  const int precision = std::clamp(static_cast<int>(acc.precision()), 1, static_cast<int>(float_accumulator_precision));
  std::copy(acc.low - 1, acc.low + precision, out.float_digits);
  out.float_precision = precision;
  out.float_leader = acc.leader < acc.low ? -1 : static_cast<int>(acc.leader - acc.low);
  out.float_exponent = acc.exponent;
  out.float_sign = acc.sign;
}

// Evaluates an operand and writes any replacement back into the expression, so callers should test
// is_number afterwards. The result is the constant for a known value but only the offset for a
// symbolic one. An unusable value produces a warning and a default, not an error.
std::int32_t get_number_checked(sized_expression& se, int range_code, const big_snapshot& big) {
  expression& e = se.exp;
  switch (e.op) {
    case expr_kind::absent:
      // A missing expression becomes the constant 0, or 1 for a quick field, with a warning only
      // in the quick case.
      make_constant(e, 0);
      if (range_code == range_quick) {
        report_warning("expression out of range: defaulting to 1");
        e.number = 1;
      }
      break;
    case expr_kind::constant:
      if (!in_number_range(e.number, range_code)) {
        if (range_code == range_quick) {
          report_warning("expression out of range: defaulting to 1");
          e.number = 1;
        } else {
          report_warning("expression out of range: defaulting to 0");
          e.number = 0;
        }
      }
      break;
    case expr_kind::big: {
      if (e.number <= 0 && big.present) {
        const bool integral = big.float_exponent == 0 && big.float_digits[1] == 0;
        if (range_code == range_any || (range_code > range_quick && integral)) {
          snapshot_float value(big);
          float_digit w[2] = {};
          float_to_words(value.storage.number, w, 2, single_exponent_bits);
          // The floating-point value is replaced by its single-precision bit pattern, high word
          // first. With range_any, 1.0 becomes 0x3f800000.
          make_constant(e, static_cast<std::int32_t>((std::uint32_t{w[0]} << 16) | w[1]));
          break;
        }
      }
      // Reached by large integers and by floating-point values that were not converted above.
      // range_none leaves them as they are for the floating-point immediate encoder.
      if (range_code != range_none) cannot_deal(e, range_code);
      break;
    }
    default:
      if (range_code >= range_quick && range_code <= range_12bits) cannot_deal(e, range_code);
      break;
  }
  const std::int32_t v = e.number;
  // The size suffix is checked after the range handling, so a value already replaced by its
  // default does not warn a second time. The number itself is returned unchanged.
  if (se.size == 1 && (v < -255 || v > 255)) report_warning("expression doesn't fit in BYTE");
  if (se.size == 2 && (v < -65536 || v > 65535)) report_warning("expression doesn't fit in WORD");
  return v;
}

namespace {

// Appends constant v as the extension words of immediate data of size
// `size` ('b', 'w', 'W' or 'l') where it is in that size's range and the
// words fit; false (nothing written) otherwise.
bool append_constant_words(instruction& insn, char size, std::int32_t v) {
  const int total = insn.word_total;
  const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xffff);
  switch (size) {
    case 'b':
      if (v < -255 || v > 255 || total >= max_words) return false;
      break;
    case 'w':
      if (v < -65536 || v > 65535 || total >= max_words) return false;
      break;
    case 'W':
      if (v < -32768 || v > 32767 || total >= max_words) return false;
      break;
    case 'l':
      if (total + 2 > max_words) return false;
      insn.words[total] = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16);
      insn.words[total + 1] = low;
      insn.word_total = total + 2;
      return true;
    default: return false;
  }
  insn.words[total] = low;
  insn.word_total = total + 1;
  return true;
}

}  // namespace

// Encodes an operand whose expression is already a constant, without the general path's requests
// and diagnostics. A false result means the form is not covered or does not fit; the record is
// then unchanged and the operand can still be encoded the general way. The number is read without
// checking the expression's kind, so that is up to the caller.
bool encode_constant_form(instruction& insn, const operand& op, register_encoding::kind_class what,
                          char placement) {
  using namespace register_encoding;
  const std::int32_t v = op.disp.exp.number;
  if (what == quick_field) {
    if (v < 1 || v > 8 || placement != 'd') return false;
    // The three-bit field cannot hold 8, so 8 is stored as 0. A value of 3 adds 0x0600.
    insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | ((v == 8 ? 0 : v) << 9));
    return true;
  }
  if (what == moveq_field) {
    if (v < -128 || v > 127 || placement != 's') return false;
    // The processor sign-extends this byte, so -1 is stored as 0xff.
    insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | (static_cast<std::uint32_t>(v) & 0xff));
    return true;
  }
  const auto low = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) & 0xffff);
  const auto high = static_cast<std::uint16_t>(static_cast<std::uint32_t>(v) >> 16);
  const int total = insn.word_total;
  if (what == immediate_field) {
    // This immediate belongs directly behind the opcode words. Appending puts it there only while
    // no extension word exists; otherwise words and requests would have to move, as insert_word
    // does.
    if (total != insn.word_count || insn.reloc_request_count != 0 || insn.frag_request_count != 0) return false;
    return append_constant_words(insn, placement, v);
  }
  // The opcode word is changed in a local copy and stored only at the end, so every early return
  // of false leaves it as it was.
  std::uint32_t w0 = insn.words[0];
  const placement_class where = table.ea_placements[static_cast<unsigned char>(placement)];
  auto install = [&](std::uint32_t ea) {
    if (where == low_bits)
      w0 |= ea;
    else
      w0 |= ((ea & 7) << 9) | (((ea >> 3) & 7) << 6);
  };
  if (op.mode == mode_disp) {
    // All checks, including room for the word, come before the first write. Only address registers
    // qualify; a pc base takes the general path.
    if (!is_addr_reg(op.reg) || !fits_16(v) || total >= max_words) return false;
    if (where != low_bits && where != move_destination) return false;
    install(static_cast<std::uint32_t>(40 + (op.reg - reg_a0)));
    insn.words[total] = low;
    insn.word_total = total + 1;
  } else if (op.mode == mode_index) {
    // A base address register and an index register; the 68000 and 68010
    // have only the brief format and no scale factors, so they go the
    // full way.
    const std::int32_t ir = op.index_reg;
    if (!is_addr_reg(op.reg) || ir < reg_d0 || ir > reg_a7 || early_processor()) return false;
    if (where != low_bits && where != move_destination) return false;
    std::uint32_t x = static_cast<std::uint32_t>(ir - reg_d0) << 12;
    if (op.index_size == 0 || op.index_size == 3) x |= 0x800;
    switch (op.index_scale) {
      case 2: x |= 0x200; break;
      case 4: x |= 0x400; break;
      case 8: x |= 0x600; break;
      default: break;
    }
    // The value alone picks the format. With index d1.l*4, 100 fits the brief word 0x1c64, while
    // 300 needs 0x1d20 followed by 0x012c.
    if (fits_8(v)) {
      if (total >= max_words) return false;
      insn.words[total] = static_cast<std::uint16_t>(x + (static_cast<std::uint32_t>(v) & 0xff));
      insn.word_total = total + 1;
    } else if (fits_16(v)) {
      // Full format, base displacement a word.
      if (total + 2 > max_words) return false;
      insn.words[total] = static_cast<std::uint16_t>(x | 0x100 | (2 << 4));
      insn.words[total + 1] = low;
      insn.word_total = total + 2;
    } else {
      // Full format, base displacement a long.
      if (total + 3 > max_words) return false;
      insn.words[total] = static_cast<std::uint16_t>(x | 0x100 | (3 << 4));
      insn.words[total + 1] = high;
      insn.words[total + 2] = low;
      insn.word_total = total + 3;
    }
    install(static_cast<std::uint32_t>(48 + (op.reg - reg_a0)));
  } else if (op.mode == mode_immediate) {
    // append_constant_words does the range and space checks and writes nothing on failure, so it
    // must succeed before the field 0x3c is installed.
    if (placement == 'W' || !append_constant_words(insn, placement, v)) return false;
    install(0x3c);
  } else {
    return false;
  }
  insn.words[0] = static_cast<std::uint16_t>(w0);
  return true;
}

// Appends one word, or records an error and drops it when the buffer is full, so word_total stays
// within max_words and callers need no check of their own.
void add_word(instruction& insn, std::uint16_t w) {
  if (insn.word_total >= max_words) {
    if (!insn.error) insn.error = "instruction too long";
    return;
  }
  insn.words[insn.word_total++] = w;
}

// Puts a word directly behind the fixed opcode words and moves later extension words up by one.
// With one opcode word and one extension word, the new word becomes word 1, the old one word 2,
// and a fixup at byte 2 moves to byte 4. word_count is not changed, so the next insertion lands at
// the same place.
void insert_word(instruction& insn, std::uint16_t w) {
  if (insn.word_total >= max_words) {
    if (!insn.error) insn.error = "instruction too long";
    return;
  }
  const int at = insn.word_count;
  // Source and destination overlap, which memmove permits; with no extension words yet the length
  // is zero.
  std::memmove(&insn.words[at + 1], &insn.words[at],
               sizeof insn.words[0] * static_cast<std::size_t>(insn.word_total - at));
  insn.words[at] = w;
  ++insn.word_total;
  // Requests for the words that moved move with them.
  for (int i = 0; i < insn.reloc_request_count; ++i)
    if (insn.reloc_requests[i].byte_offset >= 2 * at) insn.reloc_requests[i].byte_offset += 2;
  for (int i = 0; i < insn.frag_request_count; ++i)
    if (insn.frag_requests[i].word_position >= at) insn.frag_requests[i].word_position += 1;
}

void note_fixup_request(instruction& insn, char width, const sized_expression& se, bool pcrel,
                        std::int32_t pcrel_adjust) {
  // Width B means the low byte of the last word already added, b the low byte of the word about to
  // be added, and the others the start of that next word. With two words present these are bytes
  // 3, 5 and 4.
  const std::int32_t offset = width == 'B'   ? 2 * insn.word_total - 1
                              : width == 'b' ? 2 * insn.word_total + 1
                                             : 2 * insn.word_total;
  note_fixup_at(insn, offset, width, se, pcrel, pcrel_adjust);
}

void note_frag_request(instruction& insn, symbol* sym, std::int32_t offset, unsigned relax_state) {
  if (insn.frag_request_count >= max_frag_requests) {
    if (!insn.error) insn.error = "too many variable parts in one instruction";
    return;
  }
  frag_request& r = insn.frag_requests[insn.frag_request_count++];
  // The variable part is placed at this point: emit_instruction closes the frag after the words
  // before it, and words added later follow in the next frag.
  r.word_position = insn.word_total;
  r.sym = sym;
  r.offset = offset;
  r.relax_state = relax_state;
}

// Shifts a value into the field named by the placement letter and ORs it into words 0 to 2. Most
// fields are not masked, so a value that is too wide would run into its neighbours; callers limit
// it first.
void install_operand(instruction& insn, char placement, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  auto put = [&](int word, std::uint32_t bits) {
    insn.words[word] = static_cast<std::uint16_t>(insn.words[word] | bits);
  };
  switch (placement) {
    case 's': put(0, v & 0xff); break;
    case 'd':
    case 'i': put(0, v << 9); break;
    case 'e': put(0, v << 6); break;
    case 'g': insn.words[0] = static_cast<std::uint16_t>(insn.words[0] | 0xff); break;
    case '1': put(1, v << 12); break;
    case '2': put(1, v << 6); break;
    case '3':
    case 'C': put(1, v); break;
    case '4': put(2, v << 12); break;
    case '5': put(2, v << 6); break;
    case '6':
      put(2, v);
      // The write above goes to a fixed position and leaves the length alone, so the extra word
      // has to be counted here.
      if (insn.word_total < max_words) ++insn.word_total;
      break;
    case '7': put(1, v << 7); break;
    case '8': put(1, v << 10); break;
    case '9': put(1, v << 5); break;
    // The same register number goes into two fields of word 1: 3 becomes 0x3003.
    case 'D': put(1, v | (v << 12)); break;
    case 't': put(1, (v << 10) | (v << 7)); break;
    case 'j':
      put(1, v);
      if (insn.word_total < max_words) ++insn.word_total;
      break;
    case 'k': put(1, v << 4); break;
    case 'L':
      // These two words are overwritten, not combined with what the opcode had there.
      insn.words[1] = static_cast<std::uint16_t>(v >> 16);
      insn.words[2] = static_cast<std::uint16_t>(v & 0xffff);
      break;
    // For these placements the value travels in extension words, so no bits of the opcode change.
    case 'b':
    case 'w':
    case 'l':
    case 'W': break;
    default: report_fatal("failed sanity check.");
  }
}

// Entry point for one operand. The kind says how to obtain the value, and the placement says where
// it goes; the two alphabets are separate, so the same letter can mean different things in each.
// The snapshot at the same index supplies a big or floating-point value for this operand.
void encode_operand(instruction& insn, int index, char kind, char placement) {
  operand& op = insn.operands[index];
  const big_snapshot& big = insn.bigs[index];
  switch (kind) {
    case '!':
    case '`':
    case '$':
    case '%':
    case '&':
    case '*':
    case '/':
    case ';':
    case '?':
    case '@':
    case '~':
    case '|': encode_effective_address(insn, op, big, kind, placement); break;
    case '#':
    case '^': encode_immediate_field(insn, op, big, placement); break;
    case '+':
    case '-':
    case 'A':
    case 'a': install_operand(insn, placement, op.reg - reg_a0); break;
    case 'D':
    case 'R': install_operand(insn, placement, op.reg - reg_d0); break;
    case 'F': install_operand(insn, placement, op.reg - reg_fp0); break;
    case 'I': install_operand(insn, placement, op.reg - reg_cop0); break;
    case 'r':
      // The register sits in op.reg for a plain indirect operand and in op.index_reg otherwise.
      // Counting from d0 makes a four-bit number, so a1 is 9.
      install_operand(insn, placement, op.mode == mode_addr_indirect ? op.reg - reg_d0 : op.index_reg - reg_d0);
      break;
    case 'd': {
      // This form has a fixed layout: a register field and exactly one 16-bit displacement word,
      // with no longer variant to fall back on. An offset that does not fit is replaced by 0 with
      // a warning.
      install_operand(insn, placement, op.reg - reg_a0);
      std::int32_t v = get_number(op.disp, range_any, big);
      if (!fits_16(v)) {
        report_warning("Expression out of range, using 0");
        v = 0;
      }
      // A symbolic displacement is patched in later.
      if (!is_number(op.disp.exp)) note_fixup_request(insn, 'w', op.disp, false, 0);
      add_word(insn, low_word(v));
      break;
    }
    case 'J': install_operand(insn, placement, movec_code(op.reg)); break;
    case 's':
    case 'f':
    case 'c':
    case '0':
    case '1':
    case '2':
    case 'W':
    case 'X':
    case '3': install_operand(insn, placement, special_register_number(kind, op.reg)); break;
    // These operands are implied by the opcode itself and add nothing to the words.
    case 'C':
    case 'S':
    case 'U':
    case 'V':
    case 'Y':
    case 'Z': break;
    // The mask keeps the seven-bit two's complement form, so -3 is stored as 0x7d.
    case 'k': install_operand(insn, placement, get_number(op.disp, range_kfactor, big) & 0x7f); break;
    case 'M': install_operand(insn, placement, get_number(op.disp, range_byte, big)); break;
    case 'Q': {
      std::int32_t v = get_number(op.disp, range_quick, big);
      // As in encode_constant_form, 8 is represented by 0 in the three-bit field.
      install_operand(insn, placement, v == 8 ? 0 : v);
      break;
    }
    case 'T': install_operand(insn, placement, get_number(op.disp, range_4bits, big)); break;
    case 't': install_operand(insn, placement, get_number(op.disp, range_3bits, big)); break;
    case 'O':
      // Bit 5 marks a data register, so d3 becomes 35. A constant is reduced to five bits with
      // that bit clear, which turns 32 into 0.
      if (op.mode == mode_data_reg)
        install_operand(insn, placement, 32 + (op.reg - reg_d0));
      else
        install_operand(insn, placement, get_number(op.disp, range_bitfield, big) & 31);
      break;
    // A 32-bit address carried wholly in two extension words. Word 0 receives no mode or register
    // field, so the placement is not used.
    case '_': {
      const std::int32_t v = get_number(op.disp, range_any, big);
      if (!is_number(op.disp.exp)) note_fixup_request(insn, 'l', op.disp, false, 0);
      add_word(insn, high_word(v));
      add_word(insn, low_word(v));
      break;
    }
    case 'L':
    case 'l': encode_register_list(insn, op, kind, placement); break;
    case 'B': encode_branch(insn, op, big, placement); break;
    default: report_fatal("failed sanity check.");
  }
}
