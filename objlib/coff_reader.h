// Reads a whole COFF object of the "coff-m68k" target back into records:
// file header, optional header, section headers with their contents,
// relocations and line numbers, symbols with their auxiliary entries, and the
// string table. Every offset and count is checked against the file's size
// before it is used, so damaged or truncated files give a message, not a
// crash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "objlib/coff_records.h"
#include "objlib/dax.h"

struct coff_section_data {
  coff_scnhdr header;
  std::span<const unsigned char> contents;  // empty when the section has none in the file
  std::vector<coff_reloc> relocations;
  std::vector<coff_lineno> line_numbers;
};

struct coff_symbol_data {
  std::uint32_t index = 0;  // symbol-table index of the entry
  coff_syment entry;
  std::vector<coff_auxent> aux;
};

struct coff_string_entry {
  std::uint32_t offset;
  std::string_view text;
};

class coff_object {
 public:
  coff_object() = default;
  // The records point into the file image, so an object moves but is not
  // copied.
  coff_object(coff_object&&) = default;
  coff_object& operator=(coff_object&&) = default;
  coff_object(const coff_object&) = delete;
  coff_object& operator=(const coff_object&) = delete;

  std::vector<unsigned char> image;  // the whole file
  coff_filehdr header;
  std::optional<coff_aouthdr> optional_header;  // when its size is that of the a.out header
  std::vector<coff_section_data> sections;
  std::vector<coff_symbol_data> symbols;
  bool has_string_table = false;
  std::uint32_t string_table_size = 0;  // including the length word
  std::span<const unsigned char> string_table;  // the whole table, length word included
  std::vector<coff_string_entry> strings;

  // The NUL-terminated string at `offset` of the string table, if the offset
  // lies inside it.
  std::optional<std::string_view> string_at(std::uint32_t offset) const;
  // A symbol's name: inline or from the string table.
  std::optional<std::string_view> symbol_name(const coff_syment& entry) const;
  // The symbol whose entry has this symbol-table index (not an auxiliary
  // entry), or null.
  const coff_symbol_data* symbol_at(std::uint32_t index) const;
};

// Decodes a file image. On failure: false, `message` says what is wrong, and
// the last error is 10 (not a COFF object of this target), 16 (truncated) or 3
// (inconsistent).
bool coff_decode_object(dax_handle* handle, std::vector<unsigned char> image, coff_object& object,
                        std::string& message);

// Reads and decodes a file. On failure: false with `message` and the last
// error set (1 when the file cannot be read).
bool coff_read_file(const char* file_name, coff_object& object, std::string& message);
