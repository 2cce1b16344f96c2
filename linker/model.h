// The linker's data: input objects with their sections and symbols, the
// global symbol table's entries, and the output sections.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "objlib/coff_reader.h"

struct object_file;
struct output_section;
struct symbol;

// COFF storage class of weak externals.
inline constexpr int coff_class_weak_external = 127;

enum class section_kind { code, data, bss, info };  // info: not loaded (debugging, comments)

struct input_section {
  object_file* file = nullptr;
  unsigned number = 0;  // COFF section number (1-based); 0 for linker-made sections
  std::string name;
  section_kind kind = section_kind::data;
  std::uint32_t size = 0;
  std::uint32_t alignment = 2;
  std::uint32_t old_address = 0;  // the section's address in its object
  std::span<const unsigned char> contents;  // empty for bss and linker-made sections
  const coff_section_data* coff = nullptr;  // relocations, line numbers
  output_section* out = nullptr;
  std::uint32_t out_offset = 0;  // offset within the output section
  bool live = true;         // false: dropped by --gc-sections
  bool discarded = false;   // placed in /DISCARD/
  bool keep = false;        // matched by a KEEP pattern
  bool assigned = false;    // taken by a pattern or made an orphan

  std::uint32_t address() const;  // final run address
};

enum class symbol_kind : std::uint8_t { undefined, defined, absolute, common };

struct symbol {
  std::string_view name;
  symbol_kind kind = symbol_kind::undefined;
  bool global = false;
  bool weak = false;          // weak definition or weak reference
  bool strong_ref = false;    // referenced by a non-weak reference
  bool referenced = false;    // any reference (objects, -u, scripts)
  bool from_script = false;   // defined by --defsym or a script assignment
  bool is_function = false;
  bool is_section_symbol = false;
  bool temporary = false;     // assembler temporary label (.L...)
  int storage_class = 0;
  input_section* section = nullptr;  // defined: the section it lies in
  std::uint32_t value = 0;  // defined: offset in its section; absolute: the value; common: size
  std::uint32_t common_alignment = 1;
  std::uint32_t size = 0;  // a function's size, from its auxiliary entry
  output_section* script_section = nullptr;  // script symbols assigned inside a section
  object_file* file = nullptr;  // the definer (or first referrer while undefined)

  std::uint32_t final_value() const;
};

struct object_file {
  std::string name;  // as shown in messages: "a.o" or "libc.a(x.o)"
  coff_object coff;
  std::vector<input_section> sections;  // index i holds COFF section i + 1
  // Per symbol-table index: the symbol the entry stands for (globals point
  // into the global table), null for auxiliary entries.
  std::vector<symbol*> symbol_map;
  std::deque<symbol> locals;  // local symbols, in table order
  std::vector<symbol*> globals;  // entries of the global table this object defines or uses
  std::string source_name;  // from the .file symbol, if any
  bool has_line_numbers = false;
};

struct output_section {
  std::string name;
  section_kind kind = section_kind::data;
  std::uint32_t address = 0;       // run address (VMA)
  std::uint32_t load_address = 0;  // LMA
  std::uint32_t size = 0;
  std::uint32_t alignment = 1;
  std::vector<input_section*> inputs;
  // Bytes placed by BYTE/SHORT/LONG statements: offset, size, value.
  struct data_item {
    std::uint32_t offset;
    unsigned size;
    std::uint32_t value;
  };
  std::vector<data_item> data_items;
  std::uint8_t fill = 0;
  std::string region, load_region;
  std::vector<unsigned char> contents;  // filled by the relocation pass
  unsigned index = 0;  // number in the output file (1-based), 0 when not written

  bool has_contents() const { return kind != section_kind::bss; }
  bool allocated() const { return kind != section_kind::info; }
};

inline std::uint32_t input_section::address() const {
  return out ? out->address + out_offset : 0;
}

inline std::uint32_t symbol::final_value() const {
  switch (kind) {
    case symbol_kind::defined:
      if (section) return section->address() + value;
      return value;
    case symbol_kind::absolute:
      return value;
    default:
      return 0;
  }
}
