#include "assembler/m68k/relax.h"

#include <array>

#include "assembler/core/messages.h"
#include "assembler/core/symbols.h"
#include "assembler/object/coff_writer.h"
#include "assembler/m68k/m68k_encode.h"
#include "assembler/m68k/m68k_options.h"

namespace {

constexpr relax_entry none{1, 1, 0, 0};

// Reaches, variable-part length and next state of every state. The
// pc-indexed reaches are 2 smaller on both sides: that displacement counts
// from the extension word, 2 bytes before the end of the fixed part.
constexpr std::array<relax_entry, relax_state_count> base_table{{
    none, none, none, none,
    // branch: byte, word, long, undecided
    {127, -128, 0, 5}, {32767, -32768, 2, 6}, {0, 0, 4, 0}, none,
    // coprocessor branch: -, word, long, undecided
    none, {32767, -32768, 2, 10}, {0, 0, 4, 0}, none,
    // pc-relative absolute: -, word, long, undecided
    none, {32767, -32768, 2, 14}, {0, 0, 4, 0}, none,
    // 68000 conditional branch: byte, word, long (reversed branch over a jmp), undecided
    {127, -128, 0, 17}, {32767, -32768, 2, 18}, {0, 0, 6, 0}, none,
    // decrement-and-branch: -, word, long (over a jmp), undecided
    none, {32767, -32768, 2, 22}, {0, 0, 10, 0}, none,
    // pc-relative address: -, word, long (full format), undecided
    none, {32767, -32768, 2, 26}, {0, 0, 6, 0}, none,
    // pc-indexed: byte, word, long, undecided
    {125, -130, 0, 29}, {32765, -32770, 2, 30}, {0, 0, 4, 0}, none,
}};

constexpr std::array<relax_entry, relax_state_count> table = base_table;

// The variable part was assembled for the 68000 or 68010.
bool early_frag(const frag* f) { return f->target_mark == relax_mark_early_processor; }

unsigned char* opcode(frag* f) { return reinterpret_cast<unsigned char*>(f->opcode_ptr); }
unsigned char* fixed_end(frag* f) { return reinterpret_cast<unsigned char*>(f->bytes() + f->fixed_size); }

// A fixup at the end of the fixed part (plus `skip` bytes) against the
// frag's target.
fixup* target_fixup(frag* f, std::int32_t skip, int size, bool pcrel) {
  return fix_new_internal(f, f->fixed_size + skip, size, f->var_symbol, nullptr, f->var_offset, pcrel);
}

// The frag no longer varies: relaxation and conversion leave it alone.
void settle(frag* f) { frag_make_fill(f); }

// bsr and bra become jsr and jmp with an absolute long address; false for
// any other branch.
bool make_absolute_jump(frag* f) {
  unsigned char* op = opcode(f);
  if (op[0] == 0x61) {
    op[0] = 0x4e;
    op[1] = 0xb9;
  } else if (op[0] == 0x60) {
    op[0] = 0x4e;
    op[1] = 0xf9;
  } else {
    return false;
  }
  target_fixup(f, 0, 4, false);
  f->fixed_size += 4;
  return true;
}

// The 68020 long branch: displacement byte 0xff and a 32-bit pc-relative
// displacement.
void make_long_branch(frag* f) {
  target_fixup(f, 0, 4, true);
  f->fixed_size += 4;
  opcode(f)[1] = 0xff;
}

// A conditional branch reversed over a jmp to the target: 6 bytes after
// the opcode word with a long address, 4 with a word address.
std::int32_t make_reversed_branch(frag* f, bool word_address) {
  unsigned char* op = opcode(f);
  unsigned char* p = fixed_end(f);
  op[0] ^= 1;
  op[1] = word_address ? 4 : 6;
  p[0] = 0x4e;
  p[1] = word_address ? 0xf8 : 0xf9;
  target_fixup(f, 2, word_address ? 2 : 4, false);
  const std::int32_t grown = word_address ? 4 : 6;
  f->fixed_size += grown;
  return grown;
}

// dbcc to a jump: the displacement 4 reaches the jmp, a short branch skips
// over it.
std::int32_t make_dbcc_jump(frag* f, bool word_address) {
  unsigned char* p = fixed_end(f);
  p[0] = 0x00;
  p[1] = 0x04;
  p[2] = 0x60;
  p[3] = word_address ? 4 : 6;
  p[4] = 0x4e;
  p[5] = word_address ? 0xf8 : 0xf9;
  target_fixup(f, 6, word_address ? 2 : 4, false);
  const std::int32_t grown = word_address ? 8 : 10;
  f->fixed_size += grown;
  return grown;
}

// A weak target may be replaced at link time: it counts as one in another
// section.
bool in_segment(const frag* f, segment seg) {
  return f->var_symbol && symbol_segment(f->var_symbol) == seg && !(f->var_symbol->coff.obj_flags & is_weak);
}

// The target's address for the conversion: symbol values are final by then.
std::int32_t target_address(frag* f) {
  std::int32_t value = 0;
  if (symbol* sym = f->var_symbol) {
    resolve_symbol_value(sym);
    value = sym->value.number;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(f->var_offset));
}

}  // namespace

std::span<const relax_entry> m68k_relax_table() { return table; }

void m68k_relax_begin() {
  relax_set_target({table.data(), relax_state_count, &md_estimate_size_before_relax});
  coff_writer_set_frag_converter(&md_convert_frag);
}

std::int32_t md_estimate_size_before_relax(frag* f, segment seg) {
  const bool same = in_segment(f, seg);
  const bool early = early_frag(f);
  switch (f->subkind) {
    case relax_state(relax_group_branch, relax_size_undecided):
      if (same) {
        f->subkind = relax_state(relax_group_branch, relax_size_byte);
        f->var_size = 0;
        break;
      }
      if (f->var_symbol && !early) {
        make_long_branch(f);
        settle(f);
        return 4;
      }
      if (make_absolute_jump(f)) {
        settle(f);
        return 4;
      }
      // A conditional branch on the 68000 cannot reach another section; the
      // 68020 form is the nearest there is.
      report_warning("Long branch offset to extern symbol not supported.");
      make_long_branch(f);
      settle(f);
      return 4;

    case relax_state(relax_group_fbranch, relax_size_undecided):
      if (same || short_refs) {
        f->subkind = relax_state(relax_group_fbranch, relax_size_word);
        f->var_size = 2;
        break;
      }
      target_fixup(f, 0, 4, true);
      f->fixed_size += 4;
      opcode(f)[1] |= 0x40;
      settle(f);
      return 4;

    case relax_state(relax_group_pcrel_abs, relax_size_undecided):
      if (same || short_refs || early) {
        f->subkind = relax_state(relax_group_pcrel_abs, relax_size_word);
        f->var_size = 2;
      } else {
        f->subkind = relax_state(relax_group_pcrel_abs, relax_size_long);
        f->var_size = 4;
      }
      break;

    case relax_state(relax_group_branch_68000, relax_size_undecided):
      if (same) {
        f->subkind = relax_state(relax_group_branch_68000, relax_size_byte);
        f->var_size = 0;
        break;
      }
      {
        const std::int32_t grown = make_reversed_branch(f, short_refs);
        settle(f);
        return grown;
      }

    case relax_state(relax_group_dbcc, relax_size_undecided):
      if (same) {
        f->subkind = relax_state(relax_group_dbcc, relax_size_word);
        f->var_size = 2;
        break;
      }
      {
        const std::int32_t grown = make_dbcc_jump(f, short_refs);
        settle(f);
        return grown;
      }

    case relax_state(relax_group_pcrel_disp, relax_size_undecided):
      if (same || short_refs || early) {
        f->subkind = relax_state(relax_group_pcrel_disp, relax_size_word);
        f->var_size = 2;
      } else {
        f->subkind = relax_state(relax_group_pcrel_disp, relax_size_long);
        f->var_size = 6;
      }
      break;

    case relax_state(relax_group_pcindex, relax_size_undecided):
      // The 68000 and 68010 take the byte form when the instruction is
      // assembled; only later processors make this frag.
      if (same) {
        f->subkind = relax_state(relax_group_pcindex, relax_size_byte);
        f->var_size = 0;
      } else {
        f->subkind = relax_state(relax_group_pcindex, relax_size_long);
        f->var_size = 4;
      }
      break;

    default: break;
  }

  // A short branch to the very next frag would have displacement 0, which
  // selects the word form: take the word form.
  if ((f->subkind == relax_state(relax_group_branch, relax_size_byte) ||
       f->subkind == relax_state(relax_group_branch_68000, relax_size_byte)) &&
      f->var_symbol && f->var_symbol->frag == f->next && symbol_value(f->var_symbol) == 0) {
    ++f->subkind;
    f->var_size += 2;
  }
  return f->var_size;
}

void md_convert_frag(frag* f, segment) {
  std::int32_t disp = static_cast<std::int32_t>(static_cast<std::uint32_t>(target_address(f)) -
                                                (f->address + static_cast<std::uint32_t>(f->fixed_size)));
  unsigned char* op = opcode(f);
  int extension = 0;
  switch (f->subkind) {
    case relax_state(relax_group_branch, relax_size_byte):
    case relax_state(relax_group_branch_68000, relax_size_byte):
      if (disp == 0) report_error("short branch with zero offset: use :w");
      op[1] = static_cast<unsigned char>(disp);
      break;
    case relax_state(relax_group_branch, relax_size_word):
    case relax_state(relax_group_branch_68000, relax_size_word):
      op[1] = 0;
      extension = 2;
      break;
    case relax_state(relax_group_fbranch, relax_size_word):
    case relax_state(relax_group_pcrel_abs, relax_size_word):
      target_fixup(f, 0, 2, true);
      extension = 2;
      break;
    case relax_state(relax_group_dbcc, relax_size_word): extension = 2; break;
    case relax_state(relax_group_branch, relax_size_long):
      if (!early_frag(f)) {
        op[1] = 0xff;
        extension = 4;
      } else if (!make_absolute_jump(f)) {
        report_error("Long branch offset not supported.");
      }
      break;
    case relax_state(relax_group_fbranch, relax_size_long):
      op[1] |= 0x40;
      // Reached from the word form, which short_refs also takes for a
      // target in another section: the fixup keeps that case right.
      target_fixup(f, 0, 4, true);
      extension = 4;
      break;
    case relax_state(relax_group_pcrel_abs, relax_size_long):
      target_fixup(f, 0, 4, false);
      if ((op[1] & 0x3f) != 0x3a)
        report_error("Internal error (long PC-relative operand) for insn 0x%04x at 0x%lx", op[0],
                     static_cast<unsigned long>(f->address));
      op[1] = static_cast<unsigned char>((op[1] & 0xc0) | 0x39);
      f->fixed_size += 4;
      break;
    case relax_state(relax_group_branch_68000, relax_size_long): make_reversed_branch(f, false); break;
    case relax_state(relax_group_dbcc, relax_size_long): make_dbcc_jump(f, false); break;
    case relax_state(relax_group_pcrel_disp, relax_size_word):
      target_fixup(f, 0, 2, true);
      op[1] = static_cast<unsigned char>((op[1] & 0xc0) | 0x3a);
      extension = 2;
      break;
    case relax_state(relax_group_pcrel_disp, relax_size_long): {
      fixup* fx = target_fixup(f, 2, 4, true);
      fx->pcrel_adjust = 2;
      unsigned char* p = fixed_end(f);
      p[0] = 0x01;
      p[1] = 0x70;
      f->fixed_size += 2;
      extension = 4;
      break;
    }
    case relax_state(relax_group_pcindex, relax_size_byte):
    case relax_state(relax_group_pcindex, relax_size_word):
    case relax_state(relax_group_pcindex, relax_size_long): {
      if (f->fixed_size < 2) internal_assert_failure("targ-cpu", __LINE__, "md_convert_frag");
      disp = static_cast<std::int32_t>(static_cast<std::uint32_t>(disp) + 2);
      unsigned char* ext = fixed_end(f) - 2;
      if (f->subkind == relax_state(relax_group_pcindex, relax_size_byte)) {
        if (disp < -128 || disp > 127) {
          report_error("displacement doesn't fit in one byte");
          disp = 0;
        }
        ext[0] &= static_cast<unsigned char>(~1u);
        ext[1] = static_cast<unsigned char>(disp);
        break;
      }
      const bool word = f->subkind == relax_state(relax_group_pcindex, relax_size_word);
      ext[0] |= 1;
      ext[1] = word ? 0x20 : 0x30;
      fixup* fx = target_fixup(f, 0, word ? 2 : 4, true);
      fx->pcrel_adjust = 2;
      extension = word ? 2 : 4;
      break;
    }
    default: break;
  }
  if (extension) {
    number_to_chars_bigendian(f->bytes() + f->fixed_size, static_cast<std::uint32_t>(disp), extension);
    f->fixed_size += extension;
  }
}
