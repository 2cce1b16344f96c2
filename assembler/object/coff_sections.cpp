/*
 * Holds the per-run state of the COFF output: a table of section headers indexed by segment, the
 * line-number entries chained to each section, and side tables keyed by symbol address for long
 * file names and tag links. coff_sections_begin clears these and installs the hooks through which
 * the subsection code finds or creates sections by name. Directive code then adds line entries,
 * function line pointers and tag links as statements are read. Auxiliary data stays as raw bytes
 * in each symbol until coff_aux_record turns it into a typed record.
 */
#include "assembler/object/coff_sections.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <unordered_map>

#include "assembler/core/messages.h"
#include "assembler/core/settings.h"

namespace {

std::array<section_entry, segment_count> section_table;
// Line entries live to the end of the run; a deque keeps them in place.
std::deque<line_entry> line_entries;
std::vector<const char*> long_file_name_list;
// The long name of each file symbol that has one. File symbols move to the
// front of the chain as they are made, so the chain holds them newest first
// while the list above is oldest first: each symbol keeps its own name.
std::unordered_map<const symbol*, const char*> long_file_name_by_symbol;
// Kept in call order; each element pairs a function with the offset add_line_entry returned for
// its line-0 entry and the segment that offset counts in.
std::vector<function_line_pointer> line_pointers;
// Keyed by symbol address, so a link does not follow when a symbol's contents are copied
// elsewhere; coff_transfer_symbol_links has to move it.
std::unordered_map<const symbol*, symbol*> tag_links;
symbol* previous_file_symbol = nullptr;
symbol* line_function = nullptr;
void (*file_name_listener)(const char*) = nullptr;

// The first 8 characters of a name: what a section header can hold.
std::string_view cut_name(const char* name) {
  std::string_view text(name);
  return text.substr(0, std::min(text.size(), section_name_max));
}

// Adapts coff_section_slot to the create hook, so creating a name that already has a slot yields
// that slot.
segment create_section_hook(const char* name) { return coff_section_slot(name); }

}  // namespace

section_entry& section_table_entry(unsigned seg) { return section_table.at(seg); }

// A name that fills the whole array has no terminating zero, so the scan is bounded by the array
// size. The view points into the table and changes with the slot.
std::string_view section_name_of(unsigned seg) {
  if (seg >= section_table.size()) return {};
  const auto& name = section_table[seg].header.name;
  std::size_t n = 0;
  while (n < name.size() && name[n] != 0) ++n;
  return {name.data(), n};
}

// A zero first byte marks a free slot. A section created with an empty name would therefore still
// look free, and the next new name would take its slot.
bool section_exists(unsigned seg) {
  return seg < section_table.size() && section_table[seg].header.name[0] != 0;
}

std::uint32_t section_start_address(unsigned seg) {
  return segment_is_section(seg) ? section_table[seg].header.physical_address : 0;
}

void coff_sections_begin() {
  // The table's line_head and line_tail point into line_entries, so both are cleared together. The
  // file name listener is not touched and stays installed.
  section_table = {};
  for (unsigned s = seg_e0; s <= seg_e9; ++s) section_table[s].first_subsection = section_first_subsection(s);
  line_entries.clear();
  long_file_name_list.clear();
  long_file_name_by_symbol.clear();
  line_pointers.clear();
  tag_links.clear();
  previous_file_symbol = nullptr;
  line_function = nullptr;
  section_name_hooks hooks;
  hooks.find = &coff_section_find;
  hooks.create = &create_section_hook;
  subseg_set_section_hooks(hooks);
}

// Names compare by their first 8 characters: ".comment" and ".comment2" find the same section. The
// scan ends at the first free slot, which relies on slots being filled without gaps.
int coff_section_find(const char* name) {
  std::string_view wanted = cut_name(name);
  for (unsigned s = seg_e0; s <= last_section_entry && section_exists(s); ++s)
    if (section_name_of(s) == wanted) return static_cast<int>(s);
  return -1;
}

segment coff_section_slot(const char* name) {
  std::string_view wanted = cut_name(name);
  unsigned s = seg_e0;
  for (; s <= last_section_entry && section_exists(s); ++s)
    if (section_name_of(s) == wanted) return static_cast<segment>(s);
  // With the table full, the error is reported and the current segment returned, so callers still
  // get a usable segment and later output goes there.
  if (s > last_section_entry) {
    report_error("Too many new sections; can't add \"%s\"", name);
    return current_segment;
  }
  coff_scnhdr& header = section_table[s].header;
  header.name.fill(0);
  std::copy(wanted.begin(), wanted.end(), header.name.begin());
  header.flags = 0;
  return static_cast<segment>(s);
}

symbol* make_file_symbol(const char* name) {
  symbol* sym = symbol_make_chained_as_named(".file", seg_debug, 0, &zero_frag);
  sym->coff.sclass = coff_class_file;
  sym->coff.numaux = 1;
  std::memset(sym->coff.aux, 0, sizeof sym->coff.aux);
  std::size_t length = std::strlen(name);
  // A 14-character name fills the inline field with no terminating zero. From 15 characters on,
  // only the pointer is kept, so the text must outlive the lists, and the auxiliary bytes stay
  // zero here.
  if (length <= 14) {
    std::memcpy(sym->coff.aux + aux_file_name, name, length);
  } else {
    long_file_name_list.push_back(name);
    long_file_name_by_symbol[sym] = name;
  }
  if (file_name_listener) file_name_listener(name);
  sym->coff.obj_flags |= is_debug;
  // Any non-zero value marks "there is an earlier file symbol"; the writer
  // replaces it by that symbol's output index.
  symbol_set_value(sym, previous_file_symbol ? 1 : 0);
  previous_file_symbol = sym;
  // The newest file symbol goes to the head of the chain, ahead of symbols that were already
  // there.
  if (symbol_root != sym) {
    chain_remove(sym, symbol_root, symbol_last);
    if (symbol_root)
      chain_insert_before(sym, symbol_root, symbol_root);
    else
      chain_append(sym, nullptr, symbol_root, symbol_last);
  }
  return sym;
}

// The name is cut to the same 8 characters as the section header, so the two agree for long names.
symbol* make_section_symbol(std::string_view name, segment seg) {
  symbol* sym = symbol_make_chained_as_named(
      name.substr(0, std::min(name.size(), section_name_max)), seg, 0, &zero_frag);
  sym->coff.sclass = coff_class_static;
  sym->coff.numaux = 1;
  sym->coff.obj_flags |= is_section_symbol;
  return sym;
}

const std::vector<const char*>& long_file_names() { return long_file_name_list; }

const char* long_file_name_of(const symbol* file_symbol) {
  auto it = long_file_name_by_symbol.find(file_symbol);
  return it == long_file_name_by_symbol.end() ? nullptr : it->second;
}

void coff_set_file_name_listener(void (*listener)(const char* name)) { file_name_listener = listener; }

// Appends to the current segment's list and returns the entry's byte offset within that section's
// line table, at 6 bytes an entry: the first gets 0, the third 12. The zero test uses the full
// number while the entry stores 16 bits, so 65536 would be stored as 0 without a function; coff_ln
// filters such numbers out before calling.
std::int32_t add_line_entry(symbol* function, std::int32_t offset, unsigned line_number, frag* f) {
  section_entry& section = section_table.at(current_segment);
  line_entry& entry = line_entries.emplace_back();
  entry.line_number = static_cast<std::uint16_t>(line_number);
  entry.frag = f;
  if (line_number == 0) {
    entry.function = function;
    line_function = function;
  } else {
    entry.offset = offset;
  }
  if (section.line_tail)
    section.line_tail->next = &entry;
  else
    section.line_head = &entry;
  section.line_tail = &entry;
  // Taken before the count is raised, so it is this entry's offset and not the next one's.
  auto at = static_cast<std::int32_t>(6 * section.header.line_count);
  ++section.header.line_count;
  return at;
}

// The function of the latest line-0 entry in whichever section, or null if there has been none
// since start-up. It is not cleared when a function ends.
symbol* current_line_function() { return line_function; }

void coff_set_function_line_pointer(symbol* function, std::int32_t offset, unsigned seg) {
  line_pointers.push_back({function, offset, seg});
}

const std::vector<function_line_pointer>& function_line_pointers() { return line_pointers; }

void coff_set_tag_symbol(symbol* sym, symbol* tag) {
  sym->coff.obj_flags |= tag_index_pending;
  tag_links[sym] = tag;
}

symbol* coff_tag_symbol(const symbol* sym) {
  auto it = tag_links.find(sym);
  return it == tag_links.end() ? nullptr : it->second;
}

// The tag is copied out and the old element erased before the insertion, since inserting may
// rehash and invalidate the iterator. Without a link on `from`, any link on `to` is kept. Only the
// map entry moves; tag_index_pending in obj_flags is left to the caller.
void coff_transfer_symbol_links(symbol* from, symbol* to) {
  if (auto it = tag_links.find(from); it != tag_links.end()) {
    symbol* tag = it->second;
    tag_links.erase(it);
    tag_links[to] = tag;
  }
}

// These accessors use memcpy because `at` need not be aligned, and they keep host byte order. The
// offset is not checked, so it must leave room for the value inside aux.
std::uint32_t coff_aux_get32(const symbol* sym, unsigned at) {
  std::uint32_t v;
  std::memcpy(&v, sym->coff.aux + at, 4);
  return v;
}

std::uint16_t coff_aux_get16(const symbol* sym, unsigned at) {
  std::uint16_t v;
  std::memcpy(&v, sym->coff.aux + at, 2);
  return v;
}

void coff_aux_put32(symbol* sym, unsigned at, std::uint32_t value) {
  std::memcpy(sym->coff.aux + at, &value, 4);
}

void coff_aux_put16(symbol* sym, unsigned at, std::uint16_t value) {
  std::memcpy(sym->coff.aux + at, &value, 2);
}

coff_auxent coff_aux_record(const symbol* sym) {
  coff_auxent rec;
  // The same bytes are read differently depending on type and storage class, so both must be final
  // before this is called.
  switch (coff_aux_layout_for(sym->coff.type, sym->coff.sclass)) {
    case coff_aux_layout::file:
      // Inline name, or the zero word and the host-order string offset:
      // the same arrangement as the library's name field.
      std::memcpy(rec.file.name.bytes.data(), sym->coff.aux + aux_file_name, rec.file.name.bytes.size());
      break;
    case coff_aux_layout::section:
      rec.section.length = coff_aux_get32(sym, aux_section_length);
      rec.section.reloc_count = coff_aux_get16(sym, aux_section_reloc_count);
      rec.section.line_count = coff_aux_get16(sym, aux_section_line_count);
      break;
    case coff_aux_layout::symbol: {
      coff_aux_symbol& s = rec.sym;
      s.tag_index = coff_aux_get32(sym, aux_tag_index);
      s.function_size = coff_aux_get32(sym, aux_function_size);
      s.line_number = coff_aux_get16(sym, aux_line_number);
      s.size = coff_aux_get16(sym, aux_size);
      s.line_pointer = coff_aux_get32(sym, aux_line_pointer);
      s.end_index = coff_aux_get32(sym, aux_end_index);
      for (unsigned i = 0; i < 4; ++i) s.dimensions[i] = coff_aux_get16(sym, aux_dimension + 2 * i);
      s.tv_index = coff_aux_get16(sym, aux_tv_index);
      break;
    }
  }
  return rec;
}
