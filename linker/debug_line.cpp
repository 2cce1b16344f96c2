/*
 * Turns COFF line numbers into three matching DWARF 2 sections. For each placed input section with
 * usable rows, build_dwarf_lines has line_program append a line program to one buffer, then
 * appends a compilation unit to another that points back to that program. All units share a single
 * abbreviation, written at the end. Section addresses go into the output as they are, so layout
 * must be final before the call.
 */
#include "linker/debug_line.h"

#include <algorithm>

#include "linker/byte_buffer.h"
#include "linker/line_table.h"

namespace {

// DWARF 2 constants.
constexpr unsigned dw_tag_compile_unit = 0x11;
constexpr unsigned dw_at_name = 0x03, dw_at_stmt_list = 0x10, dw_at_low_pc = 0x11,
                   dw_at_high_pc = 0x12;
constexpr unsigned dw_form_addr = 0x01, dw_form_data4 = 0x06, dw_form_string = 0x08;
constexpr unsigned dw_lns_copy = 1, dw_lns_advance_pc = 2, dw_lns_advance_line = 3,
                   dw_lns_set_file = 4;
constexpr unsigned dw_lne_end_sequence = 1, dw_lne_set_address = 2;
// These describe special opcodes and must be in the header, though line_program emits only
// standard and extended ones.
constexpr int line_base = -5;
constexpr unsigned line_range = 14, opcode_base = 13;
// Operand counts of standard opcodes 1 to 12, by which a reader can skip an opcode it does not
// know.
constexpr unsigned char standard_opcode_lengths[opcode_base - 1] = {0, 1, 1, 1, 1, 0, 0, 0, 1, 0, 0, 1};

// Seven bits a byte, lowest first, the high bit set on all but the last: 300 becomes ac 02. Zero
// still takes one byte.
void uleb(byte_buffer& b, std::uint64_t v) {
  do {
    unsigned byte = v & 0x7f;
    v >>= 7;
    b.u8(v ? byte | 0x80 : byte);
  } while (v);
}

// Stops only when the last byte's bit 6 agrees with the sign, since a reader extends from it. So
// -3 is 7d, but 64 needs two bytes, c0 00.
void sleb(byte_buffer& b, std::int64_t v) {
  for (;;) {
    unsigned byte = static_cast<unsigned>(v) & 0x7f;
    v >>= 7;  // arithmetic shift
    bool done = (v == 0 && !(byte & 0x40)) || (v == -1 && (byte & 0x40));
    b.u8(done ? byte : byte | 0x80);
    if (done) return;
  }
}

void set_address(byte_buffer& b, std::uint32_t address) {
  b.u8(0);
  // The length counts the opcode byte and the four address bytes.
  uleb(b, 5);
  b.u8(dw_lne_set_address);
  b.u32(address);
}

// One line program: header with the files the rows name (a row without a
// file of its own is in `file_name`), then one sequence.
void line_program(byte_buffer& b, std::string_view file_name, std::uint32_t start, std::uint32_t end,
                  std::vector<line_row> rows) {
  std::vector<std::string_view> files;
  std::vector<unsigned> file_of(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string_view name = rows[i].source;
    if (name.empty() || name == "fake") name = file_name;
    auto it = std::find(files.begin(), files.end(), name);  // a handful per object
    // File numbers start at 1. For a new name `it` is the end, so this is already the number the
    // name gets when it is pushed next.
    file_of[i] = static_cast<unsigned>(it - files.begin()) + 1;
    if (it == files.end()) files.push_back(name);
    rows[i].source = name;
  }
  const std::size_t unit_start = b.size();
  b.u32(0);  // unit length, set below
  b.u16(2);
  const std::size_t header_length_at = b.size();
  b.u32(0);  // header length, set below
  b.u8(1);   // minimum instruction length
  b.u8(1);   // default is_stmt
  b.u8(static_cast<unsigned>(line_base) & 0xff);
  b.u8(line_range);
  b.u8(opcode_base);
  b.append(standard_opcode_lengths, sizeof standard_opcode_lengths);
  b.u8(0);  // no include directories
  for (std::string_view name : files) {
    b.text(name);
    b.u8(0);
    uleb(b, 0);  // directory
    uleb(b, 0);  // modification time
    uleb(b, 0);  // length
  }
  b.u8(0);  // end of the file names
  // The length excludes its own four bytes and reaches to the first opcode of the program.
  b.put32(header_length_at, static_cast<std::uint32_t>(b.size() - header_length_at - 4));

  // Sorting indices keeps each row matched with its file_of entry. The order must ascend because
  // advance_pc takes an unsigned step; the stable sort keeps rows at the same offset in their
  // given order.
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t c) { return rows[a].offset < rows[c].offset; });
  set_address(b, start);
  std::uint32_t address = start;
  std::int64_t line = 1;
  unsigned file = 1;
  for (std::size_t i : order) {
    const line_row& row = rows[i];
    if (file_of[i] != file) {
      b.u8(dw_lns_set_file);
      uleb(b, file_of[i]);
      file = file_of[i];
    }
    const std::uint32_t at = start + row.offset;
    if (at != address) {
      b.u8(dw_lns_advance_pc);
      uleb(b, at - address);
      address = at;
    }
    if (row.line != line) {
      b.u8(dw_lns_advance_line);
      sleb(b, std::int64_t{row.line} - line);
      line = row.line;
    }
    b.u8(dw_lns_copy);
  }
  // The sequence must end one past the section's last byte, so that the last row covers the code
  // up to there.
  if (end != address) {
    b.u8(dw_lns_advance_pc);
    uleb(b, end - address);
  }
  b.u8(0);
  uleb(b, 1);
  b.u8(dw_lne_end_sequence);
  b.put32(unit_start, static_cast<std::uint32_t>(b.size() - unit_start - 4));
}

}  // namespace

dwarf_line_sections build_dwarf_lines(const link_context& ctx) {
  byte_buffer line, info;
  for (const auto& out : ctx.outputs) {
    if (!out->allocated()) continue;
    for (const input_section* s : out->inputs) {
      if (!s->coff || s->coff->line_numbers.empty() || s->size == 0) continue;
      std::vector<line_row> rows = line_rows(*s);
      // A row at or past the end would make `end - address` wrap around in line_program.
      std::erase_if(rows, [&](const line_row& r) { return r.offset >= s->size; });
      if (rows.empty()) continue;
      const object_file& file = *s->file;
      const std::string& name =
          file.source_name.empty() || file.source_name == "fake" ? file.name : file.source_name;
      const std::uint32_t start = s->address(), end = start + s->size;
      // Taken before line_program appends, so it is the offset where this unit's program begins.
      const std::uint32_t stmt_list = static_cast<std::uint32_t>(line.size());
      line_program(line, name, start, end, std::move(rows));

      const std::size_t unit_start = info.size();
      info.u32(0);  // unit length, set below
      info.u16(2);
      info.u32(0);  // abbreviations at 0 of .debug_abbrev
      info.u8(4);   // address size
      // Abbreviation code 1; the values after it must keep the order and forms of the attribute
      // list written to `abbrev` below.
      uleb(info, 1);
      info.text(name);
      info.u8(0);
      info.u32(stmt_list);
      info.u32(start);
      info.u32(end);
      info.put32(unit_start, static_cast<std::uint32_t>(info.size() - unit_start - 4));
    }
  }
  dwarf_line_sections result;
  if (info.size() == 0) return result;
  byte_buffer abbrev;
  uleb(abbrev, 1);
  uleb(abbrev, dw_tag_compile_unit);
  abbrev.u8(0);  // no children
  // Each pair holds the attribute in the high byte and its form in the low one: name as string is
  // 0x0308, written as 03 08.
  for (unsigned pair : {dw_at_name << 8 | dw_form_string, dw_at_stmt_list << 8 | dw_form_data4,
                        dw_at_low_pc << 8 | dw_form_addr, dw_at_high_pc << 8 | dw_form_addr}) {
    uleb(abbrev, pair >> 8);
    uleb(abbrev, pair & 0xff);
  }
  // Two zeros end the attribute list.
  abbrev.u8(0);
  abbrev.u8(0);
  abbrev.u8(0);  // end of the table
  result.line = std::move(line.bytes);
  result.info = std::move(info.bytes);
  result.abbrev = std::move(abbrev.bytes);
  return result;
}
