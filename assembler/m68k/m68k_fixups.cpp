#include "assembler/m68k/m68k_fixups.h"

#include <cstdint>

#include "assembler/core/messages.h"
#include "assembler/object/coff_writer.h"
#include "objlib/coff_records.h"

std::int32_t m68k_pcrel_from(const fixup* f) {
  // pcrel_adjust is a signed byte; byte branches store -1 as 64.
  int adjust = f->pcrel_adjust == 64 ? -1 : f->pcrel_adjust;
  return static_cast<std::int32_t>(f->frag->address + static_cast<std::uint32_t>(f->where) -
                                   static_cast<std::uint32_t>(adjust));
}

void m68k_apply_fix(fixup* f, std::int32_t value) {
  char* field = f->frag->bytes() + f->where;
  std::int64_t upper;
  std::int64_t lower;
  switch (f->fx_size) {
    case 1:
      upper = 0x7f;
      lower = -0x80;
      break;
    case 2:
      upper = 0x7fff;
      lower = -0x8000;
      break;
    case 4:
      upper = 0x7fffffff;
      lower = -std::int64_t{0x80000000};
      break;
    default:
      report_fatal("Case value %ld unexpected at line %d of file \"%s\"\n",
                   static_cast<long>(f->fx_size), __LINE__, "targ-cpu");
  }
  number_to_chars_bigendian(field, static_cast<std::uint32_t>(value), f->fx_size);
  f->addnumber = value;

  // A field holding only -sym: the relocation subtracts sym's value.
  if (!f->add_symbol && f->sub_symbol) {
    f->add_symbol = f->sub_symbol;
    f->sub_symbol = nullptr;
    f->tcbit = 1;
  }

  // An absolute field may use the whole unsigned range as well.
  if (!f->pcrel) upper = upper * 2 + 1;
  const auto unsigned_value = static_cast<std::uint32_t>(value);
  if (unsigned_value > upper && (value > 0 || value < lower))
    report_error_at(f->file, f->line, "value out of range");

  // A short branch cannot have displacement 0 or -1: those byte values
  // select the word and long forms. An undefined target is left to the
  // linker. The byte displacement of a brief extension word (counted from
  // that word, adjust 1) selects nothing: 0 and -1 are ordinary values there.
  constexpr int brief_index_adjust = 1;
  if (f->pcrel && f->fx_size == 1 && f->pcrel_adjust != brief_index_adjust &&
      (!f->add_symbol || !symbol_is_undefined(f->add_symbol)) && (value == 0 || value == -1))
    report_error_at(f->file, f->line, "invalid byte branch offset");
}

std::int32_t tc_coff_sizemachdep(const frag* f) {
  switch (f->subkind & 3) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    default:
      internal_abort("targ-cpu", __LINE__, "tc_coff_sizemachdep");
  }
}

std::uint16_t m68k_reloc_type(const fixup* f) {
  if (f->fx_size == 4 && f->tcbit) return coff_reloc_negative_32;
  if (f->pcrel) return f->fx_size == 1 ? coff_reloc_disp8 : f->fx_size == 2 ? coff_reloc_disp16 : coff_reloc_disp32;
  return f->fx_size == 1 ? coff_reloc_8 : f->fx_size == 2 ? coff_reloc_16 : coff_reloc_32;
}

writer_target m68k_writer_target() {
  writer_target t;
  t.pcrel_base = &m68k_pcrel_from;
  t.apply_fix = &m68k_apply_fix;
  t.coff_size_machdep = &tc_coff_sizemachdep;
  t.reloc_type = &m68k_reloc_type;
  return t;
}
