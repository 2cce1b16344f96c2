// The COFF object layer's state kept during the assembly pass: the section
// table (one entry per segment number), the line-number lists of the
// sections, the object part of every new symbol, the file symbols, and the
// pieces of symbol information (tag links, function line pointers) that the
// object writer resolves into output indices and file offsets at the end.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "assembler/core/frags.h"
#include "assembler/core/symbols.h"
#include "objlib/coff_records.h"

// One line-number entry of a section. For line number 0 (a function entry)
// `function` names the function; the writer puts its output index into the
// entry. Otherwise `offset` is the position of the line's code in `frag`.
struct line_entry {
  std::int32_t offset = 0;
  symbol* function = nullptr;
  std::uint16_t line_number = 0;
  ::frag* frag = nullptr;
  line_entry* next = nullptr;
};

// One entry per segment number. Entries 1-9 can hold a section; a section
// exists when its header name is non-empty. The fixup chain of a section is
// kept by the fixup module (segment_fixups in assembler/core/fixups.h).
struct section_entry {
  subsection* first_subsection = nullptr;  // subsection 0 (segments 1-10)
  coff_scnhdr header;
  symbol* section_symbol = nullptr;  // made while the symbol table is ordered
  line_entry* line_head = nullptr;
  line_entry* line_tail = nullptr;
  bool stab_started = false;  // stab directives' bookkeeping
  std::uint32_t string_bytes = 0;
};

// Highest entry that can hold a section.
inline constexpr unsigned last_section_entry = 9;
// Longest section name; longer names are cut.
inline constexpr std::size_t section_name_max = 8;

// The table, indexed by segment number (segment_count entries, so that every
// segment number, register included, has one).
section_entry& section_table_entry(unsigned seg);
bool section_exists(unsigned seg);
// The section's name (at most 8 characters, not NUL-terminated storage).
std::string_view section_name_of(unsigned seg);
// Start address of a section; 0 for every segment that is not one.
std::uint32_t section_start_address(unsigned seg);

// Start-up, after subsections_begin: clears the table and the lists, records
// each section's subsection 0, and installs the section-name hooks of the
// frag module. ".text", ".data" and ".bss" then come from selecting them by
// name (section_by_name), in that order.
void coff_sections_begin();

// The segment holding the section of this name (compared on its first 8
// characters), or -1.
int coff_section_find(const char* name);
// The segment of the named section; a new name takes the next free entry
// (1-9). With all taken: the error "Too many new sections; can't add" and the
// current segment.
segment coff_section_slot(const char* name);

// File symbol ".file" for `name` (kept by reference: the text must live to
// the end of the run), moved to the front of the symbol chain.
symbol* make_file_symbol(const char* name);
// Section symbol: class 3, one auxiliary entry, appended to the chain.
symbol* make_section_symbol(std::string_view name, segment seg);
// Names of file symbols longer than 14 characters, in creation order.
const std::vector<const char*>& long_file_names();
// The name longer than 14 characters that `file_symbol` was made for, or null.
const char* long_file_name_of(const symbol* file_symbol);
// Tells the listing of each new file name (optional).
void coff_set_file_name_listener(void (*listener)(const char* name));

// Appends a line entry to the current segment's section; returns the byte
// offset of the entry in that section's line table. Line number 0 records
// `function` as the function entry and makes it the current function.
std::int32_t add_line_entry(symbol* function, std::int32_t offset, unsigned line_number, frag* f);
// The function of the last line-0 entry (for ".bf"), or null.
symbol* current_line_function();

// A function's line pointer: the byte offset of its line-0 entry within the
// line table of section `seg`; the writer adds that table's file offset.
struct function_line_pointer {
  symbol* function;
  std::int32_t offset;
  unsigned seg;
};
void coff_set_function_line_pointer(symbol* function, std::int32_t offset, unsigned seg);
const std::vector<function_line_pointer>& function_line_pointers();

// The tag symbol whose output index goes into the auxiliary tag index of sym
// (sets tag_index_pending).
void coff_set_tag_symbol(symbol* sym, symbol* tag);
symbol* coff_tag_symbol(const symbol* sym);
// After a merge: the tag link recorded for `from` now belongs to `to`.
void coff_transfer_symbol_links(symbol* from, symbol* to);

// Fields of the auxiliary entry kept in coff_entry::aux: host-order values at
// the on-disk offsets, so that a raw copy of the 18 bytes moves them all.
enum coff_aux_field : unsigned {
  aux_tag_index = 0,      // 32 bits
  aux_function_size = 4,  // 32 bits (function types)
  aux_line_number = 4,    // 16 bits
  aux_size = 6,           // 16 bits
  aux_line_pointer = 8,   // 32 bits (blocks, functions, tags)
  aux_end_index = 12,     // 32 bits (likewise)
  aux_dimension = 8,      // four 16-bit dimensions at 8, 10, 12, 14
  aux_tv_index = 16,      // 16 bits
  aux_section_length = 0,       // 32 bits (section symbols)
  aux_section_reloc_count = 4,  // 16 bits
  aux_section_line_count = 6,   // 16 bits
  aux_file_name = 0,            // 14 bytes, or 0 and the string offset at 4
  aux_file_string_offset = 4,   // 32 bits
};
std::uint32_t coff_aux_get32(const symbol* sym, unsigned at);
std::uint16_t coff_aux_get16(const symbol* sym, unsigned at);
void coff_aux_put32(symbol* sym, unsigned at, std::uint32_t value);
void coff_aux_put16(symbol* sym, unsigned at, std::uint16_t value);
// The record the library's encoder takes, by the symbol's type and class.
coff_auxent coff_aux_record(const symbol* sym);
