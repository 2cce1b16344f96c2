// The code of an input file for the disassembler, whatever its format: a
// COFF object or executable, an ELF file (32-bit, big-endian, m68k), Motorola
// S-records, or a raw binary loaded at a given address. Each reader checks
// every offset and count against the file before it uses them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct code_symbol {
  std::uint32_t address = 0;
  std::string name;
};

// A relocation inside the code: where, how wide its field is, its type's
// name, the symbol it refers to and whether the statement may name the
// symbol in the field: the field holds the symbol's value (symbol_value)
// plus an offset, and the symbol is one ozm resolves the same way when it
// reads the listing back (an undefined symbol).
struct code_relocation {
  std::uint32_t address = 0;
  unsigned size = 0;  // 1, 2 or 4
  std::string type;
  std::string symbol;
  bool absolute = false;           // the field holds symbol + offset, name it
  std::uint32_t symbol_value = 0;  // what the symbol adds to the field
  // A branch displacement to an undefined symbol that holds the symbol's
  // offset less the field's address (as a COFF object has it): the branch
  // target the decoder works out is the offset, and the symbol is named.
  bool branch_to_symbol = false;
};

struct code_line {
  std::uint32_t address = 0;
  unsigned line = 0;
};

struct code_section {
  std::string name;
  std::uint32_t address = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<code_symbol> symbols;          // in this section, by address
  std::vector<code_relocation> relocations;  // by address
  std::vector<code_line> lines;              // by address
};

struct code_image {
  std::string format;                  // "coff", "elf", "srec", "binary"
  std::vector<code_section> sections;  // the code sections, in file order
  std::optional<std::uint32_t> entry;  // the start address, where the file gives one
};

// Reads `path`. With `binary_start` the file is a raw binary loaded at that
// address; otherwise its format is recognised by its first bytes. False with
// `error` set when the file cannot be read or is not a valid file of these
// formats.
bool read_code_image(const std::string& path, std::optional<std::uint32_t> binary_start, code_image& image,
                     std::string& error);
