/*
 * Decodes an m68k COFF object from memory into a coff_object, checking each table's extent against
 * the file size before reading it. coff_read_file collects the bytes through a library handle and
 * passes them to coff_decode_object, which goes through the headers, sections, symbols and string
 * table in turn. Section contents and the string table point into object.image and are valid only
 * while that buffer stays in place. A failure fills the message, sets the last error and can leave
 * the object partly filled.
 */
#include "objlib/coff_reader.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "objlib/byte_order.h"

namespace {

// Formats a failure message and sets the last error.
[[gnu::format(printf, 3, 4)]] bool fail(std::string& message, dax_error_code code,
                                        const char* format, ...) {
  char text[256];
  std::va_list args;
  va_start(args, format);
  // vsnprintf cuts longer messages to 255 characters plus the NUL.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  message = text;
  dax_set_error(code);
  return false;
}

// Whether [offset, offset + count * size) lies inside a file of `file_size`.
bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t size, std::uint64_t file_size) {
  // Testing the offset first keeps the subtraction from wrapping. With a file of 100 bytes, 2
  // entries of 10 at offset 90 fail, because 20 exceeds the 10 bytes left.
  return offset <= file_size && count * size <= file_size - offset;
}

// The text of a string-table entry starting at `offset`: up to its NUL or the
// end of the table.
std::string_view text_at(std::span<const unsigned char> table, std::size_t offset) {
  // The offset must be below the table's size, since &*begin needs an element to refer to; both
  // callers check this.
  auto begin = table.begin() + static_cast<std::ptrdiff_t>(offset);
  auto end = std::find(begin, table.end(), 0);
  return {reinterpret_cast<const char*>(&*begin), static_cast<std::size_t>(end - begin)};
}

}  // namespace

std::optional<std::string_view> coff_object::string_at(std::uint32_t offset) const {
  // Offsets count from the start of the table, whose first 4 bytes hold its length, so no string
  // begins below 4.
  if (offset < 4 || offset >= string_table.size()) return std::nullopt;
  return text_at(string_table, offset);
}

std::optional<std::string_view> coff_object::symbol_name(const coff_syment& entry) const {
  if (entry.name.is_inline()) return entry.name.text();
  return string_at(entry.name.string_offset());
}

// The binary search relies on symbols being stored in ascending index order, as the decoder
// appends them. Indexes of auxiliary entries are not found: if symbol 0 has 2 of them, the next
// symbol is 3 and asking for 1 gives null.
const coff_symbol_data* coff_object::symbol_at(std::uint32_t index) const {
  auto before = [](const coff_symbol_data& s, std::uint32_t i) { return s.index < i; };
  auto it = std::lower_bound(symbols.begin(), symbols.end(), index, before);
  return it != symbols.end() && it->index == index ? &*it : nullptr;
}

bool coff_decode_object(dax_handle* handle, std::vector<unsigned char> image, coff_object& object,
                        std::string& message) {
  object = coff_object{};
  // The image is moved in before base is taken, so that the spans set below refer to the object's
  // own buffer.
  object.image = std::move(image);
  const unsigned char* base = object.image.data();
  const std::uint64_t file_size = object.image.size();

  if (file_size < coff_filehdr_size)
    return fail(message, dax_error_file_truncated,
                "file header needs %u bytes, the file has %" PRIu64, coff_filehdr_size, file_size);
  coff_filehdr& header = object.header;
  dax_coff_swap_filehdr_in(handle, base, header);
  if (header.magic != coff_m68k_magic)
    return fail(message, dax_error_file_not_recognized,
                "not a COFF object for the m68k (magic 0x%04x, expected 0x%04x)", header.magic,
                coff_m68k_magic);

  std::uint64_t position = coff_filehdr_size;
  if (!fits(position, header.optional_header_size, 1, file_size))
    return fail(message, dax_error_file_truncated,
                "optional header of %u bytes runs past the end of the file",
                header.optional_header_size);
  // An optional header of another size is skipped without being decoded, and is not an error.
  if (header.optional_header_size == coff_aouthdr_size) {
    coff_aouthdr optional;
    dax_coff_swap_aouthdr_in(handle, base + position, optional);
    object.optional_header = optional;
  }
  position += header.optional_header_size;

  if (!fits(position, header.section_count, coff_scnhdr_size, file_size))
    return fail(message, dax_error_file_truncated,
                "%u section headers run past the end of the file", header.section_count);
  object.sections.resize(header.section_count);
  for (unsigned i = 0; i < header.section_count; ++i) {
    coff_section_data& section = object.sections[i];
    dax_coff_swap_scnhdr_in(handle, base + position + std::uint64_t{i} * coff_scnhdr_size,
                            section.header);
    const coff_scnhdr& h = section.header;
    // COFF numbers sections from 1, and the messages follow that.
    const unsigned number = i + 1;
    // A section such as .bss has a size but no bytes in the file; its contents stay empty.
    if (h.contents_offset != 0 && h.size != 0) {
      if (!fits(h.contents_offset, h.size, 1, file_size))
        return fail(message, dax_error_file_truncated,
                    "section %u: %u bytes of contents at offset %u run past the end of the file",
                    number, h.size, h.contents_offset);
      section.contents = {base + h.contents_offset, h.size};
    }
    if (h.reloc_count != 0) {
      if (!fits(h.relocs_offset, h.reloc_count, coff_reloc_size, file_size))
        return fail(message, dax_error_file_truncated,
                    "section %u: %u relocations at offset %u run past the end of the file", number,
                    h.reloc_count, h.relocs_offset);
      section.relocations.resize(h.reloc_count);
      for (std::uint32_t r = 0; r < h.reloc_count; ++r)
        dax_coff_swap_reloc_in(handle, base + h.relocs_offset + std::uint64_t{r} * coff_reloc_size,
                               section.relocations[r]);
    }
    if (h.line_count != 0) {
      if (!fits(h.lines_offset, h.line_count, coff_lineno_size, file_size))
        return fail(message, dax_error_file_truncated,
                    "section %u: %u line numbers at offset %u run past the end of the file", number,
                    h.line_count, h.lines_offset);
      section.line_numbers.resize(h.line_count);
      for (std::uint32_t l = 0; l < h.line_count; ++l)
        dax_coff_swap_lineno_in(handle,
                                base + h.lines_offset + std::uint64_t{l} * coff_lineno_size,
                                section.line_numbers[l]);
    }
  }

  if (header.symbol_count == 0) return true;  // no symbols, no string table

  const std::uint64_t symbols_at = header.symbol_table_offset;
  if (!fits(symbols_at, header.symbol_count, coff_syment_size, file_size))
    return fail(message, dax_error_file_truncated,
                "%u symbol-table entries at offset %u run past the end of the file",
                header.symbol_count, header.symbol_table_offset);
  for (std::uint32_t index = 0; index < header.symbol_count;) {
    coff_symbol_data& symbol = object.symbols.emplace_back();
    symbol.index = index;
    dax_coff_swap_syment_in(handle, base + symbols_at + std::uint64_t{index} * coff_syment_size,
                            symbol.entry);
    const unsigned numaux = symbol.entry.numaux;
    // index is below symbol_count, so the subtraction cannot wrap. With 5 entries and index 3, one
    // slot is left, and a numaux of 2 is rejected.
    if (numaux > header.symbol_count - index - 1)
      return fail(message, dax_error_wrong_format,
                  "symbol %u: %u auxiliary entries run past the end of the symbol table", index,
                  numaux);
    symbol.aux.resize(numaux);
    // Auxiliary entries fill slots of the same size as symbols. Their layout depends on the owning
    // symbol's type and class, so both are passed along.
    for (unsigned a = 0; a < numaux; ++a)
      dax_coff_swap_auxent_in(handle,
                              base + symbols_at + std::uint64_t{index + 1 + a} * coff_syment_size,
                              symbol.entry.type, symbol.entry.sclass, static_cast<int>(a),
                              static_cast<int>(numaux), symbol.aux[a]);
    // Steps over the auxiliary entries, so index stays the raw table position that other entries
    // refer to.
    index += 1 + numaux;
  }

  // The string table follows the symbols, when anything follows them.
  const std::uint64_t strings_at =
      symbols_at + std::uint64_t{header.symbol_count} * coff_syment_size;
  if (strings_at == file_size) return true;
  if (!fits(strings_at, 4, 1, file_size))
    return fail(message, dax_error_file_truncated,
                "string table length at offset %" PRIu64 " runs past the end of the file",
                strings_at);
  // Without a handle or target the length is read as big-endian.
  const dax_byte_order_ops& ops =
      handle && handle->target ? *handle->target->header_ops : dax_big_endian_ops;
  const std::uint32_t length = ops.get_32(base + strings_at);
  // The length includes its own 4 bytes, so an empty table has length 4.
  if (length < 4)
    return fail(message, dax_error_wrong_format, "string table length %u is less than 4", length);
  if (!fits(strings_at, length, 1, file_size))
    return fail(message, dax_error_file_truncated,
                "string table of %u bytes at offset %" PRIu64 " runs past the end of the file",
                length, strings_at);
  object.has_string_table = true;
  object.string_table_size = length;
  object.string_table = {base + strings_at, length};
  // Each step skips the text and its NUL: "abc" at offset 4 leads to 8. A last string without a
  // NUL moves the offset past length, which ends the loop.
  for (std::uint32_t offset = 4; offset < length;) {
    std::string_view text = text_at(object.string_table, offset);
    object.strings.push_back({offset, text});
    offset += static_cast<std::uint32_t>(text.size()) + 1;
  }
  return true;
}

// Reads until the end instead of asking for the size first, and releases the handle on each path
// once it is open.
bool coff_read_file(const char* file_name, coff_object& object, std::string& message) {
  dax_handle* handle = dax_open_input(file_name, "coff-m68k");
  if (!handle) {
    message = dax_error_text(dax_last_error());
    return false;
  }
  std::vector<unsigned char> image;
  constexpr std::size_t block = 1 << 16;
  bool read_failed = false;
  for (;;) {
    std::size_t have = image.size();
    // Grows by a full block and then trims to what arrived, so image.size() is the exact byte
    // count when decoding starts.
    image.resize(have + block);
    std::size_t got = dax_get_bytes(image.data() + have, 1, block, handle);
    image.resize(have + got);
    if (got < block) {
      // A short read means either the end of the file or a failure; the last error tells them
      // apart.
      read_failed = dax_last_error() == dax_error_system_call;
      break;
    }
  }
  if (read_failed) {
    message = dax_error_text(dax_error_system_call);
    dax_release(handle);
    return false;
  }
  // The handle stays open until decoding is done, because the swap routines and the string table
  // length use it.
  bool ok = coff_decode_object(handle, std::move(image), object, message);
  dax_release(handle);
  return ok;
}
