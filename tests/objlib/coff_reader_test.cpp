// Reading whole COFF objects back: a hand-assembled object decodes into its
// records, and damaged or truncated files are refused with a message.
#include "objlib/coff_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "test_support.h"

using namespace test_support;

namespace {

// A small object laid out by hand:
//   0   file header            100 .text contents (8 bytes)
//   20  .text section header   108 .text relocation (1)
//   60  .bss section header    118 .text line numbers (2)
//   130 symbol table (8 entries) 274 string table (37 bytes)
constexpr std::uint32_t symbols_at = 130;
// Eight entries of 18 bytes follow offset 130, so the strings begin at 130 + 144 = 274.
constexpr std::uint32_t strings_at = symbols_at + 8 * 18;

// Builds the image in file order. Other tests patch it at fixed offsets and expect those offsets
// in messages, so inserting or resizing a record here means adjusting the offsets in the headers
// and in those tests too.
bytes sample_object() {
  packer p;
  p.u16(0x150).u16(2).u32(1000).u32(symbols_at).u32(8).u16(0).u16(0x200);
  p.name(".text", 8).u32(0).u32(0).u32(8).u32(100).u32(108).u32(118).u16(1).u16(2).u32(0x20);
  // The section has size 4 but contents offset 0: it occupies memory without having bytes in the
  // file.
  p.name(".bss", 8).u32(8).u32(8).u32(4).u32(0).u32(0).u32(0).u16(0).u16(0).u32(0x82);
  p.u32(0x4eb90000).u32(0x00004e75);
  // Address 2 is the first of the four zero bytes inside the .text contents, the place a 32-bit
  // address would be filled in.
  p.u32(2).u32(6).u16(17);                        // relocation against "undef"
  p.u32(2).u16(0).u32(0).u16(3);                  // function symbol 2, then line 3
  // 0: file symbol with a long file name
  p.name(".file", 8).u32(0).u16(0xfffe).u16(0).u8(103).u8(1);
  // Four zero bytes followed by 4 mean that the file name is the string at offset 4, the first one
  // in the string table.
  p.u32(0).u32(4).zeros(10);
  // 2: function with a long name
  p.u32(0).u32(23).u32(0).u16(1).u16(0x20).u8(2).u8(1);
  // The function's size 8 and line pointer 118 agree with the .text header, and end index 4 is the
  // first entry after this symbol and its auxiliary entry.
  p.u32(0).u32(8).u32(118).u32(4).u16(0);
  // 4: section symbol
  p.name(".text", 8).u32(0).u16(1).u16(0).u8(3).u8(1);
  // Length 8, one relocation and two line numbers repeat the counts of the .text header; the zeros
  // fill the entry up to 18 bytes.
  p.u32(8).u16(1).u16(2).zeros(10);
  // 6: undefined external
  p.name("undef", 8).u32(0).u16(0).u16(0).u8(2).u8(0);
  // 7: a long name whose offset lies outside the string table
  p.u32(0).u32(999).u32(0).u16(1).u16(0).u8(3).u8(0);
  // The length counts its own four bytes: 4 + 19 + 14 = 37. Each name is given one byte more than
  // its characters, which leaves room for the terminating NUL. The second string therefore starts
  // at 4 + 19 = 23, the offset used by symbol 2.
  p.u32(37).name("a_long_file_name.s", 19).name("long_function", 14);
  return p.out;
}

// Decodes from memory. The handle is never opened; it only supplies the target.
bool decode(const bytes& image, coff_object& object, std::string& message) {
  dax_handle handle;
  dax_lookup_target("coff-m68k", &handle);
  return coff_decode_object(&handle, image, object, message);
}

TEST(coff_reader, decodes_every_part) {
  coff_object o;
  std::string message;
  ASSERT_TRUE(decode(sample_object(), o, message)) << message;
  EXPECT_EQ(o.header.magic, 0x150);
  EXPECT_EQ(o.header.time_stamp, 1000u);
  EXPECT_EQ(o.header.symbol_count, 8u);
  EXPECT_FALSE(o.optional_header);
  ASSERT_EQ(o.sections.size(), 2u);

  const coff_section_data& text = o.sections[0];
  EXPECT_EQ(text.header.size, 8u);
  // The contents are copied into a byte vector so that they can be compared with a literal one.
  EXPECT_EQ(bytes(text.contents.begin(), text.contents.end()),
            (bytes{0x4e, 0xb9, 0, 0, 0, 0, 0x4e, 0x75}));
  ASSERT_EQ(text.relocations.size(), 1u);
  EXPECT_EQ(text.relocations[0].address, 2u);
  // This is an index into the raw table, where auxiliary entries count too: entry 6 is the fourth
  // symbol, o.symbols[3].
  EXPECT_EQ(text.relocations[0].symbol_index, 6);
  EXPECT_EQ(text.relocations[0].type, 17);
  ASSERT_EQ(text.line_numbers.size(), 2u);
  EXPECT_EQ(text.line_numbers[0].address_or_symbol, 2u);
  EXPECT_EQ(text.line_numbers[0].line_number, 0);
  EXPECT_EQ(text.line_numbers[1].line_number, 3);

  const coff_section_data& bss = o.sections[1];
  // The size survives from the header although there are no contents to go with it.
  EXPECT_EQ(bss.header.size, 4u);
  EXPECT_TRUE(bss.contents.empty());
  EXPECT_EQ(bss.header.flags, 0x82u);

  ASSERT_EQ(o.symbols.size(), 5u);
  // Three of the eight table entries are auxiliary, at 1, 3 and 5. They are attached to the symbol
  // before them, which leaves five symbols with gaps in their indexes.
  const std::uint32_t indexes[] = {0, 2, 4, 6, 7};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(o.symbols[i].index, indexes[i]);
  EXPECT_EQ(o.symbol_name(o.symbols[0].entry), ".file");
  // The section number is signed: 0xfffe in the file reads as -2.
  EXPECT_EQ(o.symbols[0].entry.scnum, -2);
  ASSERT_EQ(o.symbols[0].aux.size(), 1u);
  EXPECT_FALSE(o.symbols[0].aux[0].file.name.is_inline());
  EXPECT_EQ(o.string_at(o.symbols[0].aux[0].file.name.string_offset()), "a_long_file_name.s");
  EXPECT_EQ(o.symbol_name(o.symbols[1].entry), "long_function");
  // Which group of the auxiliary entry is filled depends on the symbol: a function uses sym, the
  // section symbol below uses section.
  EXPECT_EQ(o.symbols[1].aux[0].sym.function_size, 8u);
  EXPECT_EQ(o.symbols[1].aux[0].sym.line_pointer, 118u);
  EXPECT_EQ(o.symbols[1].aux[0].sym.end_index, 4u);
  EXPECT_EQ(o.symbols[2].aux[0].section.length, 8u);
  EXPECT_EQ(o.symbols[2].aux[0].section.reloc_count, 1);
  EXPECT_EQ(o.symbols[2].aux[0].section.line_count, 2);
  EXPECT_FALSE(o.symbol_name(o.symbols[4].entry));  // bad offset: no name, no failure

  // Looks up by raw table index, not by position in o.symbols. Index 8 is one past the last entry.
  EXPECT_EQ(o.symbol_at(6), &o.symbols[3]);
  EXPECT_EQ(o.symbol_at(1), nullptr);  // an auxiliary entry
  EXPECT_EQ(o.symbol_at(8), nullptr);

  EXPECT_TRUE(o.has_string_table);
  EXPECT_EQ(o.string_table_size, 37u);
  ASSERT_EQ(o.strings.size(), 2u);
  // Offsets count from the start of the table, length word included, so the first string is at 4.
  EXPECT_EQ(o.strings[0].offset, 4u);
  EXPECT_EQ(o.strings[0].text, "a_long_file_name.s");
  EXPECT_EQ(o.strings[1].offset, 23u);
  EXPECT_EQ(o.strings[1].text, "long_function");
  // Offset 3 lies within the length word and 37 is the first offset past the table. Offset 25 is
  // two characters into the string at 23, and a lookup there gives the rest of that string.
  EXPECT_FALSE(o.string_at(3));
  EXPECT_FALSE(o.string_at(37));
  EXPECT_EQ(o.string_at(25), "ng_function");
}

// Cuts the 311-byte image at each shorter length. Every part is announced by a header or count
// before it, so a cut leaves something announced but absent, except at 274, where the symbol table
// has just ended.
TEST(coff_reader, every_truncation_is_refused_or_ends_cleanly) {
  const bytes full = sample_object();
  ASSERT_EQ(full.size(), strings_at + 37);
  for (std::size_t length = 0; length < full.size(); ++length) {
    SCOPED_TRACE(length);
    coff_object o;
    std::string message;
    bool ok = decode(bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length)), o,
                     message);
    if (length == strings_at) {
      // Cut right after the symbols: a complete object without strings.
      EXPECT_TRUE(ok) << message;
      // From 275 on the strings have been started, so a partial length word or a short table is an
      // error again, not a missing table.
      EXPECT_FALSE(o.has_string_table);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_FALSE(message.empty());
      EXPECT_EQ(dax_last_error(), dax_error_file_truncated) << message;
    }
  }
}

// Overwrites one field of the sound image per row, so that the message must come from the check on
// that field.
TEST(coff_reader, inconsistent_files_get_their_own_messages) {
  struct row {
    const char* what;
    // Counted from the start of the file: 20 + 16 is the size field of the first section header,
    // and symbols_at + 7 * 18 + 17 the auxiliary count in the last byte of symbol 7.
    std::size_t offset;
    bytes patch;
    dax_error_code code;
    const char* message;
  };
  // Each value is just wrong enough to break one rule. Nine section headers would need 20 + 9 * 40
  // = 380 bytes of the 311; two auxiliary entries after symbol 7 would need a table of ten entries
  // instead of eight.
  const row rows[] = {
      {"wrong magic", 0, {0x01, 0x4c}, dax_error_file_not_recognized,
       "not a COFF object for the m68k (magic 0x014c, expected 0x0150)"},
      {"too many sections", 2, {0x00, 0x09}, dax_error_file_truncated,
       "9 section headers run past the end of the file"},
      {"contents past the end", 20 + 16, {0x00, 0x01, 0x00, 0x00}, dax_error_file_truncated,
       "section 1: 65536 bytes of contents at offset 100 run past the end of the file"},
      {"relocations past the end", 20 + 32, {0x10, 0x00}, dax_error_file_truncated,
       "section 1: 4096 relocations at offset 108 run past the end of the file"},
      {"line numbers past the end", 20 + 34, {0x10, 0x00}, dax_error_file_truncated,
       "section 1: 4096 line numbers at offset 118 run past the end of the file"},
      {"symbol table past the end", 8, {0xff, 0xff, 0xff, 0xf0}, dax_error_file_truncated,
       "8 symbol-table entries at offset 4294967280 run past the end of the file"},
      {"auxiliary entries past the table", symbols_at + 7 * 18 + 17, {0x02},
       dax_error_wrong_format,
       "symbol 7: 2 auxiliary entries run past the end of the symbol table"},
      {"string table too short", strings_at, {0, 0, 0, 3}, dax_error_wrong_format,
       "string table length 3 is less than 4"},
      {"string table too long", strings_at, {0, 0, 1, 0}, dax_error_file_truncated,
       "string table of 256 bytes at offset 274 runs past the end of the file"},
      {"optional header past the end", 16, {0xff, 0xff}, dax_error_file_truncated,
       "optional header of 65535 bytes runs past the end of the file"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    bytes image = sample_object();
    // The patch replaces bytes without inserting any, so later offsets stay valid.
    std::copy(r.patch.begin(), r.patch.end(), image.begin() + static_cast<std::ptrdiff_t>(r.offset));
    coff_object o;
    std::string message;
    EXPECT_FALSE(decode(image, o, message));
    EXPECT_EQ(message, r.message);
    EXPECT_EQ(dax_last_error(), r.code);
  }
}

TEST(coff_reader, random_damage_never_escapes_the_image) {
  const bytes full = sample_object();
  // The fixed seed repeats the same damage in every run, so a failing round can be reproduced.
  std::mt19937 random(12345);
  int decoded = 0;
  for (int round = 0; round < 3000; ++round) {
    bytes image = full;
    int flips = 1 + static_cast<int>(random() % 6);
    // A byte may be hit twice or receive the value it had, so an image can come out less damaged
    // than the count suggests.
    for (int f = 0; f < flips; ++f) image[random() % image.size()] = static_cast<unsigned char>(random());
    coff_object o;
    std::string message;
    if (!decode(image, o, message)) {
      EXPECT_FALSE(message.empty());
      continue;
    }
    ++decoded;
    // Section contents must point into the object's own image; the bounds are checked against that
    // and not against the local copy.
    const unsigned char* begin = o.image.data();
    const unsigned char* end = begin + o.image.size();
    for (const coff_section_data& s : o.sections) {
      if (s.contents.empty()) continue;
      EXPECT_GE(s.contents.data(), begin);
      EXPECT_LE(s.contents.data() + s.contents.size(), end);
    }
    // Tracks the raw index at which the next symbol must stand. In the undamaged object it runs 0,
    // 2, 4, 6, 7 and ends at 8, the count in the header.
    std::uint32_t next = 0;
    for (const coff_symbol_data& s : o.symbols) {
      EXPECT_EQ(s.index, next);
      EXPECT_EQ(s.aux.size(), s.entry.numaux);
      next += 1 + s.entry.numaux;
      // The result is ignored, since a damaged offset may give no name; the lookup just has to
      // stay within the table.
      o.symbol_name(s.entry);
    }
    EXPECT_EQ(next, o.header.symbol_count);
  }
  EXPECT_GT(decoded, 0);  // some damage leaves a readable object
}

TEST(coff_reader, reads_a_file_written_through_the_library) {
  scratch_dir dir;
  std::string path = dir.file("s.o");
  const bytes full = sample_object();
  dax_handle* out = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(dax_put_bytes(full.data(), 1, full.size(), out), full.size());
  // Released before reading, so that the bytes written have reached the file.
  ASSERT_TRUE(dax_release(out));

  coff_object o;
  std::string message;
  ASSERT_TRUE(coff_read_file(path.c_str(), o, message)) << message;
  EXPECT_EQ(o.image, full);
  EXPECT_EQ(o.symbols.size(), 5u);

  std::string missing = dir.file("missing.o");
  EXPECT_FALSE(coff_read_file(missing.c_str(), o, message));
  // For a file that cannot be opened the message is the system's own text, without the file name.
  EXPECT_EQ(message, std::strerror(ENOENT));
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
}

TEST(coff_reader, an_object_without_symbols_has_no_string_table) {
  packer p;
  // A bare header of 20 bytes. With symbol offset and count both 0, the place behind the symbols
  // would be offset 0, the header itself, which must not be taken for a string table.
  p.u16(0x150).u16(0).u32(0).u32(0).u32(0).u16(0).u16(0x204);
  coff_object o;
  std::string message;
  ASSERT_TRUE(decode(p.out, o, message)) << message;
  EXPECT_TRUE(o.sections.empty());
  EXPECT_TRUE(o.symbols.empty());
  EXPECT_FALSE(o.has_string_table);
}

}  // namespace
