// The readers of the disassembler's input: ELF files built here field by
// field after the ELF file format (32-bit, big-endian, EM_68K = 4),
// S-records after Motorola's record format, raw binaries.
#include "tools/ozdump/code_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "tools/ozdump/disasm_listing.h"

namespace {

class temp_file {
 public:
  explicit temp_file(const std::vector<std::uint8_t>& bytes) {
    char name[] = "/tmp/code_image_testXXXXXX";
    const int fd = mkstemp(name);
    EXPECT_GE(fd, 0);
    path_ = name;
    if (fd >= 0) {
      EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      close(fd);
    }
  }
  explicit temp_file(const std::string& text)
      : temp_file(std::vector<std::uint8_t>(text.begin(), text.end())) {}
  ~temp_file() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Big-endian writer.
struct writer {
  std::vector<std::uint8_t> out;
  void u8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v & 0xffff);
  }
  void bytes(const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }
  void pad_to(std::size_t n) { out.resize(n, 0); }
};

struct elf_options {
  unsigned type = 1;     // ET_REL
  unsigned machine = 4;  // EM_68K
  unsigned data = 2;     // big-endian
  std::uint32_t shoff_override = 0;
};

// An object with .text (jsr ext), .data, a symbol table, its strings, the
// section names and a RELA section for .text.
std::vector<std::uint8_t> make_elf(const elf_options& o) {
  const std::string text = std::string("\x4e\xb9\x00\x00\x00\x00\x4e\x75", 8);
  const std::string data = "\x12\x34";
  const std::string strtab = std::string("\0start\0ext\0", 11);
  const std::string shstrtab = std::string("\0.text\0.data\0.symtab\0.strtab\0.shstrtab\0.rela.text\0", 50);
  // Offsets of the parts.
  const std::uint32_t text_off = 52, data_off = 60, sym_off = 64, str_off = 128, shstr_off = 139,
                      rela_off = 192, sh_off = 204;
  writer w;
  w.bytes(
      std::string("\x7f"
                  "ELF",
                  4));
  w.u8(1);
  w.u8(o.data);
  w.u8(1);
  w.pad_to(16);
  w.u16(o.type);
  w.u16(o.machine);
  w.u32(1);
  w.u32(0x1000);  // entry
  w.u32(0);       // phoff
  w.u32(o.shoff_override ? o.shoff_override : sh_off);
  w.u32(0);
  w.u16(52);
  w.u16(32);
  w.u16(0);
  w.u16(40);
  w.u16(7);
  w.u16(5);  // shstrndx
  w.bytes(text);
  w.bytes(data);
  w.pad_to(sym_off);
  // Symbols: null; start (FUNC, global) in .text; a section symbol of
  // .text; ext undefined.
  auto sym = [&](std::uint32_t name, std::uint32_t value, unsigned info, unsigned shndx) {
    w.u32(name);
    w.u32(value);
    w.u32(0);
    w.u8(info);
    w.u8(0);
    w.u16(shndx);
  };
  sym(0, 0, 0, 0);
  sym(1, 0x1000, 0x12, 1);
  sym(0, 0x1000, 0x03, 1);
  sym(7, 0, 0x10, 0);
  w.bytes(strtab);
  w.bytes(shstrtab);
  w.pad_to(rela_off);
  w.u32(2);              // offset of the field in .text
  w.u32((3u << 8) | 1);  // symbol 3 (ext), R_68K_32
  w.u32(0);              // addend
  // Section headers.
  auto sh = [&](std::uint32_t name, std::uint32_t type, std::uint32_t flags, std::uint32_t addr,
                std::uint32_t off, std::uint32_t size, std::uint32_t link, std::uint32_t info,
                std::uint32_t entsize) {
    for (std::uint32_t v : {name, type, flags, addr, off, size, link, info, std::uint32_t{1}, entsize})
      w.u32(v);
  };
  sh(0, 0, 0, 0, 0, 0, 0, 0, 0);
  sh(1, 1, 6, 0x1000, text_off, 8, 0, 0, 0);  // .text: PROGBITS, ALLOC|EXECINSTR
  sh(7, 1, 3, 0x1008, data_off, 2, 0, 0, 0);  // .data: PROGBITS, WRITE|ALLOC
  sh(13, 2, 0, 0, sym_off, 64, 4, 1, 16);     // .symtab, strings in 4
  sh(21, 3, 0, 0, str_off, 11, 0, 0, 0);      // .strtab
  sh(29, 3, 0, 0, shstr_off, 50, 0, 0, 0);    // .shstrtab
  sh(39, 4, 0, 0, rela_off, 12, 3, 1, 12);    // .rela.text for section 1
  return w.out;
}

TEST(code_image, elf_object_sections_symbols_relocations) {
  temp_file file(make_elf({}));
  code_image image;
  std::string error;
  ASSERT_TRUE(read_code_image(file.path(), std::nullopt, image, error)) << error;
  EXPECT_EQ(image.format, "elf");
  ASSERT_TRUE(image.entry.has_value());
  EXPECT_EQ(*image.entry, 0x1000u);
  ASSERT_EQ(image.sections.size(), 1u);  // .data is not code
  const code_section& s = image.sections[0];
  EXPECT_EQ(s.name, ".text");
  EXPECT_EQ(s.address, 0x1000u);
  EXPECT_EQ(s.bytes, (std::vector<std::uint8_t>{0x4e, 0xb9, 0, 0, 0, 0, 0x4e, 0x75}));
  ASSERT_EQ(s.symbols.size(), 1u);  // the section symbol is no label
  EXPECT_EQ(s.symbols[0].name, "start");
  EXPECT_EQ(s.symbols[0].address, 0x1000u);
  ASSERT_EQ(s.relocations.size(), 1u);
  EXPECT_EQ(s.relocations[0].address, 0x1002u);  // an object's offsets count from the section
  EXPECT_EQ(s.relocations[0].size, 4u);
  EXPECT_EQ(s.relocations[0].type, "R_68K_32");
  EXPECT_EQ(s.relocations[0].symbol, "ext");
  // Undefined, absolute, addend 0 in a field of 0: named as the symbol.
  EXPECT_TRUE(s.relocations[0].absolute);
  EXPECT_EQ(s.relocations[0].symbol_value, 0u);
}

TEST(code_image, elf_executable_relocation_offsets_are_addresses) {
  elf_options o;
  o.type = 2;  // ET_EXEC
  std::vector<std::uint8_t> bytes = make_elf(o);
  // The executable's relocation gives the field's address.
  bytes[192 + 3] = 0x02;
  bytes[192 + 2] = 0x10;
  temp_file file(bytes);
  code_image image;
  std::string error;
  ASSERT_TRUE(read_code_image(file.path(), std::nullopt, image, error)) << error;
  ASSERT_EQ(image.sections.size(), 1u);
  ASSERT_EQ(image.sections[0].relocations.size(), 1u);
  EXPECT_EQ(image.sections[0].relocations[0].address, 0x1002u);
}

TEST(code_image, elf_segments_without_section_headers) {
  writer w;
  w.bytes(
      std::string("\x7f"
                  "ELF",
                  4));
  w.u8(1);
  w.u8(2);
  w.u8(1);
  w.pad_to(16);
  w.u16(2);
  w.u16(4);
  w.u32(1);
  w.u32(0x2000);
  w.u32(52);  // phoff
  w.u32(0);   // no section headers
  w.u32(0);
  w.u16(52);
  w.u16(32);
  w.u16(2);
  w.u16(40);
  w.u16(0);
  w.u16(0);
  // PT_LOAD R+X at 0x2000, then PT_LOAD R+W (data, not shown).
  for (std::uint32_t v : {1u, 116u, 0x2000u, 0x2000u, 2u, 2u, 5u, 2u}) w.u32(v);
  for (std::uint32_t v : {1u, 118u, 0x3000u, 0x3000u, 2u, 2u, 6u, 2u}) w.u32(v);
  w.u16(0x4e71);
  w.u16(0x1234);
  temp_file file(w.out);
  code_image image;
  std::string error;
  ASSERT_TRUE(read_code_image(file.path(), std::nullopt, image, error)) << error;
  ASSERT_EQ(image.sections.size(), 1u);
  EXPECT_EQ(image.sections[0].address, 0x2000u);
  EXPECT_EQ(image.sections[0].bytes, (std::vector<std::uint8_t>{0x4e, 0x71}));
}

TEST(code_image, bad_elf_files) {
  struct bad_case {
    elf_options options;
    const char* message;
  };
  const bad_case cases[] = {
      {{1, 3, 2, 0}, "not an ELF file for the m68k"},
      {{1, 4, 1, 0}, "not a 32-bit big-endian ELF file"},
      {{1, 4, 2, 0xfffffff0}, "section headers outside the file"},
  };
  for (const bad_case& c : cases) {
    temp_file file(make_elf(c.options));
    code_image image;
    std::string error;
    EXPECT_FALSE(read_code_image(file.path(), std::nullopt, image, error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
  // A symbol table whose string section does not exist.
  std::vector<std::uint8_t> bytes = make_elf({});
  const std::size_t symtab_link = 204 + 3 * 40 + 24;
  bytes[symtab_link + 3] = 99;
  temp_file file(bytes);
  code_image image;
  std::string error;
  EXPECT_FALSE(read_code_image(file.path(), std::nullopt, image, error));
  EXPECT_EQ(error, "bad symbol table");
}

// Damaged ELF files and S-records give a message or a smaller image, never
// a read outside the file (the sanitizer build checks every access); the
// disassembly of whatever is read never fails either.
TEST(code_image, damaged_files_never_crash) {
  std::mt19937 random(6809);
  const std::vector<std::uint8_t> elf = make_elf({});
  const std::string srec = "S00600004844521B\nS10501004E713A\nS2060100004E7139\nS9030100FB\n";
  int read_ok = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<std::uint8_t> bytes = round % 2 ? elf : std::vector<std::uint8_t>(srec.begin(), srec.end());
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int c = 0; c < changes; ++c) {
      const std::size_t at = 4 + random() % (bytes.size() - 4);  // keep the magic
      bytes[at] = static_cast<std::uint8_t>(random());
    }
    if (random() % 4 == 0) bytes.resize(4 + random() % (bytes.size() - 4));
    temp_file file(bytes);
    code_image image;
    std::string error;
    if (read_code_image(file.path(), std::nullopt, image, error)) {
      ++read_ok;
      for (const code_section& s : image.sections)
        for (const code_relocation& r : s.relocations) EXPECT_LE(r.size, 4u);
      std::FILE* out = std::fopen("/dev/null", "w");
      ASSERT_NE(out, nullptr);
      disasm_config config;
      config.processors = 0x0c4;
      print_disassembly(out, image, config);
      std::fclose(out);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  EXPECT_GT(read_ok, 0);
}

TEST(code_image, s_records) {
  // S1 0x0100 and 0x0102 join; S2 at 0x010000 and S3 at 0x20000000 stand
  // alone; S9 gives the start address. Checksums: ones' complement of the
  // byte sum.
  const std::string text =
      "S00600004844521B\n"
      "S10501004E713A\n"
      "S10501024E7534\r\n"
      "S2060100004E7139\n"
      "S307200000004E7119\n"
      "S9030100FB\n";
  temp_file file(text);
  code_image image;
  std::string error;
  ASSERT_TRUE(read_code_image(file.path(), std::nullopt, image, error)) << error;
  EXPECT_EQ(image.format, "srec");
  ASSERT_TRUE(image.entry.has_value());
  EXPECT_EQ(*image.entry, 0x100u);
  ASSERT_EQ(image.sections.size(), 3u);
  EXPECT_EQ(image.sections[0].address, 0x100u);
  EXPECT_EQ(image.sections[0].bytes, (std::vector<std::uint8_t>{0x4e, 0x71, 0x4e, 0x75}));
  EXPECT_EQ(image.sections[1].address, 0x10000u);
  EXPECT_EQ(image.sections[2].address, 0x20000000u);
  EXPECT_EQ(image.sections[2].name, "data at 0x20000000");
}

TEST(code_image, bad_s_records) {
  struct bad_case {
    const char* text;
    const char* message;
  };
  const bad_case cases[] = {
      {"S10501004E713A\nS10501014E7139\n", "data records overlap at 0x00000101"},
      {"S10501004E713A\nX\n", "line 2: not an S-record"},
      {"S404010000FA\n", "line 1: unknown record type"},
      {"S101FE\n", "line 1: record too short for its address"},
  };
  for (const bad_case& c : cases) {
    temp_file file(std::string(c.text));
    code_image image;
    std::string error;
    EXPECT_FALSE(read_code_image(file.path(), std::nullopt, image, error)) << c.text;
    EXPECT_EQ(error, c.message) << c.text;
  }
}

TEST(code_image, raw_binary_at_its_start_address) {
  // Any bytes, even those of another format, are a binary with --start.
  temp_file file(std::string("S10501004E713A\n"));
  code_image image;
  std::string error;
  ASSERT_TRUE(read_code_image(file.path(), 0x8000, image, error)) << error;
  EXPECT_EQ(image.format, "binary");
  ASSERT_EQ(image.sections.size(), 1u);
  EXPECT_EQ(image.sections[0].address, 0x8000u);
  EXPECT_EQ(image.sections[0].bytes.size(), 15u);
}

}  // namespace
