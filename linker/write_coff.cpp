/*
 * Turns the laid-out sections into a COFF file image. Sections are numbered first, because
 * symbols, relocations and headers refer to those numbers. The symbol table is then encoded in
 * memory, which fixes the indices that relocations and line numbers need. Relocations and line
 * numbers are gathered in a body placed after the section contents, and the line pointers and
 * counts are patched back into the encoded symbols. Headers are encoded last, once the offsets are
 * known, and the parts are joined in file order.
 */
#include "linker/write_coff.h"

#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "linker/byte_buffer.h"
#include "linker/diag.h"
#include "linker/output_symbols.h"
#include "objlib/coff_records.h"

namespace {

// Optional-header magic numbers: writable text (-N), read-only text
// (-n), demand-paged (default).
constexpr std::uint16_t magic_omagic = 0x107, magic_nmagic = 0x108, magic_zmagic = 0x10b;
// File-header flags.
constexpr std::uint16_t flag_relocs_stripped = 0x1, flag_executable = 0x2;

std::uint32_t section_flags(const output_section& s) {
  switch (s.kind) {
    case section_kind::code: return 0x20;
    case section_kind::data: return 0x40;
    case section_kind::bss: return 0x80;
    case section_kind::info: return s.name.starts_with(".comment") ? 0x200 : 0;
  }
  return 0;
}

// Encodes the symbol table and collects its long names. `count` includes auxiliary entries, since
// they take up symbol indices too, so before a call to entry() it is the index the new symbol will
// get.
struct symbol_writer {
  byte_buffer bytes;
  string_table_coff strings;
  std::uint32_t count = 0;

  void name(coff_syment& e, std::string_view text) {
    // Exactly 8 characters still fit in the entry itself; a ninth sends the whole name to the
    // string table.
    if (text.size() <= 8) {
      e.name.set_inline(text);
    } else {
      e.name.set_string_offset(strings.add(text));
    }
  }
  void entry(const coff_syment& e) {
    unsigned char raw[coff_syment_size];
    dax_coff_swap_syment_out(nullptr, e, raw);
    bytes.append(raw, sizeof raw);
    ++count;
  }
  // A function's symbol gets the general auxiliary entry with its size and
  // end index; the line pointer is filled in once the line numbers have a
  // place in the file. When the object gave the function's first and last
  // lines, its .bf and .ef symbols follow (its line numbers count from the
  // first line).
  void function_aux(const coff_syment& e, std::uint32_t size, const symbol* source) {
    const bool scope = source && source->first_line != 0;
    coff_auxent a;
    a.sym.function_size = size;
    // The function's own entry must already be written, so `count` is the index of this auxiliary
    // entry. For a function at index 10 it is 11, and the end index is 12, or 16 when .bf and .ef
    // follow with an auxiliary entry each (12 to 15).
    a.sym.end_index = count + 1 + (scope ? 4 : 0);
    aux(a, e);
    if (!scope) return;
    // .bf carries the function's start address and .ef the address just past its last byte.
    for (auto [name, value, line] : {std::tuple{".bf", e.value, source->first_line},
                                     std::tuple{".ef", e.value + size, source->last_line}}) {
      coff_syment m;
      m.name.set_inline(name);
      m.value = value;
      m.scnum = e.scnum;
      m.sclass = coff_class_function;
      m.numaux = 1;
      entry(m);
      coff_auxent l;
      l.sym.line_number = line;
      aux(l, m);
    }
  }
  // The owning symbol is passed along because its type and class decide how the auxiliary entry is
  // laid out.
  void aux(const coff_auxent& a, const coff_syment& e) {
    unsigned char raw[coff_auxent_size];
    dax_coff_swap_auxent_out(nullptr, a, e.type, e.sclass, 0, 1, raw);
    bytes.append(raw, sizeof raw);
    ++count;
  }
};

}  // namespace

// A null `relocs` asks for an executable. Otherwise it holds one list per element of ctx.outputs,
// in that order. The call renumbers the `index` of the output sections, and a failure is reported
// and gives an empty image.
file_image write_coff(link_context& ctx,
                                      const std::vector<std::vector<output_reloc>>* relocs) {
  const bool relocatable = relocs != nullptr;
  std::vector<output_section*> sections;
  // Zero marks a section that is not written; the written ones count from 1, as COFF section
  // numbers do.
  for (auto& o : ctx.outputs) o->index = 0;
  for (auto& o : ctx.outputs) {
    if (ctx.options.strip_debug && !o->allocated() &&
        (o->name.starts_with(".stab") || o->name.starts_with(".debug")))
      continue;
    sections.push_back(o.get());
    o->index = static_cast<unsigned>(sections.size());
  }
  // Section numbers are stored as signed 16-bit values, and a larger one would turn negative,
  // where COFF keeps its special numbers.
  if (sections.size() > 0x7fff) {
    diag_error("too many output sections for COFF (%zu)", sections.size());
    return {};
  }
  // `relocs` follows ctx.outputs, while `sections` may have gaps closed by stripping. If
  // outputs[2] is left out, outputs[3] becomes sections[2], but its relocations are still at
  // (*relocs)[3].
  std::unordered_map<const output_section*, std::size_t> position;  // into ctx.outputs
  for (std::size_t i = 0; i < ctx.outputs.size(); ++i) position[ctx.outputs[i].get()] = i;

  // Symbols: file entries and locals, the section symbols, then globals
  // (defined first, undefined last).
  symbol_writer sw;
  std::vector<output_symbol> list = collect_output_symbols(ctx);
  std::unordered_map<const symbol*, std::uint32_t> external_index;
  std::unordered_map<const symbol*, std::uint32_t> symbol_index;  // every symbol written
  std::unordered_map<const symbol*, std::size_t> function_aux_at;  // byte offset in the table
  std::vector<std::uint32_t> section_symbol(sections.size() + 1, 0);
  std::vector<std::size_t> section_symbol_aux(sections.size() + 1, 0);  // byte offsets
  bool need_file = true;
  auto file_entry = [&](std::string_view name) {
    coff_syment e;
    e.name.set_inline(".file");
    e.scnum = coff_section_debug;
    e.sclass = coff_class_file;
    e.numaux = 1;
    sw.entry(e);
    coff_auxent a;
    // The auxiliary entry has room for 14 characters of the file name; a longer name goes to the
    // string table.
    if (name.size() <= 14) a.file.name.set_inline(name);
    else a.file.name.set_string_offset(sw.strings.add(name));
    sw.aux(a, e);
    need_file = false;
  };
  auto write_global = [&](const output_symbol& s) {
    // A common is written without a section number and with its value kept, the form that
    // add_external reads back as a common when the value is not zero.
    const bool undefined = s.undefined || s.common;
    coff_syment e;
    sw.name(e, s.name);
    e.value = s.value;
    e.scnum = undefined ? coff_section_undefined
              : s.section ? static_cast<std::int16_t>(s.section->index)
                          : coff_section_absolute;
    e.type = s.is_function ? 0x20 : 0;
    e.sclass = s.weak ? coff_class_weak : coff_class_external;
    const bool with_aux = s.is_function && !undefined;
    e.numaux = with_aux ? 1 : 0;
    // The index is taken before entry() advances the count.
    if (s.source) external_index[s.source] = symbol_index[s.source] = sw.count;
    sw.entry(e);
    if (with_aux) {
      // The symbol has just been appended, so the current size is where its auxiliary entry
      // starts. The line number step patches that entry later.
      function_aux_at[s.source] = sw.bytes.size();
      sw.function_aux(e, s.size, s.source);
    }
  };
  // A global function is written among its object's symbols, after the
  // object's file entry and locals, as the assembler places it, so that a
  // reader finds its source file and its .bf and .ef.
  std::unordered_map<const object_file*, std::vector<const output_symbol*>> functions_of;
  // This set and functions_of hold pointers into `list`, which must not grow or be reordered from
  // here on.
  std::unordered_set<const output_symbol*> placed_functions;
  for (const output_symbol& s : list)
    if (s.global && s.is_function && !s.undefined && !s.common && s.source && s.source->file &&
        s.source->kind == symbol_kind::defined)
      functions_of[s.source->file].push_back(&s);
  const object_file* current_file = nullptr;
  // Runs when the next file entry arrives and once more after the loop, so an object's global
  // functions come after all its locals.
  auto flush_functions = [&] {
    if (!current_file) return;
    auto it = functions_of.find(current_file);
    if (it == functions_of.end()) return;
    for (const output_symbol* f : it->second) {
      write_global(*f);
      placed_functions.insert(f);
    }
  };
  for (const output_symbol& s : list) {
    if (s.global) continue;
    if (s.is_file) {
      flush_functions();
      current_file = s.file;
      file_entry(s.name);
      continue;
    }
    // A local that comes before any file entry still needs one ahead of it, so a placeholder is
    // written.
    if (need_file) file_entry("fake");
    coff_syment e;
    sw.name(e, s.name);
    e.value = s.value;
    e.scnum = s.section ? static_cast<std::int16_t>(s.section->index) : coff_section_absolute;
    e.type = s.is_function ? 0x20 : 0;
    e.sclass = s.source ? static_cast<std::uint8_t>(s.source->storage_class) : coff_class_static;
    e.numaux = s.is_function ? 1 : 0;
    if (s.source) symbol_index[s.source] = sw.count;
    sw.entry(e);
    if (s.is_function) {
      function_aux_at[s.source] = sw.bytes.size();
      sw.function_aux(e, s.size, s.source);
    }
  }
  flush_functions();
  if (need_file) file_entry("fake");
  // Indexed by section number, so slot 0 stays unused.
  std::vector<std::uint32_t> reloc_counts(sections.size() + 1, 0);
  if (relocatable)
    for (output_section* s : sections)
      reloc_counts[s->index] = static_cast<std::uint32_t>((*relocs)[position[s]].size());
  for (output_section* s : sections) {
    // Relocations against a section use this symbol's index.
    section_symbol[s->index] = sw.count;
    coff_syment e;
    e.name.set_inline(s->name);
    e.value = s->address;
    e.scnum = static_cast<std::int16_t>(s->index);
    e.sclass = coff_class_static;
    e.numaux = 1;
    sw.entry(e);
    section_symbol_aux[s->index] = sw.bytes.size();
    coff_auxent a;
    a.section.length = s->size;
    // The field has 16 bits, so 70000 is stored as 65535 instead of wrapping to 4464.
    a.section.reloc_count = static_cast<std::uint16_t>(std::min<std::uint32_t>(reloc_counts[s->index], 0xffff));
    sw.aux(a, e);
  }
  // The first pass writes definitions, the second undefined symbols and commons. Functions already
  // placed with their objects are skipped; those whose object had no file entry are written here.
  for (int pass = 0; pass < 2; ++pass)
    for (const output_symbol& s : list) {
      if (!s.global || placed_functions.count(&s)) continue;
      bool undefined = s.undefined || s.common;
      if (undefined != (pass == 1)) continue;
      write_global(s);
    }
  if (relocatable) {
    // A relocation may name an external that the symbol list left out
    // (stripping does not apply to what relocations need).
    for (output_section* s : sections)
      for (const output_reloc& r : (*relocs)[position[s]])
        if (r.target_symbol && !external_index.count(r.target_symbol)) {
          coff_syment e;
          sw.name(e, r.target_symbol->name);
          e.value = r.target_symbol->kind == symbol_kind::common ? r.target_symbol->value : 0;
          e.sclass = r.target_symbol->weak ? coff_class_weak : coff_class_external;
          // Recording the index also keeps a second relocation against the same symbol from adding
          // another entry.
          external_index[r.target_symbol] = sw.count;
          sw.entry(e);
        }
  }

  // File layout: headers, contents, relocations, symbols, strings.
  const unsigned optional_size = relocatable ? 0 : coff_aouthdr_size;
  std::size_t offset = coff_filehdr_size + optional_size + coff_scnhdr_size * sections.size();
  std::vector<coff_scnhdr> headers(sections.size());
  // The sections' contents are written from where they are; `offset` moves
  // past them, so `offset + body.size()` is the file offset of what `body`
  // holds next.
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const output_section& s = *sections[i];
    coff_scnhdr& h = headers[i];
    std::memcpy(h.name.data(), s.name.data(), std::min<std::size_t>(s.name.size(), 8));
    h.physical_address = s.load_address;
    h.virtual_address = s.address;
    h.size = s.size;
    h.flags = section_flags(s);
    // Sections without contents keep a zero offset and take no file space. The loop that appends
    // the contents at the end must use the same test and order, or these offsets would point at
    // the wrong bytes.
    if (s.has_contents() && s.size > 0) {
      h.contents_offset = static_cast<std::uint32_t>(offset);
      offset += s.contents.size();
    }
  }
  byte_buffer body;
  if (relocatable) {
    for (std::size_t i = 0; i < sections.size(); ++i) {
      const output_section& s = *sections[i];
      const auto& list_r = (*relocs)[position[&s]];
      if (list_r.empty()) continue;
      headers[i].relocs_offset = static_cast<std::uint32_t>(offset + body.size());
      headers[i].reloc_count = static_cast<std::uint32_t>(list_r.size());
      for (const output_reloc& r : list_r) {
        coff_reloc c;
        // The relocation's offset within the section becomes an address: offset 0x10 in a section
        // at 0x2000 gives 0x2010.
        c.address = s.address + r.offset;
        c.type = r.type;
        // A target section takes precedence over a target symbol. The symbol lookup finds an index
        // because the loop above added the externals that were missing.
        if (r.target_section) c.symbol_index = static_cast<std::int32_t>(section_symbol[r.target_section->index]);
        else if (r.target_symbol) c.symbol_index = static_cast<std::int32_t>(external_index[r.target_symbol]);
        else c.symbol_index = 0;
        unsigned char raw[coff_reloc_size];
        dax_coff_swap_reloc_out(nullptr, c, raw);
        body.append(raw, sizeof raw);
      }
    }
  }
  // Line numbers, with the input sections' addresses moved and the function
  // entries naming the functions' new symbol indices. A function whose
  // symbol is not written loses its entries.
  bool any_lines = false;
  const bool keep_lines = !ctx.options.strip_debug && !ctx.options.strip_all;
  for (std::size_t i = 0; keep_lines && i < sections.size(); ++i) {
    const output_section& s = *sections[i];
    std::vector<coff_lineno> lines;
    // Each function with the position of its opening entry in `lines`.
    std::vector<std::pair<const symbol*, std::size_t>> functions;
    for (const input_section* in : s.inputs) {
      if (!in->coff) continue;
      // Set while the entries of an unwritten function are being dropped; it starts afresh with
      // each input section.
      bool skipping = false;
      for (const coff_lineno& l : in->coff->line_numbers) {
        coff_lineno out = l;
        // Line number 0 opens a function and holds a symbol index of the input object; other
        // entries hold an address. An index outside the symbol map counts as a function that is
        // not written.
        if (l.line_number == 0) {
          const symbol* f = l.address_or_symbol < in->file->symbol_map.size()
                                ? in->file->symbol_map[l.address_or_symbol]
                                : nullptr;
          auto it = f ? symbol_index.find(f) : symbol_index.end();
          skipping = it == symbol_index.end();
          if (skipping) continue;
          out.address_or_symbol = it->second;
          // Taken before the push below, so it is the position of this very entry.
          functions.emplace_back(f, lines.size());
        } else {
          if (skipping) continue;
          // An address of 0x120 in a section that moved from 0x100 to 0x2040 becomes 0x2060.
          out.address_or_symbol = l.address_or_symbol - in->old_address + in->address();
        }
        lines.push_back(out);
      }
    }
    if (lines.empty()) continue;
    any_lines = true;
    // Relocations are already in `body`, so line numbers start after them and after those of
    // earlier sections.
    headers[i].lines_offset = static_cast<std::uint32_t>(offset + body.size());
    headers[i].line_count = static_cast<std::uint32_t>(lines.size());
    for (auto& [f, at] : functions) {
      // The symbols are already encoded, so the line pointer is patched in place, 8 bytes into the
      // auxiliary entry. A function whose opening entry is third in `lines` points two entries
      // past the section's first.
      auto pos = function_aux_at.find(f);
      if (pos != function_aux_at.end())
        sw.bytes.put32(pos->second + 8,
                       headers[i].lines_offset + static_cast<std::uint32_t>(at * coff_lineno_size));
    }
    for (const coff_lineno& l : lines) {
      unsigned char raw[coff_lineno_size];
      dax_coff_swap_lineno_out(nullptr, l, raw);
      body.append(raw, sizeof raw);
    }
    // The section symbol's auxiliary entry counts them too (at 6 of the
    // entry that follows the symbol).
    sw.bytes.bytes[section_symbol_aux[s.index] + 6] = static_cast<unsigned char>(lines.size() >> 8);
    // High byte first: 300 lines are 0x012c, stored as 0x01 and 0x2c.
    sw.bytes.bytes[section_symbol_aux[s.index] + 7] = static_cast<unsigned char>(lines.size());
  }
  // Valid only once `body` has all its relocations and line numbers, because the symbol table
  // follows it.
  const std::uint32_t symbols_at = static_cast<std::uint32_t>(offset + body.size());

  byte_buffer out;
  coff_filehdr fh;
  fh.magic = coff_m68k_magic;
  fh.section_count = static_cast<std::uint16_t>(sections.size());
  fh.time_stamp = 0;  // the same inputs give the same bytes
  fh.symbol_table_offset = symbols_at;
  fh.symbol_count = sw.count;
  fh.optional_header_size = static_cast<std::uint16_t>(optional_size);
  fh.flags = coff_flag_big_endian | (any_lines ? 0 : coff_flag_no_line_numbers);
  if (!relocatable) fh.flags |= flag_relocs_stripped | flag_executable;
  // One buffer serves the file header, the optional header and the section headers in turn, so it
  // takes the larger size.
  unsigned char raw[coff_aouthdr_size > coff_scnhdr_size ? coff_aouthdr_size : coff_scnhdr_size];
  dax_coff_swap_filehdr_out(nullptr, fh, raw);
  out.append(raw, coff_filehdr_size);
  if (!relocatable) {
    coff_aouthdr ah;
    // -N wins when both options are set.
    ah.magic = ctx.options.omagic ? magic_omagic : ctx.options.nmagic ? magic_nmagic : magic_zmagic;
    bool text_seen = false, data_seen = false;
    // Sizes are sums, so gaps between sections are not counted: code sections of 0x100 and 0x40
    // bytes give 0x140. The start addresses come from the first code and the first data section in
    // output order.
    for (const output_section* s : sections) {
      if (s->kind == section_kind::code) {
        ah.text_size += s->size;
        if (!text_seen) ah.text_start = s->address;
        text_seen = true;
      } else if (s->kind == section_kind::data) {
        ah.data_size += s->size;
        if (!data_seen) ah.data_start = s->address;
        data_seen = true;
      } else if (s->kind == section_kind::bss) {
        ah.bss_size += s->size;
      }
    }
    ah.entry = ctx.entry;
    dax_coff_swap_aouthdr_out(nullptr, ah, raw);
    out.append(raw, coff_aouthdr_size);
  }
  for (const coff_scnhdr& h : headers) {
    // Counts were kept in 32 bits until now, so one too large for the header is caught here
    // instead of being cut short.
    if (dax_coff_swap_scnhdr_out(nullptr, h, raw) == 0) {
      diag_error("section %.8s: more than 65535 relocations or line numbers do not fit in a COFF "
                 "section header",
                 h.name.data());
      return {};
    }
    out.append(raw, coff_scnhdr_size);
  }
  file_image image;
  image.append(std::move(out.bytes));
  // The offsets above were narrowed to 32 bits without a check; this test on the full sum keeps an
  // image with wrapped offsets from being returned.
  if (offset + body.size() + sw.bytes.size() + sw.strings.bytes.size() > 0xffffffffu) {
    diag_error("the output would be more than 4 GiB, past the reach of a COFF file's 32-bit offsets");
    return {};
  }
  // From here the order must match the layout: contents, then relocations and line numbers, then
  // symbols, then strings.
  for (const output_section* s : sections)
    if (s->has_contents() && s->size > 0) image.append_view(s->contents);
  image.append(std::move(body.bytes));
  image.append(std::move(sw.bytes.bytes));
  // A COFF string table opens with a 4-byte length, so at 4 bytes it holds no names and is left
  // out.
  if (sw.strings.bytes.size() > 4) {
    sw.strings.finish();
    image.append(std::move(sw.strings.bytes));
  }
  return image;
}
