// The 680x0 disassembler: decodes instruction words by reading the opcode
// table backwards (fixed bits, then each operand from its kind and placement
// letters) and prints them as statements that ozm assembles to the same
// words. Words that no variant of the selected processors takes, and
// encodings that no statement of ozm would produce, come out as data.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

enum class disasm_syntax { motorola, mit };

// What the words are decoded for.
struct disasm_config {
  unsigned processors = 0;  // processor bits; see disasm_parse_processors
  disasm_syntax syntax = disasm_syntax::motorola;
};

// A comma-separated list of processor names as ozm's -m options take them
// ("68000" ... "68060", "cpu32", "68332", "68881", "68851", "no-68881",
// "no-68851" ...), with ozm's defaults: 68020 when no processor is named,
// the 68881 for the 68020, 68030 and CPU32, the 68851 for the 68020 and
// 68030. An empty list gives the defaults. Null on an unknown name, with
// `error` set.
std::optional<unsigned> disasm_parse_processors(std::string_view list, std::string& error);

// A value field of a decoded instruction (an address, a displacement, an
// immediate): where it lies and how wide it is, so that a relocation at that
// place can name its symbol.
struct disasm_field {
  unsigned offset = 0;  // bytes from the first byte of the instruction
  unsigned size = 0;    // 1, 2 or 4
  bool target = false;  // a branch displacement: the value is the target address
};

// Called for every value field while printing; returns the text to print in
// place of the number (a symbol name), or nothing to keep the number.
using disasm_field_namer =
    std::function<std::optional<std::string>(const disasm_field& field, std::int64_t value)>;

struct disasm_result {
  unsigned length = 0;                  // bytes taken; 0 when the words do not decode
  std::string mnemonic;                 // as printed ("move.l" or "movel")
  std::string operands;                 // the operand field, empty for none
  std::optional<std::uint32_t> target;  // the address a branch goes to
  std::string note;                     // for the reader: the value of a floating-point immediate
};

// Decodes the instruction at the start of `code` (whose first byte is at
// `address`). Reads at most 22 bytes; never reads past the span.
disasm_result disasm_decode(std::span<const std::uint8_t> code, std::uint32_t address,
                            const disasm_config& config, const disasm_field_namer& namer = {});

// The mnemonic text of an opcode-table mnemonic in the chosen syntax: MIT
// keeps it as it is ("movel"), Motorola puts a dot before a size letter
// ("move.l").
std::string disasm_mnemonic_text(std::string_view mnemonic, disasm_syntax syntax);
