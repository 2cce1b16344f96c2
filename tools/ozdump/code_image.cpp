/*
 * Loads an input file and turns it into a code_image: code sections with their bytes, symbols,
 * relocations and line numbers. read_code_image reads the whole file first; a given start address
 * makes it one raw section, and otherwise the leading bytes pick the COFF, ELF or S-record reader.
 * The ELF and S-record readers parse the bytes already in memory, while the COFF reader hands the
 * path to objlib and converts the object it gets back. The readers fill the caller's image as they
 * go, so after a false return it may be partly filled.
 */
#include "tools/ozdump/code_image.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>

#include "objlib/coff_reader.h"
#include "objlib/coff_records.h"

namespace {

// Either this bit in a section's flags or the name .text is enough for read_coff to take the
// section as code.
constexpr std::uint32_t coff_text_flag = 0x20;

// Appends the file's contents to bytes; after a read error the part read so far stays in there.
bool read_whole_file(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  // Cleared so that a stale errno is not reported; if fopen fails without setting it, the fixed
  // message is used.
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = errno ? std::strerror(errno) : "cannot open the file";
    return false;
  }
  std::uint8_t block[1 << 16];
  for (;;) {
    // A short count means end of file or an error, and ferror below tells which. A file of exactly
    // 65536 bytes takes two passes, the second one reading nothing.
    const std::size_t got = std::fread(block, 1, sizeof block, f);
    bytes.insert(bytes.end(), block, block + got);
    if (got < sizeof block) break;
  }
  const bool failed = std::ferror(f) != 0;
  // Saved before fclose, which may change errno.
  const int code = errno;
  std::fclose(f);
  if (failed) {
    error = code ? std::strerror(code) : "cannot read the file";
    return false;
  }
  return true;
}

template <typename T>
void sort_by_address(std::vector<T>& v) {
  // The sort is stable, so entries that share an address, such as two labels on one instruction,
  // keep their order from the file.
  std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) { return a.address < b.address; });
}

std::string hex32(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", v);
  return text;
}

// --- COFF -------------------------------------------------------------------

unsigned coff_field_size(unsigned type) {
  switch (type) {
    case coff_reloc_8:
    case coff_reloc_disp8: return 1;
    case coff_reloc_16:
    case coff_reloc_disp16: return 2;
    // Any type not listed above, the 32-bit ones included, counts as a four-byte field.
    default: return 4;
  }
}

// Converts objlib's parsed object. Symbols, relocations and line numbers are gathered per code
// section, so whatever belongs to other sections is dropped.
bool read_coff(const std::string& path, code_image& image, std::string& error) {
  coff_object object;
  if (!coff_read_file(path.c_str(), object, error)) return false;
  image.format = "coff";
  if (object.optional_header) image.entry = object.optional_header->entry;
  for (std::size_t s = 0; s < object.sections.size(); ++s) {
    const coff_section_data& data = object.sections[s];
    std::string_view raw(data.header.name.data(), data.header.name.size());
    // The name ends at its first NUL; without one, find returns npos and substr keeps the full
    // width.
    raw = raw.substr(0, raw.find('\0'));
    if (!(data.header.flags & coff_text_flag) && raw != ".text") continue;
    code_section section;
    section.name = std::string(raw);
    section.address = data.header.physical_address;
    section.bytes.assign(data.contents.begin(), data.contents.end());
    // COFF counts sections from 1, so the section at index 0 is number 1 in the symbols' scnum.
    const auto number = static_cast<std::int16_t>(s + 1);
    for (const coff_symbol_data& sym : object.symbols) {
      if (sym.entry.scnum != number) continue;
      const std::optional<std::string_view> name = object.symbol_name(sym.entry);
      // Unnamed symbols cannot serve as labels, and one named like the section would only repeat
      // its name.
      if (!name || name->empty() || *name == section.name) continue;
      // Debugging entries (.bf, .ef, block marks) are not labels.
      if (sym.entry.sclass == coff_class_function || sym.entry.sclass == coff_class_block) continue;
      section.symbols.push_back({sym.entry.value, std::string(*name)});
    }
    for (const coff_reloc& r : data.relocations) {
      code_relocation rel;
      rel.address = r.address;
      rel.size = coff_field_size(r.type);
      const char* type_name = coff_reloc_type_name(r.type);
      rel.type = type_name ? type_name : "type " + std::to_string(r.type);
      // A negative index, or one that symbol_at does not resolve, leaves the symbol as "?" with
      // absolute and branch_to_symbol false; the relocation is still listed.
      if (const coff_symbol_data* sym =
              r.symbol_index >= 0 ? object.symbol_at(static_cast<std::uint32_t>(r.symbol_index)) : nullptr) {
        const std::optional<std::string_view> name = object.symbol_name(sym->entry);
        rel.symbol = name ? std::string(*name) : "?";
        // A field against an undefined symbol holds the offset alone, and
        // the statement can name the symbol; a field against a section or
        // a label of another section holds the address and keeps it (the
        // listing has no such label to name).
        const bool undefined = sym->entry.scnum == coff_section_undefined;
        rel.absolute =
            (r.type == coff_reloc_8 || r.type == coff_reloc_16 || r.type == coff_reloc_32) && undefined;
        rel.branch_to_symbol =
            (r.type == coff_reloc_disp8 || r.type == coff_reloc_disp16 || r.type == coff_reloc_disp32) &&
            undefined;
        // The field holds the offset alone, so the symbol contributes nothing to it.
        rel.symbol_value = 0;
      } else {
        rel.symbol = "?";
      }
      section.relocations.push_back(rel);
    }
    // In a COFF line entry with number 0 the other member is a symbol index marking the start of a
    // function, not an address, so such entries are skipped.
    for (const coff_lineno& l : data.line_numbers)
      if (l.line_number != 0) section.lines.push_back({l.address_or_symbol, l.line_number});
    sort_by_address(section.symbols);
    sort_by_address(section.relocations);
    sort_by_address(section.lines);
    image.sections.push_back(std::move(section));
  }
  return true;
}

// --- ELF --------------------------------------------------------------------

class be_reader {
 public:
  explicit be_reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Tells whether size bytes at offset lie in the file. Subtracting after the first test avoids an
  // overflowing sum: in a 100-byte file, offset 96 passes with size 4 and fails with size 5.
  bool has(std::uint64_t offset, std::uint64_t size) const {
    return offset <= bytes_.size() && size <= bytes_.size() - offset;
  }
  // Does no bounds check, and neither does u16, so callers must have covered the range with has().
  // The casts keep a top byte of 0x80 or more from being shifted into the sign bit of an int.
  std::uint32_t u32(std::uint64_t o) const {
    return (std::uint32_t{bytes_[o]} << 24) | (std::uint32_t{bytes_[o + 1]} << 16) |
           (std::uint32_t{bytes_[o + 2]} << 8) | bytes_[o + 3];
  }
  std::uint16_t u16(std::uint64_t o) const {
    return static_cast<std::uint16_t>((bytes_[o] << 8) | bytes_[o + 1]);
  }

 private:
  const std::vector<std::uint8_t>& bytes_;
};

// read_elf fills this by position, so the member order must match its initializer list. The list
// skips the alignment word at offset 32 of the header.
struct elf_section {
  std::uint32_t name, type, flags, addr, offset, size, link, info, entsize;
};

constexpr std::uint32_t sht_progbits = 1, sht_symtab = 2, sht_rela = 4, sht_rel = 9;
constexpr std::uint32_t shf_execinstr = 4;

// Reads a NUL-terminated string from a string table. Callers do not check the table's range
// against the file, so the loop stops at the table's end or the file's end, whichever comes first.
// The sums are 64-bit so that they cannot wrap. An offset past the table gives an empty string.
std::string elf_string(const std::vector<std::uint8_t>& bytes, const elf_section& table,
                       std::uint32_t offset) {
  if (offset >= table.size) return {};
  const std::uint64_t start = std::uint64_t{table.offset} + offset;
  const std::uint64_t end = std::uint64_t{table.offset} + table.size;
  std::string text;
  for (std::uint64_t i = start; i < end && i < bytes.size() && bytes[i]; ++i)
    text += static_cast<char>(bytes[i]);
  return text;
}

std::string elf_reloc_name(unsigned type) {
  // Indexed by the ELF relocation type number, so the order is fixed: type 5 is R_68K_PC16.
  constexpr const char* names[] = {"R_68K_NONE", "R_68K_32",   "R_68K_16", "R_68K_8",
                                   "R_68K_PC32", "R_68K_PC16", "R_68K_PC8"};
  return type < std::size(names) ? names[type] : "type " + std::to_string(type);
}

// Copies the executable sections first, since symbols and relocations are attached to them through
// code_index. Program headers are used just when there are no section headers.
bool read_elf(const std::vector<std::uint8_t>& bytes, code_image& image, std::string& error) {
  image.format = "elf";
  const be_reader in(bytes);
  // 52 bytes is the whole 32-bit ELF header, so the fixed offsets read below, up to the word at
  // 50, are within the file.
  if (!in.has(0, 52)) {
    error = "truncated ELF header";
    return false;
  }
  if (bytes[4] != 1 || bytes[5] != 2) {
    error = "not a 32-bit big-endian ELF file";
    return false;
  }
  if (in.u16(18) != 4) {
    error = "not an ELF file for the m68k";
    return false;
  }
  image.entry = in.u32(24);
  const std::uint32_t phoff = in.u32(28), shoff = in.u32(32);
  const std::uint16_t phentsize = in.u16(42), phnum = in.u16(44);
  const std::uint16_t shentsize = in.u16(46), shnum = in.u16(48);

  std::vector<elf_section> sections;
  if (shnum > 0) {
    // Headers may be larger than the 40 bytes used here, so the loop steps by shentsize. The
    // product is 64-bit to keep it from wrapping.
    if (shentsize < 40 || !in.has(shoff, std::uint64_t{shentsize} * shnum)) {
      error = "section headers outside the file";
      return false;
    }
    for (unsigned i = 0; i < shnum; ++i) {
      const std::uint64_t o = shoff + std::uint64_t{shentsize} * i;
      sections.push_back({in.u32(o), in.u32(o + 4), in.u32(o + 8), in.u32(o + 12), in.u32(o + 16),
                          in.u32(o + 20), in.u32(o + 24), in.u32(o + 28), in.u32(o + 36)});
    }
  }
  const std::uint16_t shstrndx = in.u16(50);
  const elf_section* names = shstrndx < sections.size() ? &sections[shstrndx] : nullptr;

  // Maps an ELF section number to its place in image.sections, with -1 for sections that are not
  // code. If sections 1 and 3 are the code, entry 1 becomes 0 and entry 3 becomes 1.
  std::vector<std::size_t> code_index(sections.size(), static_cast<std::size_t>(-1));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const elf_section& s = sections[i];
    if (s.type != sht_progbits || !(s.flags & shf_execinstr)) continue;
    if (!in.has(s.offset, s.size)) {
      error = "section contents outside the file";
      return false;
    }
    code_section section;
    section.name = names ? elf_string(bytes, *names, s.name) : "";
    // Without a usable name table the section is called by its ELF number, as in "section 1".
    if (section.name.empty()) section.name = "section " + std::to_string(i);
    section.address = s.addr;
    section.bytes.assign(bytes.begin() + s.offset, bytes.begin() + s.offset + s.size);
    code_index[i] = image.sections.size();
    image.sections.push_back(std::move(section));
  }

  // Symbols, and relocations (which need the symbols).
  for (const elf_section& s : sections) {
    if (s.type != sht_symtab) continue;
    // A symbol table's link is the section number of its string table.
    if (s.link >= sections.size() || !in.has(s.offset, s.size)) {
      error = "bad symbol table";
      return false;
    }
    const elf_section& strings = sections[s.link];
    // Entries are 16 bytes, and an incomplete one at the end is ignored: a size of 40 yields the
    // entries at 0 and 16.
    for (std::uint64_t o = s.offset; o + 16 <= std::uint64_t{s.offset} + s.size; o += 16) {
      const std::uint16_t shndx = in.u16(o + 14);
      const unsigned type = bytes[o + 12] & 0xf;
      // Keeps just the symbols defined in a copied code section. Reserved numbers such as 0xfff1
      // for absolute symbols usually lie past the end of code_index, so the size test must come
      // before the lookup.
      if (shndx >= code_index.size() || code_index[shndx] == static_cast<std::size_t>(-1)) continue;
      if (type == 3 || type == 4) continue;  // section and file symbols
      const std::string name = elf_string(bytes, strings, in.u32(o));
      if (name.empty()) continue;
      image.sections[code_index[shndx]].symbols.push_back({in.u32(o + 4), name});
    }
  }
  for (const elf_section& s : sections) {
    if (s.type != sht_rela && s.type != sht_rel) continue;
    // info is the section being relocated. This test comes before the range checks, so a damaged
    // relocation section for data does not make the file fail.
    if (s.info >= code_index.size() || code_index[s.info] == static_cast<std::size_t>(-1)) continue;
    if (s.link >= sections.size() || !in.has(s.offset, s.size)) {
      error = "bad relocation section";
      return false;
    }
    const elf_section& symtab = sections[s.link];
    if (symtab.link >= sections.size() || !in.has(symtab.offset, symtab.size)) {
      error = "bad symbol table";
      return false;
    }
    const elf_section& strings = sections[symtab.link];
    code_section& target = image.sections[code_index[s.info]];
    // RELA entries carry an addend word after the offset and info; REL entries leave the addend in
    // the field itself.
    const unsigned entry = s.type == sht_rela ? 12 : 8;
    for (std::uint64_t o = s.offset; o + entry <= std::uint64_t{s.offset} + s.size; o += entry) {
      code_relocation rel;
      const std::uint32_t info = in.u32(o + 4);
      // The low byte is the type and the upper 24 bits the symbol number: 0x00000502 is type 2,
      // R_68K_16, against symbol 5.
      const unsigned type = info & 0xff;
      const std::uint32_t sym = info >> 8;
      // In an executable the offset is an address; in an object it counts
      // from the section's start.
      rel.address = in.u32(o) + (in.u16(16) == 1 ? target.address : 0);
      rel.type = elf_reloc_name(type);
      rel.size = (type == 2 || type == 5) ? 2 : (type == 3 || type == 6) ? 1 : 4;
      const std::uint64_t so = std::uint64_t{symtab.offset} + 16 * std::uint64_t{sym};
      bool undefined = false;
      // Symbol 0 means no symbol. An index outside the table is treated alike: the relocation
      // stays, with "?" as its symbol.
      if (sym != 0 && 16 * std::uint64_t{sym} + 16 <= symtab.size && in.has(so, 16)) {
        rel.symbol = elf_string(bytes, strings, in.u32(so));
        undefined = in.u16(so + 14) == 0;
      }
      if (rel.symbol.empty()) rel.symbol = "?";
      // An absolute field against an undefined symbol is named with its
      // addend: the field holds the value less the addend (REL: the addend).
      const std::uint64_t field = std::uint64_t{rel.address} - target.address;
      if (undefined && type >= 1 && type <= 3 && field + rel.size <= target.bytes.size()) {
        std::uint32_t value = 0;
        // Assembles the field big-endian, zero-extended when it is narrower than 32 bits.
        for (unsigned i = 0; i < rel.size; ++i) value = (value << 8) | target.bytes[field + i];
        const std::uint32_t addend = s.type == sht_rela ? in.u32(o + 8) : value;
        rel.absolute = true;
        // Unsigned arithmetic modulo 2^32. For REL the addend is the value, which gives 0. For
        // RELA with a field of 0 and an addend of 8 this is 0xfffffff8, and adding the 8 back
        // wraps to the field's 0.
        rel.symbol_value = value - addend;
      }
      target.relocations.push_back(rel);
    }
  }

  // Without section headers: the executable segments.
  if (sections.empty() && phnum > 0) {
    if (phentsize < 32 || !in.has(phoff, std::uint64_t{phentsize} * phnum)) {
      error = "program headers outside the file";
      return false;
    }
    for (unsigned i = 0; i < phnum; ++i) {
      const std::uint64_t o = phoff + std::uint64_t{phentsize} * i;
      // Takes loadable segments (type 1) whose flags have the execute bit (1).
      if (in.u32(o) != 1 || !(in.u32(o + 24) & 1)) continue;
      // The size in the file is used, not the size in memory, so a zero-filled tail is not part of
      // the bytes.
      const std::uint32_t offset = in.u32(o + 4), filesz = in.u32(o + 16);
      if (!in.has(offset, filesz)) {
        error = "segment contents outside the file";
        return false;
      }
      code_section section;
      section.name = "segment " + std::to_string(i);
      section.address = in.u32(o + 8);
      section.bytes.assign(bytes.begin() + offset, bytes.begin() + offset + filesz);
      image.sections.push_back(std::move(section));
    }
  }
  // Sorted at the end because several symbol or relocation tables may add to one section. ELF
  // input fills no line numbers.
  for (code_section& s : image.sections) {
    sort_by_address(s.symbols);
    sort_by_address(s.relocations);
  }
  return true;
}

// --- S-records ---------------------------------------------------------------

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Checks and decodes each record, then sorts the data by address and joins adjoining pieces into
// sections, so records may come in any order.
bool read_srec(const std::vector<std::uint8_t>& bytes, code_image& image, std::string& error) {
  image.format = "srec";
  struct chunk {
    std::uint32_t address;
    std::vector<std::uint8_t> data;
  };
  std::vector<chunk> chunks;
  std::size_t pos = 0;
  unsigned line = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\n') ++end;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()) + pos, end - pos);
    pos = end + 1;
    // Counted before blank lines are skipped, so error messages give the line as an editor shows
    // it.
    ++line;
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
      text.remove_suffix(1);
    if (text.empty()) continue;
    auto fail = [&](const char* what) {
      error = "line " + std::to_string(line) + ": " + what;
      return false;
    };
    // The four characters are the S, the type digit and the two digits of the byte count, so
    // record[0] below exists.
    if (text.size() < 4 || text[0] != 'S' || hex_digit(text[1]) < 0 || text[1] > '9')
      return fail("not an S-record");
    if ((text.size() - 2) % 2 != 0) return fail("odd number of hexadecimal digits");
    std::vector<std::uint8_t> record;
    for (std::size_t i = 2; i < text.size(); i += 2) {
      const int hi = hex_digit(text[i]), lo = hex_digit(text[i + 1]);
      if (hi < 0 || lo < 0) return fail("not a hexadecimal digit");
      record.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    // The count covers all bytes after itself. S1051000AABB85 has count 5: two address bytes, two
    // data bytes and the checksum.
    if (record[0] + 1u != record.size()) return fail("the byte count does not match the record");
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < record.size(); ++i) sum += record[i];
    // The checksum is the complement of the low byte of the sum over count, address and data. For
    // S1051000AABB85 the sum is 0x17a, and the complement of 0x7a is 0x85.
    if (static_cast<std::uint8_t>(~sum & 0xff) != record.back()) return fail("checksum mismatch");
    const char type = text[1];
    const unsigned address_size = (type == '0' || type == '1' || type == '5' || type == '9') ? 2
                                  : (type == '2' || type == '6' || type == '8')              ? 3
                                  : (type == '3' || type == '7')                             ? 4
                                                                                             : 0;
    if (address_size == 0) return fail("unknown record type");
    // Room for the count, the address and the checksum; without it the data range taken below
    // could end before it begins.
    if (record.size() < 2 + address_size) return fail("record too short for its address");
    std::uint32_t address = 0;
    for (unsigned i = 0; i < address_size; ++i) address = (address << 8) | record[1 + i];
    if (type >= '1' && type <= '3') {
      chunk c{address, std::vector<std::uint8_t>(record.begin() + 1 + address_size, record.end() - 1)};
      // Records without data are dropped, so they cannot create empty sections.
      if (!c.data.empty()) chunks.push_back(std::move(c));
    } else if (type >= '7') {
      // Types 7, 8 and 9 carry the start address; if there are several, the last one wins. Types
      // 0, 5 and 6 are checked but add nothing to the image.
      image.entry = address;
    }
  }
  std::stable_sort(chunks.begin(), chunks.end(),
                   [](const chunk& a, const chunk& b) { return a.address < b.address; });
  for (chunk& c : chunks) {
    if (!image.sections.empty()) {
      code_section& last = image.sections.back();
      // 64-bit, so that a section reaching the top of the address space ends at 2^32 and not at 0.
      const std::uint64_t last_end = std::uint64_t{last.address} + last.bytes.size();
      // With the chunks sorted, comparing against the last section is enough. After 16 bytes at
      // 0x1000, a chunk at 0x1010 is appended, one at 0x1020 starts a new section and one at
      // 0x1008 is an overlap.
      if (c.address < last_end) {
        error = "data records overlap at " + hex32(c.address);
        return false;
      }
      if (c.address == last_end) {
        last.bytes.insert(last.bytes.end(), c.data.begin(), c.data.end());
        continue;
      }
    }
    code_section section;
    section.address = c.address;
    section.bytes = std::move(c.data);
    image.sections.push_back(std::move(section));
  }
  for (code_section& s : image.sections) s.name = "data at " + hex32(s.address);
  return true;
}

// Tests just the start of the first record. A file that passes but is malformed later gets
// read_srec's message with its line number.
bool looks_like_srec(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 4 && bytes[0] == 'S' && bytes[1] >= '0' && bytes[1] <= '9' &&
         hex_digit(static_cast<char>(bytes[2])) >= 0 && hex_digit(static_cast<char>(bytes[3])) >= 0;
}

}  // namespace

bool read_code_image(const std::string& path, std::optional<std::uint32_t> binary_start, code_image& image,
                     std::string& error) {
  image = code_image{};
  std::vector<std::uint8_t> bytes;
  if (!read_whole_file(path, bytes, error)) return false;
  // A start address overrides recognition, so even a file with an ELF signature is taken as raw
  // bytes. The entry stays unset.
  if (binary_start) {
    image.format = "binary";
    code_section section;
    section.name = "binary at " + hex32(*binary_start);
    section.address = *binary_start;
    section.bytes = std::move(bytes);
    image.sections.push_back(std::move(section));
    return true;
  }
  if (bytes.size() >= 4 && bytes[0] == 0x7f && bytes[1] == 'E' && bytes[2] == 'L' && bytes[3] == 'F')
    return read_elf(bytes, image, error);
  // The magic number is the first big-endian halfword. The bytes serve for recognition alone here,
  // as read_coff opens the file again by its path.
  if (bytes.size() >= 2 && ((bytes[0] << 8) | bytes[1]) == coff_m68k_magic)
    return read_coff(path, image, error);
  if (looks_like_srec(bytes)) return read_srec(bytes, image, error);
  error = "not a COFF, ELF or S-record file (give --start=ADDRESS for a raw binary)";
  return false;
}
