/*
 * Turns the code sections of an image into assembler text, with addresses, bytes and
 * cross-references in comments. print_disassembly hands each section to print_section, which walks
 * the bytes twice: the first pass records where statements begin, the second prints. While
 * decoding, disasm_decode calls back a lambda that swaps numbers for label or relocation names;
 * what is left to tell goes to print_line as a trailing comment. Symbols and relocations are found
 * by binary search, and line numbers are consumed in step with the address, so all three lists of
 * a section must be sorted by address.
 */
#include "tools/ozdump/disasm_listing.h"

#include <algorithm>
#include <string>

namespace {

// Gives the end iterator when every item lies below the address, so callers compare with end()
// before they dereference. Among items at one address it finds the first.
template <typename T>
auto first_at_or_after(const std::vector<T>& v, std::uint32_t address) {
  return std::lower_bound(v.begin(), v.end(), address,
                          [](const T& item, std::uint32_t a) { return item.address < a; });
}

// The symbol at or before an address of the section, as "name" or
// "name+0x10".
std::string describe(const code_section& section, std::uint32_t address) {
  auto it = std::upper_bound(section.symbols.begin(), section.symbols.end(), address,
                             [](std::uint32_t a, const code_symbol& s) { return a < s.address; });
  // No symbol lies at or before the address, so there is nothing to step back to; the caller takes
  // the empty string as no description.
  if (it == section.symbols.begin()) return {};
  // upper_bound stops just past the address, so the item before it is the nearest symbol; of
  // several at one address this is the last.
  --it;
  const std::uint32_t offset = address - it->address;
  if (offset == 0) return it->name;
  char text[16];
  std::snprintf(text, sizeof text, "+0x%x", offset);
  return it->name + text;
}

void print_line(std::FILE* out, std::uint32_t address, const std::uint8_t* bytes, unsigned length,
                const std::string& statement, const std::string& comment) {
  std::string hex;
  for (unsigned i = 0; i < length; ++i) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
    // A space goes before every second byte except the first, which groups the bytes in words: 4e
    // 71 4e 75 becomes "4e71 4e75".
    if (i > 0 && i % 2 == 0) hex += ' ';
    hex += digits;
  }
  // Ten bytes fill the 24 columns exactly (five words and four spaces); longer instructions push
  // the statement to the right.
  std::fprintf(out, "/* %08x  %-24s */\t%s", address, hex.c_str(), statement.c_str());
  if (!comment.empty()) std::fprintf(out, "\t| %s", comment.c_str());
  std::fputc('\n', out);
}

void print_section(std::FILE* out, const code_section& section, const disasm_config& config) {
  std::fprintf(out, "| section %s, address 0x%08x, %zu bytes\n", section.name.c_str(), section.address,
               section.bytes.size());
  if (section.name == ".text" || section.name == ".data")
    std::fprintf(out, "\t%s\n", section.name.c_str());
  else if (!section.name.empty() && section.name[0] == '.')
    std::fprintf(out, "\t.section %s\n", section.name.c_str());

  const std::vector<std::uint8_t>& bytes = section.bytes;
  // A first pass finds where the statements begin, so that a branch to a
  // label at one of them can name it (the label is then in the listing).
  std::vector<bool> starts(bytes.size() + 1, false);
  // Pass 0 leaves the symbol and line iterators alone and prints nothing. Both passes advance by
  // the same decoded lengths, so the offsets marked in the first are the ones printed in the
  // second.
  for (int pass = 0; pass < 2; ++pass) {
    auto symbol = section.symbols.begin();
    auto line = section.lines.begin();
    std::size_t offset = 0;
    while (offset < bytes.size()) {
      const std::uint32_t address = section.address + static_cast<std::uint32_t>(offset);
      // Labels and line numbers up to here; one that falls inside the last
      // instruction is shown where the listing has got to.
      for (; pass == 1 && symbol != section.symbols.end() && symbol->address <= address; ++symbol) {
        if (symbol->address == address)
          std::fprintf(out, "%s:\n", symbol->name.c_str());
        else
          std::fprintf(out, "| %s = 0x%08x\n", symbol->name.c_str(), symbol->address);
      }
      for (; pass == 1 && line != section.lines.end() && line->address <= address; ++line)
        std::fprintf(out, "| line %u\n", line->line);

      const std::span<const std::uint8_t> rest(bytes.data() + offset, bytes.size() - offset);
      // Relocations of the bytes that follow, for naming fields.
      const auto relocs_from = first_at_or_after(section.relocations, address);
      const disasm_field_namer namer = [&](const disasm_field& field,
                                           std::int64_t value) -> std::optional<std::string> {
        // A label is used only in pass 1, because a forward branch needs marks that pass 0 has not
        // yet set. The test against the section's address comes before the subtraction, which is
        // unsigned and would wrap for a lower target.
        if (field.target && pass == 1) {
          const std::uint32_t target = static_cast<std::uint32_t>(value);
          auto it = first_at_or_after(section.symbols, target);
          if (it != section.symbols.end() && it->address == target && target >= section.address &&
              target - section.address < starts.size() && starts[target - section.address])
            return it->name;
        }
        for (auto r = relocs_from; r != section.relocations.end() && r->address <= address + field.offset;
             ++r) {
          // A relocation names a field only if it starts at the same byte and has the same width;
          // others in the instruction still appear in the trailing comment.
          if (r->address != address + field.offset || r->size != field.size) continue;
          if (field.target && r->branch_to_symbol) {
            // Here the value counts as a signed distance from the symbol: 0xfffffffc prints as the
            // symbol followed by -4.
            const auto offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
            if (offset == 0) return r->symbol;
            char text[24];
            std::snprintf(text, sizeof text, "%+d", offset);
            return r->symbol + text;
          }
          if (!r->absolute) continue;
          // Four bytes are a case of their own, since shifting a 32-bit value by 32 is undefined.
          const std::uint32_t mask = field.size == 4 ? 0xffffffffu : (1u << (8 * field.size)) - 1;
          // The field holds symbol value plus addend, cut to its width, so the addend is the
          // difference under the mask. In a two-byte field, 0x0ffe with a symbol at 0x1000 leaves
          // 0xfffe; bit 15 is set, so 0x10000 is taken off and -2 is printed.
          const std::int64_t addend =
              static_cast<std::int32_t>((static_cast<std::uint32_t>(value) - r->symbol_value) & mask);
          std::int64_t signed_addend = addend;
          if (field.size < 4 && (addend & (std::int64_t{1} << (8 * field.size - 1))))
            signed_addend -= mask + 1;
          if (signed_addend == 0) return r->symbol;
          char text[24];
          std::snprintf(text, sizeof text, "%+lld", static_cast<long long>(signed_addend));
          return r->symbol + text;
        }
        return std::nullopt;
      };
      disasm_result insn = disasm_decode(rest, address, config, namer);
      std::string statement, comment;
      unsigned length;
      if (insn.length > 0) {
        length = insn.length;
        statement = insn.mnemonic;
        if (!insn.operands.empty()) statement += "\t" + insn.operands;
        comment = insn.note;
        if (insn.target) {
          const std::string where = describe(section, *insn.target);
          // The target goes into the comment unless the operands already end with the same text.
          // The size test comes first because the subtraction after it would wrap for operands
          // shorter than the name.
          const bool named =
              where.size() <= insn.operands.size() &&
              insn.operands.compare(insn.operands.size() - where.size(), where.size(), where) == 0;
          if (!where.empty() && !named) comment += (comment.empty() ? "" : "; ") + where;
        }
      } else if (rest.size() >= 2) {
        // Undecodable bytes are taken one big-endian word at a time, so decoding is tried again
        // two bytes on: 4a fc gives .word 0x4afc. A single byte left at the end becomes .byte.
        length = 2;
        char text[24];
        std::snprintf(text, sizeof text, ".word\t0x%04x", (rest[0] << 8) | rest[1]);
        statement = text;
      } else {
        length = 1;
        char text[24];
        std::snprintf(text, sizeof text, ".byte\t0x%02x", rest[0]);
        statement = text;
      }
      for (auto r = relocs_from; r != section.relocations.end() && r->address < address + length; ++r) {
        if (!comment.empty()) comment += "; ";
        char text[64];
        std::snprintf(text, sizeof text, "reloc %s %s at 0x%08x", r->type.c_str(), r->symbol.c_str(),
                      r->address);
        comment += text;
      }
      if (pass == 0)
        starts[offset] = true;
      else
        print_line(out, address, rest.data(), length, statement, comment);
      offset += length;
    }
    if (pass == 0) {
      // The end of the section counts as a statement start, so a branch to a label just past the
      // last byte can use its name; the loop after the second pass prints that label.
      starts[bytes.size()] = true;
      continue;
    }
    // Symbols the main loop did not reach: those at the end become labels, those elsewhere
    // comments, since no statement stands at their address.
    for (; symbol != section.symbols.end(); ++symbol) {
      if (symbol->address == section.address + bytes.size())
        std::fprintf(out, "%s:\n", symbol->name.c_str());
      else
        std::fprintf(out, "| %s = 0x%08x\n", symbol->name.c_str(), symbol->address);
    }
  }
}

}  // namespace

void print_disassembly(std::FILE* out, const code_image& image, const disasm_config& config) {
  if (image.entry) std::fprintf(out, "| start address 0x%08x\n", *image.entry);
  for (const code_section& section : image.sections) print_section(out, section, config);
}
