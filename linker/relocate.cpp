/*
 * Builds the bytes of each output section that has contents and adjusts the address fields inside
 * them. A section is filled, its data items are written, its inputs are copied in, and each
 * input's relocations are then applied to the copy; the fields are read back from there, so
 * copying has to come first. Output addresses and final symbol values must be settled before the
 * call. With a kept list the same walk also records the relocations that a later link still needs.
 */
#include "linker/relocate.h"

#include <algorithm>
#include <cstring>

#include "linker/diag.h"

namespace {

struct reloc_kind {
  std::uint16_t type;
  unsigned width;  // bytes
  bool pcrel;
  bool negative;
};

constexpr reloc_kind reloc_kinds[] = {
    {coff_reloc_8, 1, false, false},       {coff_reloc_16, 2, false, false},
    {coff_reloc_32, 4, false, false},      {coff_reloc_disp8, 1, true, false},
    {coff_reloc_disp16, 2, true, false},   {coff_reloc_disp32, 4, true, false},
    {coff_reloc_negative_32, 4, false, true},
};

const reloc_kind* find_kind(unsigned type) {
  for (const reloc_kind& k : reloc_kinds)
    if (k.type == type) return &k;
  return nullptr;
}

// Fields are big-endian and sign-extended, so the bytes ff fe read as -2.
std::int64_t read_field(const unsigned char* p, unsigned width) {
  std::uint32_t v = 0;
  for (unsigned i = 0; i < width; ++i) v = v << 8 | p[i];
  if (width == 1) return static_cast<std::int8_t>(v);
  if (width == 2) return static_cast<std::int16_t>(v);
  return static_cast<std::int32_t>(v);
}

void write_field(unsigned char* p, unsigned width, std::uint32_t v) {
  for (unsigned i = width; i-- > 0;) {
    p[i] = static_cast<unsigned char>(v);
    v >>= 8;
  }
}

// A plain field may be meant as signed or unsigned, so both ranges pass: 8 bits take -128 to 255,
// pc-relative ones -128 to 127. The value is first viewed as 32 bits, so 0xffffff80 counts as -128
// and fits a byte. Four-byte fields wrap and are not checked.
bool fits(std::int64_t value, const reloc_kind& k) {
  if (k.width == 4) return true;
  const std::int32_t v = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  if (value < INT32_MIN || value > UINT32_MAX) return false;
  if (k.width == 1) return k.pcrel ? v >= -128 && v <= 127 : v >= -128 && v <= 255;
  return k.pcrel ? v >= -32768 && v <= 32767 : v >= -32768 && v <= 65535;
}

// Where in the source an address of an input section lies, from its line
// numbers: " (in function `f', prog.c:12)". A function's entries follow the
// entry that names it (line number 0).
std::string source_line(const input_section& s, std::uint32_t address) {
  if (!s.coff || s.coff->line_numbers.empty()) return {};
  const object_file& file = *s.file;
  std::string_view function, best_function;
  const coff_lineno* best = nullptr;
  for (const coff_lineno& l : s.coff->line_numbers) {
    if (l.line_number == 0) {
      function = {};
      if (l.address_or_symbol < file.symbol_map.size())
        if (const symbol* f = file.symbol_map[l.address_or_symbol]) function = f->name;
      continue;
    }
    // Takes the entry with the highest address not above the wanted one; on equal addresses the
    // later entry wins. The function name is kept beside it because the scan goes on into other
    // functions.
    if (l.address_or_symbol <= address && (!best || l.address_or_symbol >= best->address_or_symbol)) {
      best = &l;
      best_function = function;
    }
  }
  if (!best) return {};
  std::string where = best_function.empty()
                          ? std::string(" (")
                          : " (in function `" + std::string(best_function) + "', ";
  const std::string& source = file.source_name;
  if (source.empty() || source == "fake") return where + format_text("line %u)", best->line_number);
  return where + format_text("%s:%u)", source.c_str(), best->line_number);
}

std::string symbol_text(std::string_view name) { return std::string(name); }

}  // namespace

const char* reloc_kind_name(unsigned type) {
  const char* name = coff_reloc_type_name(type);
  return name ? name : "unknown";
}

bool relocate_sections(link_context& ctx, std::vector<std::vector<output_reloc>>* kept) {
  if (kept) kept->assign(ctx.outputs.size(), {});
  for (std::size_t o = 0; o < ctx.outputs.size(); ++o) {
    output_section& out = *ctx.outputs[o];
    if (!out.has_contents()) continue;
    out.contents.assign(out.size, out.fill);
    for (const auto& item : out.data_items)
      write_field(out.contents.data() + item.offset, item.size, item.value);
    for (input_section* s : out.inputs) {
      unsigned char* base = out.contents.data() + s->out_offset;
      if (!s->contents.empty()) {
        std::memcpy(base, s->contents.data(), std::min<std::size_t>(s->contents.size(), s->size));
      } else if (s->size != 0) {
        // An input without bytes, such as zero-initialised data, must read as zero and not as the
        // gap fill.
        std::memset(base, 0, s->size);
      }
      if (!s->coff) continue;
      const object_file& file = *s->file;
      const bool info = s->kind == section_kind::info;
      for (const coff_reloc& r : s->coff->relocations) {
        // Relocation addresses use the object's own numbering. One below the section start wraps
        // to a huge offset, which the bounds test catches.
        const std::uint32_t offset = r.address - s->old_address;
        const reloc_kind* k = find_kind(r.type);
        if (!k) {
          diag_error("%s: unknown relocation type %u", place_text(&file, s, offset).c_str(), r.type);
          continue;
        }
        // Compares the remaining room, as offset plus width could overflow. Size 8, offset 6 and
        // width 4 leave 2 bytes, so the entry is refused.
        if (offset > s->size || s->size - offset < k->width) {
          diag_error("%s: %s relocation runs past the end of the section",
                     place_text(&file, s, offset).c_str(), reloc_kind_name(r.type));
          continue;
        }
        // Fields hold values worked out with the object's own addresses; a
        // relocation adds how far its symbol moved (and, pc-relative, takes
        // off how far the field moved).
        std::int64_t s_old = 0, s_new = 0;
        const symbol* target = nullptr;
        output_reloc keep;
        keep.offset = s->out_offset + offset;
        keep.type = r.type;
        bool retain = false;
        if (r.symbol_index >= 0) {
          target = file.symbol_map[static_cast<std::size_t>(r.symbol_index)];
          const coff_symbol_data* entry = file.coff.symbol_at(static_cast<std::uint32_t>(r.symbol_index));
          if (!target || !entry) {
            diag_error("%s: relocation names a symbol entry that cannot be used",
                       place_text(&file, s, offset).c_str());
            continue;
          }
          // An entry with section number 0 has no address in the object, so nothing is taken off.
          s_old = entry->entry.scnum != 0 ? entry->entry.value : 0;
          switch (target->kind) {
            case symbol_kind::defined: {
              const input_section* ts = target->section;
              bool gone = ts && (ts->discarded || !ts->live || !ts->out);
              if (gone) {
                if (!info && !kept)
                  diag_error("%s: `%s' referenced in section `%s' of %s: defined in discarded section `%s' of %s",
                             place_text(&file, s, offset).c_str(), symbol_text(target->name).c_str(),
                             s->name.c_str(), file.name.c_str(), ts->name.c_str(), ts->file->name.c_str());
                s_new = 0;
              } else {
                s_new = target->final_value();
                if (kept && ts) {
                  keep.target_section = ts->out;
                  retain = true;
                }
              }
              break;
            }
            case symbol_kind::absolute:
              s_new = target->final_value();
              if (!target->global) s_new = s_old;  // debugging and absolute locals stay
              // A relative distance to a fixed address changes whenever the section moves again,
              // so the relocation has to be passed on.
              if (kept && k->pcrel) {
                keep.absolute_target = true;
                retain = true;
              }
              break;
            case symbol_kind::common:
              // Only in relocatable output: the reference stays.
              s_new = 0;
              keep.target_symbol = target;
              retain = true;
              break;
            // The field is worked out as if the symbol were at 0. That is the final answer for a
            // weak symbol without a strong reference; others are reported unless the section is
            // info or the relocation is kept.
            case symbol_kind::undefined:
              s_new = 0;
              if (kept) {
                keep.target_symbol = target;
                retain = true;
              } else if (!target->weak || target->strong_ref) {
                if (!info)
                  diag_error("%s: undefined reference to `%s'%s", place_text(&file, s, offset).c_str(),
                             symbol_text(target->name).c_str(), source_line(*s, r.address).c_str());
              }
              break;
          }
        } else if (k->pcrel && kept) {
          keep.absolute_target = true;
          retain = true;
        }
        std::int64_t value = read_field(base + offset, k->width);
        // With a symbol moving from 0x20 to 0x1020, a stored 0x24 becomes 0x1024.
        std::int64_t delta = s_new - s_old;
        if (k->negative) delta = -delta;
        value += delta;
        if (k->pcrel) {
          // Example: the field moves from 0x10 to 0x1010 and its symbol from 0x40 to 0x1840. The
          // stored distance 0x30 gains 0x1800, loses 0x1000 and ends as 0x830, which is 0x1840
          // less 0x1010.
          std::int64_t p_old = r.address;
          std::int64_t p_new = std::int64_t{out.address} + s->out_offset + offset;
          value -= p_new - p_old;
        }
        // A kept relocation is left for the next link to finish, so its range is not judged here.
        if (!retain && !fits(value, *k)) {
          diag_error("%s: relocation truncated to fit: %s against `%s' (value 0x%llx)",
                     place_text(&file, s, offset).c_str(), reloc_kind_name(r.type),
                     target ? symbol_text(target->name).c_str() : "*ABS*",
                     static_cast<unsigned long long>(static_cast<std::uint32_t>(value)));
          continue;
        }
        write_field(base + offset, k->width, static_cast<std::uint32_t>(value));
        if (kept && retain) (*kept)[o].push_back(keep);
      }
    }
  }
  // Each bad relocation above is reported and skipped, so one run can show several; the result is
  // judged by the error count at the end.
  return diag_error_count() == 0;
}
