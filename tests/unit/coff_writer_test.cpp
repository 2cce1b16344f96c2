// The COFF object writer, driven by frags, symbols and fixups built by hand
// and checked by reading the object back. Every expected byte, index and
// offset below is worked out from the object layout rules in the comments,
// not taken from the writer's output.
#include "assembler/object/coff_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/object/coff_sections.h"
#include "assembler/m68k/m68k_fixups.h"
#include "objlib/coff_reader.h"

namespace {

#define EXPECT_MESSAGE(output, text) \
  EXPECT_NE((output).find(text), std::string::npos) << "output: " << (output)

// File header, then 40 bytes per section header: 3 sections put the first
// contents at 140.
constexpr std::uint32_t contents_start_3 = 20 + 3 * 40;

class coff_writer_test : public testing::Test {
 protected:
  void SetUp() override {
    settings = run_settings{};
    symbol_begin();
    frag_start();
    subsections_begin();
    coff_sections_begin();
    for (unsigned s = seg_e0; s <= seg_e9; ++s) segment_fixups(s) = {};
    coff_writer_set_target(m68k_writer_target());
    coff_writer_set_frag_converter(nullptr);
    ASSERT_EQ(section_by_name(".text", 0), seg_text);
    ASSERT_EQ(section_by_name(".data", 0), seg_data);
    ASSERT_EQ(section_by_name(".bss", 0), seg_bss);
    subseg_set_rest(seg_text, 0);
    path_ = testing::TempDir() + "coff_writer_" +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".o";
    settings.output_file_name = path_;
  }
  void TearDown() override { std::remove(path_.c_str()); }

  static void emit(std::initializer_list<int> bytes) {
    char* p = frag_append(static_cast<std::int32_t>(bytes.size()));
    for (int b : bytes) *p++ = static_cast<char>(b);
  }
  // A zero field of `size` bytes at the current position with its fixup.
  static fixup* field(int size, symbol* add, symbol* sub, std::int32_t offset, bool pcrel) {
    frag_reserve(size);
    frag* f = current_frag;
    std::int32_t where = frag_offset_now();
    std::memset(frag_append(size), 0, static_cast<std::size_t>(size));
    return fix_new_internal(f, where, size, add, sub, offset, pcrel);
  }
  static symbol* label(const char* name) { return define_label_here(name); }

  // Writes the object and reads it back into obj_.
  void write() {
    emit_object_file();
    output_close(path_.c_str());
    std::string message;
    ASSERT_TRUE(coff_read_file(path_.c_str(), obj_, message)) << message;
  }
  // Writes with standard error captured; returns what was printed.
  std::string write_capturing() {
    testing::internal::CaptureStderr();
    write();
    return testing::internal::GetCapturedStderr();
  }

  const coff_section_data& section(std::string_view name) {
    for (const coff_section_data& s : obj_.sections)
      if (std::string_view(s.header.name.data(), strnlen(s.header.name.data(), 8)) == name) return s;
    ADD_FAILURE() << "no section " << name;
    return obj_.sections.at(0);
  }
  const coff_symbol_data& sym(std::string_view name) {
    for (const coff_symbol_data& s : obj_.symbols)
      if (obj_.symbol_name(s.entry) == name) return s;
    ADD_FAILURE() << "no symbol " << name;
    return obj_.symbols.at(0);
  }
  std::vector<unsigned char> section_bytes(std::string_view name) {
    const coff_section_data& s = section(name);
    return {s.contents.begin(), s.contents.end()};
  }
  std::vector<std::string> symbol_names() {
    std::vector<std::string> names;
    for (const coff_symbol_data& s : obj_.symbols) names.emplace_back(obj_.symbol_name(s.entry).value_or("?"));
    return names;
  }

  std::string path_;
  coff_object obj_;
};

using bytes = std::vector<unsigned char>;

TEST_F(coff_writer_test, empty_source_has_three_empty_sections_and_eight_entries) {
  write();
  EXPECT_EQ(obj_.header.magic, 0x150);
  EXPECT_EQ(obj_.header.section_count, 3);
  EXPECT_EQ(obj_.header.flags, 0x204);  // big-endian target, no line numbers
  EXPECT_EQ(obj_.header.optional_header_size, 0);
  // Nothing between the headers and the symbol table.
  EXPECT_EQ(obj_.header.symbol_table_offset, contents_start_3);
  // "fake" + aux, then .text, .data, .bss each + aux.
  EXPECT_EQ(obj_.header.symbol_count, 8u);
  EXPECT_FALSE(obj_.has_string_table);
  EXPECT_EQ(obj_.image.size(), contents_start_3 + 8 * 18);

  const char* names[] = {".text", ".data", ".bss"};
  const std::uint32_t flags[] = {0x20, 0x40, 0x82};
  for (int i = 0; i < 3; ++i) {
    const coff_scnhdr& h = obj_.sections.at(i).header;
    EXPECT_EQ(std::string(h.name.data(), strnlen(h.name.data(), 8)), names[i]);
    EXPECT_EQ(h.size, 0u);
    EXPECT_EQ(h.physical_address, 0u);
    EXPECT_EQ(h.contents_offset, 0u);
    EXPECT_EQ(h.relocs_offset, 0u);
    EXPECT_EQ(h.lines_offset, 0u);
    EXPECT_EQ(h.flags, flags[i]);
  }

  ASSERT_EQ(obj_.symbols.size(), 4u);
  const coff_symbol_data& file = obj_.symbols[0];
  EXPECT_EQ(obj_.symbol_name(file.entry), ".file");
  EXPECT_EQ(file.entry.sclass, 103);
  EXPECT_EQ(file.entry.scnum, -2);
  ASSERT_EQ(file.aux.size(), 1u);
  EXPECT_EQ(file.aux[0].file.name.text(), "fake");
  for (int i = 0; i < 3; ++i) {
    const coff_symbol_data& s = obj_.symbols[1 + i];
    EXPECT_EQ(s.index, 2u + 2 * i);
    EXPECT_EQ(obj_.symbol_name(s.entry), names[i]);
    EXPECT_EQ(s.entry.sclass, 3);
    EXPECT_EQ(s.entry.scnum, 1 + i);
    EXPECT_EQ(s.entry.value, 0u);
    ASSERT_EQ(s.aux.size(), 1u);
    EXPECT_EQ(s.aux[0].section.length, 0u);
  }
}

TEST_F(coff_writer_test, sections_are_padded_and_follow_each_other) {
  emit({1, 2, 3});
  symbol* t = label("t");
  subseg_set_rest(seg_data, 0);
  symbol* d = label("d");
  emit({0x11, 0x22, 0x33, 0x44});
  subseg_set_rest(seg_bss, 0);
  emit({0x55});  // .bss holds no contents in the file
  write();

  // .text: 3 bytes padded to 4; .data at 4, 4 bytes; .bss at 8, 1 padded to 2.
  const coff_scnhdr& text = section(".text").header;
  const coff_scnhdr& data = section(".data").header;
  const coff_scnhdr& bss = section(".bss").header;
  EXPECT_EQ(text.size, 4u);
  EXPECT_EQ(section_bytes(".text"), (bytes{1, 2, 3, 0}));
  EXPECT_EQ(text.contents_offset, contents_start_3);
  EXPECT_EQ(data.physical_address, 4u);
  EXPECT_EQ(data.virtual_address, 4u);
  EXPECT_EQ(data.contents_offset, contents_start_3 + 4);
  EXPECT_EQ(section_bytes(".data"), (bytes{0x11, 0x22, 0x33, 0x44}));
  EXPECT_EQ(bss.physical_address, 8u);
  EXPECT_EQ(bss.size, 2u);
  EXPECT_EQ(bss.contents_offset, 0u);
  // Contents of .text and .data only, then the symbols.
  EXPECT_EQ(obj_.header.symbol_table_offset, contents_start_3 + 8);

  // A text label is a label (6), a data label static (3); values have the
  // section start added, also in the symbol records afterwards.
  EXPECT_EQ(sym("t").entry.sclass, 6);
  EXPECT_EQ(sym("t").entry.value, 3u);
  EXPECT_EQ(sym("d").entry.sclass, 3);
  EXPECT_EQ(sym("d").entry.scnum, 2);
  EXPECT_EQ(sym("d").entry.value, 4u);
  EXPECT_EQ(symbol_value(t), 3);
  EXPECT_EQ(symbol_value(d), 4);
  // Section symbols carry the section sizes.
  EXPECT_EQ(sym(".text").aux.at(0).section.length, 4u);
  EXPECT_EQ(sym(".data").entry.value, 4u);
  EXPECT_EQ(sym(".bss").aux.at(0).section.length, 2u);
}

TEST_F(coff_writer_test, symbol_order_and_numbering) {
  // Chain in creation order: g (global), local, ext (undefined), h (global),
  // undef2; then the file symbol goes in front and the section symbols at
  // the end of the kept symbols.
  symbol* g = label("g");
  g->coff.sclass = 2;
  emit({0, 0});
  label("local");
  symbol* ext = symbol_lookup_or_create("ext");
  field(4, ext, nullptr, 4, false);
  subseg_set_rest(seg_data, 0);
  symbol* h = label("h");
  h->coff.sclass = 2;
  emit({0, 0});
  symbol_lookup_or_create("undef2");
  write();

  EXPECT_EQ(symbol_names(),
            (std::vector<std::string>{".file", "local", ".text", ".data", ".bss", "g", "h", "ext", "undef2"}));
  // Indices: .file 0 (+aux), local 2, .text 3, .data 5, .bss 7, g 9, h 10,
  // ext 11, undef2 12.
  EXPECT_EQ(sym("local").index, 2u);
  EXPECT_EQ(sym("g").index, 9u);
  EXPECT_EQ(sym("ext").index, 11u);
  EXPECT_EQ(obj_.header.symbol_count, 13u);
  EXPECT_EQ(sym("ext").entry.sclass, 2);
  EXPECT_EQ(sym("ext").entry.scnum, 0);
  EXPECT_EQ(sym("h").entry.value, 6u);  // .text is 6 bytes, h at .data 0

  // The undefined reference: against ext's own index, the addend in the
  // field.
  const coff_section_data& text = section(".text");
  ASSERT_EQ(text.relocations.size(), 1u);
  EXPECT_EQ(text.relocations[0].address, 2u);
  EXPECT_EQ(text.relocations[0].symbol_index, 11);
  EXPECT_EQ(text.relocations[0].type, 17);
  EXPECT_EQ(section_bytes(".text"), (bytes{0, 0, 0, 0, 0, 4}));
  // Relocations follow the contents of all sections (6 + 2).
  EXPECT_EQ(text.header.relocs_offset, contents_start_3 + 8);
}

TEST_F(coff_writer_test, reference_to_data_label_uses_the_section_symbol) {
  emit({0x4e, 0x71});
  symbol* d = symbol_lookup_or_create("d");
  field(4, d, nullptr, 1, false);
  subseg_set_rest(seg_data, 0);
  emit({7, 7});
  label("d");
  write();

  // .text is 6 bytes, so .data starts at 6 and d is at 8; the field holds
  // d's full address plus the addend.
  EXPECT_EQ(section_bytes(".text"), (bytes{0x4e, 0x71, 0, 0, 0, 9}));
  const coff_section_data& text = section(".text");
  ASSERT_EQ(text.relocations.size(), 1u);
  EXPECT_EQ(text.header.reloc_count, 1u);
  EXPECT_EQ(text.relocations[0].address, 2u);
  // .file 0, d 2, .text 3, .data 5.
  EXPECT_EQ(text.relocations[0].symbol_index, 5);
  EXPECT_EQ(text.relocations[0].type, 17);
  EXPECT_EQ(sym(".text").aux.at(0).section.reloc_count, 1);
}

TEST_F(coff_writer_test, folding_without_relocations) {
  symbol* a = label("a");
  emit({1, 2, 3, 4});
  symbol* b = label("b");
  field(4, b, a, 0, false);             // b - a = 4
  field(2, b, a, 0, true);              // same-section difference: pc-relative dropped
  symbol* later = symbol_lookup_or_create("later");
  field(2, later, nullptr, 0, true);    // pc-relative in this segment
  symbol* five = symbol_define_absolute("five", 5);
  field(1, five, nullptr, 1, false);    // absolute symbol + 1
  field(1, nullptr, five, 10, false);   // 10 - absolute symbol
  label("later");
  emit({0});
  write();

  // a 0, b 4; fields at 4 (4 bytes), 8 (2), 10 (2), 12, 13; later at 14.
  // later - pc(10) = 4.
  EXPECT_EQ(section_bytes(".text"), (bytes{1, 2, 3, 4, 0, 0, 0, 4, 0, 4, 0, 4, 6, 5, 0, 0}));
  EXPECT_TRUE(section(".text").relocations.empty());
  EXPECT_EQ(section(".text").header.relocs_offset, 0u);
}

TEST_F(coff_writer_test, pc_relative_reference_to_absolute_address) {
  emit({0x61, 0x00});
  field(2, symbol_define_absolute("abs", 0x1000), nullptr, 0, true);
  field(4, nullptr, nullptr, 0x2000, true);
  write();

  // Fields at 2 and 4, counted from their own position: 0x1000 - 2 and
  // 0x2000 - 4; relocated against symbol 0, pc-relative 16 and 32 bits.
  EXPECT_EQ(section_bytes(".text"), (bytes{0x61, 0x00, 0x0f, 0xfe, 0x00, 0x00, 0x1f, 0xfc}));
  const coff_section_data& text = section(".text");
  ASSERT_EQ(text.relocations.size(), 2u);
  EXPECT_EQ(text.relocations[0].address, 2u);
  EXPECT_EQ(text.relocations[0].symbol_index, 0);
  EXPECT_EQ(text.relocations[0].type, 19);
  EXPECT_EQ(text.relocations[1].address, 4u);
  EXPECT_EQ(text.relocations[1].symbol_index, 0);
  EXPECT_EQ(text.relocations[1].type, 20);
}

TEST_F(coff_writer_test, subtraction_forms_that_keep_a_relocation) {
  symbol* here = label("here");
  emit({0, 0, 0, 0});
  symbol* ext = symbol_lookup_or_create("ext");
  symbol* neg = symbol_lookup_or_create("neg");
  // ext - here, with here in this segment: pc-relative to ext.
  field(4, ext, here, 0, false);
  // -neg alone: the patcher turns it into a negated 32-bit relocation.
  field(4, nullptr, neg, 3, false);
  // -neg in a 2-byte field: an ordinary 16-bit relocation against neg.
  field(2, nullptr, neg, 0, false);
  write();

  // Field 1 at 4: 0 + pc(4) - here(0) - pc(4) = 0. Field 2 at 8: 3.
  EXPECT_EQ(section_bytes(".text"), (bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0}));
  // .file 0, here 2, sections 3 5 7, ext 9, neg 10.
  const coff_section_data& text = section(".text");
  ASSERT_EQ(text.relocations.size(), 3u);
  EXPECT_EQ(text.relocations[0].symbol_index, 9);
  EXPECT_EQ(text.relocations[0].type, 20);
  EXPECT_EQ(text.relocations[1].address, 8u);
  EXPECT_EQ(text.relocations[1].symbol_index, 10);
  EXPECT_EQ(text.relocations[1].type, 0x45);
  EXPECT_EQ(text.relocations[2].symbol_index, 10);
  EXPECT_EQ(text.relocations[2].type, 16);
}

TEST_F(coff_writer_test, range_errors_keep_the_object) {
  emit({0, 0});
  field(2, nullptr, nullptr, 40000, false);
  field(1, nullptr, nullptr, 300, false);
  field(2, nullptr, nullptr, -40000, false);
  field(2, nullptr, nullptr, 70000, false);
  emit({0});
  subseg_set_rest(seg_data, 0);
  symbol* other = label("other");
  subseg_set_rest(seg_text, 0);
  symbol* mine = label("mine");
  field(4, mine, other, 0, false);
  int errors = errors_so_far();
  std::string err = write_capturing();
  EXPECT_MESSAGE(err, "Signed .word overflow; switch may be too large; 40000 at 0x2");
  EXPECT_MESSAGE(err, "Value of 300 too large for field of 1 bytes at 0x4");
  EXPECT_MESSAGE(err, "Value of 70000 too large for field of 2 bytes at 0x7");
  EXPECT_MESSAGE(err, "Signed .word overflow; switch may be too large; 70000 at 0x7");
  EXPECT_MESSAGE(err, "value out of range");
  EXPECT_MESSAGE(err, "Can't emit reloc {- e1-seg symbol \"other\"} @ file address 10.");
  // -40000 passes the writer's 2-byte range but not the patcher's signed
  // one. Errors: 40000 (1), 300 (2, with the patcher's), -40000 (1), 70000
  // (3), the difference (1).
  EXPECT_EQ(errors_so_far() - errors, 8);
  // The object is complete: the fields hold the low bytes, and the
  // difference keeps mine's address (10) for its relocation.
  EXPECT_EQ(section_bytes(".text"),
            (bytes{0, 0, 0x9c, 0x40, 0x2c, 0x63, 0xc0, 0x11, 0x70, 0, 0, 0, 0, 0x0a}));
  ASSERT_EQ(section(".text").relocations.size(), 1u);
  EXPECT_EQ(section(".text").relocations[0].address, 10u);
}

TEST_F(coff_writer_test, field_range_boundaries) {
  settings.no_signed_overflow_warnings = true;
  // The writer's own check: -256..255 for one byte, -65536..65535 for two.
  const struct {
    int size;
    std::int32_t value;
    bool too_large;
  } rows[] = {{1, 255, false},     {1, 256, true},     {1, -256, false},    {1, -257, true},
              {2, 65535, false},   {2, 65536, true},   {2, -65536, false},  {2, -65537, true},
              {4, 0x7fffffff, false}};
  for (const auto& r : rows) field(r.size, nullptr, nullptr, r.value, false);
  std::string err = write_capturing();
  std::uint32_t at = 0;
  for (const auto& r : rows) {
    char text[100];
    std::snprintf(text, sizeof text, "Value of %ld too large for field of %d bytes at 0x%x",
                  static_cast<long>(r.value), r.size, at);
    EXPECT_EQ(err.find(text) != std::string::npos, r.too_large) << text;
    at += static_cast<std::uint32_t>(r.size);
  }
}

TEST_F(coff_writer_test, signed_word_check_is_off_with_J) {
  settings.no_signed_overflow_warnings = true;
  field(2, nullptr, nullptr, 40000, false);
  int errors = errors_so_far();
  std::string err = write_capturing();
  EXPECT_EQ(err, "");
  EXPECT_EQ(errors_so_far(), errors);
  EXPECT_EQ(section_bytes(".text"), (bytes{0x9c, 0x40}));
}

TEST_F(coff_writer_test, long_names_go_to_the_string_table) {
  make_file_symbol("a_very_long_file_name.c");  // 23 characters
  make_file_symbol("short.c");
  label("abcdefghi");  // 9 characters
  label("abcdefgh");   // 8: inline, no NUL
  write();

  // Walk order: short.c's file symbol (front), then the long one, then the
  // labels: offsets 4 (file name, 24 bytes with NUL) and 28.
  ASSERT_TRUE(obj_.has_string_table);
  EXPECT_EQ(obj_.string_table_size, 4u + 24 + 10);
  EXPECT_EQ(obj_.string_at(4), "a_very_long_file_name.c");
  EXPECT_EQ(obj_.string_at(28), "abcdefghi");
  EXPECT_EQ(obj_.symbols[0].aux.at(0).file.name.text(), "short.c");
  const coff_auxent& long_file = obj_.symbols[1].aux.at(0);
  EXPECT_FALSE(long_file.file.name.is_inline());
  EXPECT_EQ(long_file.file.name.string_offset(), 4u);
  EXPECT_FALSE(sym("abcdefghi").entry.name.is_inline());
  EXPECT_EQ(sym("abcdefghi").entry.name.string_offset(), 28u);
  // The newer file symbol names the index of the one before it in the
  // table (0 here: it is the first entry).
  EXPECT_EQ(obj_.symbols[0].entry.value, 0u);

  // Raw bytes of the 8-character name: exactly the 8 characters.
  const std::size_t at = obj_.header.symbol_table_offset + 18 * sym("abcdefgh").index;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&obj_.image[at]), 8), "abcdefgh");
  // The string table ends the file.
  EXPECT_EQ(obj_.image.size(), obj_.header.symbol_table_offset + 18 * obj_.header.symbol_count + 38);
}

TEST_F(coff_writer_test, alignment_and_subsections_fill_the_contents) {
  emit({1});
  frag_align_to(2, 0x4e);
  emit({2});
  subseg_set_rest(seg_text, 1);
  emit({0xdd});
  subseg_set_rest(seg_text, 0);
  emit({3, 4});
  write();
  // Subsection 0: 01, 3 fill bytes to 4, 02 03 04, padded to 8; then
  // subsection 1: dd padded to 2.
  EXPECT_EQ(section_bytes(".text"), (bytes{1, 0x4e, 0x4e, 0x4e, 2, 3, 4, 0, 0xdd, 0}));
}

TEST_F(coff_writer_test, section_flags_by_name) {
  struct row {
    const char* name;
    std::uint32_t given;
    std::uint32_t expected;
  };
  const row rows[] = {
      {".lit", 0x40, 0x8020}, {".init", 0x1, 0x21},  {".fini", 0, 0x20},
      {".comment", 0x4, 0x204}, {".rodata", 0x40, 0x40},
  };
  for (const row& r : rows) {
    segment seg = section_by_name(r.name, 0);
    section_table_entry(seg).header.flags = r.given;
    emit({1, 2});
  }
  write();
  for (const row& r : rows) {
    EXPECT_EQ(section(r.name).header.flags, r.expected) << r.name;
    EXPECT_NE(section(r.name).header.contents_offset, 0u) << r.name;
  }
  EXPECT_EQ(obj_.header.section_count, 8);
}

TEST_F(coff_writer_test, stab_header_counts_entries_and_strings) {
  segment stab = section_by_name(".stab", 0);
  std::vector<int> entries(6 * 12, 0xaa);
  char* p = frag_append(6 * 12);
  for (int b : entries) *p++ = static_cast<char>(b);
  section_by_name(".stabstr", 0);
  emit({'a', 0, 'b', 'c', 0, 'd', 0});  // 7 bytes, padded to 8
  write();
  ASSERT_EQ(stab, 4u);
  bytes contents = section_bytes(".stab");
  ASSERT_EQ(contents.size(), 72u);
  // Header entry: descriptor (16 bits at 6) = 5 stabs after it; value (32
  // bits at 8) = size of .stabstr.
  EXPECT_EQ(bytes(contents.begin(), contents.begin() + 12),
            (bytes{0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0xaa, 0, 5, 0, 0, 0, 8}));
  EXPECT_EQ(contents[12], 0xaa);
  EXPECT_EQ(section(".stab").header.flags, 0u);
}

TEST_F(coff_writer_test, line_numbers_and_function_pointers) {
  symbol* fn = label("fn");
  fn->coff.sclass = 2;
  fn->coff.type = 0x24;
  fn->coff.numaux = 1;
  fn->coff.obj_flags |= is_function | scope_entry;
  EXPECT_EQ(add_line_entry(fn, 0, 0, &zero_frag), 0);
  EXPECT_EQ(current_line_function(), fn);
  coff_set_function_line_pointer(fn, 0, seg_text);
  emit({0x4e, 0x71});
  EXPECT_EQ(add_line_entry(nullptr, frag_offset_now(), 3, current_frag), 6);
  emit({0x4e, 0x75});
  subseg_set_rest(seg_data, 0);
  emit({1, 2});
  write();

  EXPECT_EQ(obj_.header.flags, 0x200);
  const coff_section_data& text = section(".text");
  ASSERT_EQ(text.line_numbers.size(), 2u);
  EXPECT_EQ(text.header.line_count, 2u);
  // Contents 4 + 2 bytes, no relocations: the line table at 146.
  EXPECT_EQ(text.header.lines_offset, contents_start_3 + 6);
  // The global function keeps its place: .file 0, fn 2.
  EXPECT_EQ(sym("fn").index, 2u);
  EXPECT_EQ(text.line_numbers[0].line_number, 0);
  EXPECT_EQ(text.line_numbers[0].address_or_symbol, 2u);
  EXPECT_EQ(text.line_numbers[1].line_number, 3);
  EXPECT_EQ(text.line_numbers[1].address_or_symbol, 2u);
  EXPECT_EQ(sym("fn").aux.at(0).sym.line_pointer, contents_start_3 + 6);
  EXPECT_EQ(sym(".text").aux.at(0).section.line_count, 2);
  EXPECT_EQ(obj_.header.symbol_table_offset, contents_start_3 + 6 + 12);
}

TEST_F(coff_writer_test, scopes_blocks_and_function_size) {
  symbol* fn = label("fn");
  fn->coff.sclass = 2;
  fn->coff.type = 0x24;
  fn->coff.obj_flags |= is_function | scope_entry;  // no aux entry yet
  emit({0, 0, 0, 0, 0, 0});
  auto scope = [](const char* name, int sclass, std::int32_t value) {
    symbol* s = symbol_make_chained(name, seg_text, value, &zero_frag);
    s->coff.sclass = static_cast<std::uint8_t>(sclass);
    s->coff.numaux = 1;
    s->coff.obj_flags |= scope_entry;
    return s;
  };
  scope(".bb", 100, 0);
  scope(".eb", 100, 4);
  symbol* ef = scope(".ef_end", 255, 6);
  ef->coff.obj_flags |= not_written;
  ef->coff.numaux = 0;
  std::string err = write_capturing();
  EXPECT_EQ(err, "");
  // .file 0, fn 2 (+ the aux it gets), .bb 4, .eb 6, end-of-function not
  // written, .text 8.
  EXPECT_EQ(symbol_names(), (std::vector<std::string>{".file", "fn", ".bb", ".eb", ".text", ".data", ".bss"}));
  const coff_symbol_data& f = sym("fn");
  ASSERT_EQ(f.aux.size(), 1u);
  EXPECT_EQ(f.aux[0].sym.function_size, 6u);
  EXPECT_EQ(f.aux[0].sym.end_index, 8u);
  // The .bb's end index: the entry after the .eb's aux, 6 + 2.
  EXPECT_EQ(sym(".bb").aux.at(0).sym.end_index, 8u);
}

TEST_F(coff_writer_test, mismatched_block_end_warns) {
  symbol* eb = symbol_make_chained(".eb", seg_text, 0, &zero_frag);
  eb->coff.sclass = 100;
  eb->coff.obj_flags |= scope_entry;
  int warnings = warnings_so_far();
  EXPECT_MESSAGE(write_capturing(), "Warning: mismatched .eb");
  EXPECT_EQ(warnings_so_far() - warnings, 1);
}

TEST_F(coff_writer_test, end_of_function_without_function_is_fatal) {
  symbol* ef = symbol_make_chained(".ef_end", seg_text, 0, &zero_frag);
  ef->coff.sclass = 255;
  ef->coff.obj_flags |= scope_entry | not_written;
  EXPECT_EXIT(emit_object_file(), testing::ExitedWithCode(1), "C_EFCN symbol out of scope");
}

TEST_F(coff_writer_test, debug_record_merges_into_the_real_symbol) {
  // A record made by .def/.endef before its label exists: chained, not
  // entered; the label comes later under the same name.
  symbol* rec = symbol_make_chained("x", seg_unknown, 0, &zero_frag);
  rec->coff.sclass = 3;
  rec->coff.type = 4;
  rec->coff.numaux = 1;
  coff_aux_put16(rec, aux_size, 12);
  symbol* tag = symbol_make_chained("tagname", seg_debug, 0, &zero_frag);
  tag->coff.sclass = 10;
  tag->coff.numaux = 1;
  tag->coff.obj_flags |= is_debug | is_tag;
  coff_set_tag_symbol(rec, tag);
  label("y");
  emit({0, 0});
  label("x");
  write();

  // x takes the record's place, before the tag and y.
  EXPECT_EQ(symbol_names(),
            (std::vector<std::string>{".file", "x", "tagname", "y", ".text", ".data", ".bss"}));
  const coff_symbol_data& x = sym("x");
  EXPECT_EQ(x.entry.sclass, 3);
  EXPECT_EQ(x.entry.type, 4);
  EXPECT_EQ(x.entry.value, 2u);
  EXPECT_EQ(x.entry.scnum, 1);
  ASSERT_EQ(x.aux.size(), 1u);
  EXPECT_EQ(x.aux[0].sym.size, 12);
  // The tag index names the tag's entry: .file 0, x 2, tagname 4.
  EXPECT_EQ(x.aux[0].sym.tag_index, 4u);
}

// A .def record and the label of its name become one entry, which stands
// where the first of the two stood; the record leaves the chain. The gaps
// reach past the few symbols the writer reads ahead of its walk, and a local
// label left out of the table stands among the others.
TEST_F(coff_writer_test, debug_record_and_label_merge_at_any_distance) {
  struct merge_case {
    bool record_first;
    int gap;  // labels between the record and the label
  };
  const merge_case cases[] = {{true, 0}, {true, 1}, {true, 40}, {false, 0}, {false, 40}};
  for (const merge_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "record first " << c.record_first << ", gap " << c.gap);
    TearDown();
    SetUp();
    symbol* rec = nullptr;
    auto make_record = [&] {
      rec = symbol_make_chained("x", seg_unknown, 0, &zero_frag);
      rec->coff.sclass = 3;
      rec->coff.type = 4;
    };
    if (c.record_first) make_record(); else label("x");
    std::vector<std::string> expected{".file", "x"};
    symbol* local = nullptr;
    for (int k = 0; k < c.gap; ++k) {
      emit({0, 0});
      if (k == c.gap / 2) local = label(".Lskip");
      expected.push_back("f" + std::to_string(k));
      label(expected.back().c_str());
    }
    emit({0, 0});
    if (c.record_first) label("x"); else make_record();
    emit({0, 0});
    write();

    for (const char* s : {".text", ".data", ".bss"}) expected.emplace_back(s);
    EXPECT_EQ(symbol_names(), expected);
    const coff_symbol_data& x = sym("x");
    EXPECT_EQ(x.entry.sclass, 3);
    EXPECT_EQ(x.entry.type, 4);
    // Two bytes per gap label before it when it comes second.
    EXPECT_EQ(x.entry.value, c.record_first ? 2u * static_cast<unsigned>(c.gap) + 2 : 0u);
    // What left the chain is unlinked.
    EXPECT_EQ(rec->next, nullptr);
    EXPECT_EQ(rec->prev, nullptr);
    if (local) {
      EXPECT_EQ(local->next, nullptr);
      EXPECT_EQ(local->prev, nullptr);
    }
  }
}

TEST_F(coff_writer_test, global_in_mri_common_section_is_dropped) {
  symbol* common = symbol_lookup_or_create("blk");
  symbol* g = symbol_make_chained("glob_in_common", seg_unknown, 0, &zero_frag);
  g->value.op = expr_kind::symbol;
  g->value.add_symbol = common;
  g->mri_common = true;
  g->coff.sclass = 2;
  std::string err = write_capturing();
  EXPECT_MESSAGE(err, "glob_in_common: global symbols not supported in common sections");
  for (const std::string& name : symbol_names()) EXPECT_NE(name, "glob_in_common");
}

TEST_F(coff_writer_test, machine_dependent_frag_without_converter_is_an_internal_error) {
  static const relax_entry table[32] = {};
  relax_target rt;
  rt.table = table;
  rt.table_size = 32;
  rt.estimate_size_before_relax = [](frag*, segment) { return std::int32_t{0}; };
  relax_set_target(rt);
  emit({0x60, 0x00});
  frag_close_variable(frag_machine_dependent, 4, 0, 4, nullptr, 0, current_frag->bytes());
  EXPECT_EXIT(emit_object_file(), testing::ExitedWithCode(1), "Internal error");
}

TEST_F(coff_writer_test, machine_dependent_frag_is_converted_by_the_target) {
  static const relax_entry table[32] = {};
  relax_target rt;
  rt.table = table;
  rt.table_size = 32;
  // The estimate settles the variable part as 2 bytes.
  rt.estimate_size_before_relax = [](frag*, segment) { return std::int32_t{2}; };
  relax_set_target(rt);
  coff_writer_set_frag_converter([](frag* f, segment) {
    f->bytes()[f->fixed_size] = 0x12;
    f->bytes()[f->fixed_size + 1] = 0x34;
    f->fixed_size += 2;
  });
  emit({0x60, 0x00});
  frag_close_variable(frag_machine_dependent, 2, 0, 5, nullptr, 0, current_frag->bytes());
  emit({0x4e, 0x75});
  write();
  EXPECT_EQ(section_bytes(".text"), (bytes{0x60, 0x00, 0x12, 0x34, 0x4e, 0x75}));
}

TEST_F(coff_writer_test, output_that_cannot_be_created_is_fatal) {
  settings.output_file_name = testing::TempDir() + "no_such_dir/x.o";
  EXPECT_EXIT(emit_object_file(), testing::ExitedWithCode(1), "FATAL: Can't create .*no_such_dir/x.o: ");
}

TEST_F(coff_writer_test, data_in_text_symbols_get_section_1) {
  settings.data_in_text = true;
  subseg_set_rest(seg_data, 0);
  label("dsym");
  emit({1, 2});
  write();
  EXPECT_EQ(sym("dsym").entry.scnum, 1);
  EXPECT_EQ(sym("dsym").entry.sclass, 6);
}

// Section table and the object part of symbols.

TEST_F(coff_writer_test, section_slots) {
  segment a = coff_section_slot(".verylongname");
  EXPECT_EQ(a, 4u);
  EXPECT_EQ(section_name_of(a), ".verylon");
  EXPECT_EQ(coff_section_slot(".verylonXYZ"), a);  // same first 8 characters
  EXPECT_EQ(coff_section_slot(".verylo"), 5u);     // shorter: another name
  EXPECT_EQ(coff_section_find(".data"), 2);
  EXPECT_EQ(coff_section_find(".nothere"), -1);
  for (unsigned s = 6; s <= 9; ++s) EXPECT_EQ(coff_section_slot(("s" + std::to_string(s)).c_str()), s);
  subseg_set_rest(seg_data, 0);
  testing::internal::CaptureStderr();
  int errors = errors_so_far();
  EXPECT_EQ(coff_section_slot(".tenth"), seg_data);
  EXPECT_MESSAGE(testing::internal::GetCapturedStderr(), "Too many new sections; can't add \".tenth\"");
  EXPECT_EQ(errors_so_far() - errors, 1);
}

TEST_F(coff_writer_test, symbol_creation_hook) {
  struct row {
    const char* name;
    segment seg;
    bool keep_locals;
    std::uint32_t flags;
  };
  const row rows[] = {
      {"plain", seg_text, false, 0},
      {"ninechars", seg_text, false, long_name},
      {".Llocal", seg_text, false, not_written},
      {".Llocal", seg_text, true, 0},
      {"..dots", seg_text, false, not_written},
      {"L1\001" "2", seg_text, true, not_written},
      {"%d0", seg_register, false, not_written},
  };
  for (const row& r : rows) {
    settings.keep_locals = r.keep_locals;
    symbol* s = symbol_make_detached(r.name, r.seg, 0, &zero_frag);
    s->coff.obj_flags = 0xffffffff;
    s->coff.sclass = 9;
    s->coff.numaux = 1;
    s->coff.aux[5] = 1;
    coff_symbol_created(s);
    EXPECT_EQ(s->coff.obj_flags, r.flags) << r.name;
    EXPECT_EQ(s->coff.sclass, 0);
    EXPECT_EQ(s->coff.numaux, 0);
    EXPECT_EQ(s->coff.aux[5], 0);
  }
}

// The target's field operations.

TEST(m68k_fixups, field_patcher_stores_and_checks) {
  struct row {
    int size;
    bool pcrel;
    std::int32_t value;
    std::vector<unsigned char> stored;
    const char* message;  // null: none
  };
  const row rows[] = {
      {1, false, 255, {0xff}, nullptr},
      {1, false, -128, {0x80}, nullptr},
      {1, false, 256, {0x00}, "value out of range"},
      {1, false, -129, {0x7f}, "value out of range"},
      {1, true, 127, {0x7f}, nullptr},
      {1, true, 128, {0x80}, "value out of range"},
      {1, true, 0, {0x00}, "invalid byte branch offset"},
      {1, true, -1, {0xff}, "invalid byte branch offset"},
      {2, false, 65535, {0xff, 0xff}, nullptr},
      {2, true, 32768, {0x80, 0x00}, "value out of range"},
      {2, true, -32768, {0x80, 0x00}, nullptr},
      {4, false, 0x12345678, {0x12, 0x34, 0x56, 0x78}, nullptr},
      {4, true, -2, {0xff, 0xff, 0xff, 0xfe}, nullptr},
  };
  frag_start();
  alignas(frag) unsigned char storage[sizeof(frag) + 8] = {};
  frag* f = new (storage) frag;
  for (const row& r : rows) {
    fixup fx;
    fx.frag = f;
    fx.where = 2;
    fx.fx_size = static_cast<unsigned char>(r.size);
    fx.pcrel = r.pcrel;
    std::memset(f->bytes(), 0xee, 8);
    testing::internal::CaptureStderr();
    m68k_apply_fix(&fx, r.value);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(bytes(f->bytes() + 2, f->bytes() + 2 + r.size), r.stored) << r.value;
    EXPECT_EQ(static_cast<unsigned char>(f->bytes()[1]), 0xee);
    if (r.message)
      EXPECT_MESSAGE(err, r.message);
    else
      EXPECT_EQ(err, "") << r.size << " " << r.value;
  }
}

TEST(m68k_fixups, byte_branch_to_undefined_symbol_is_left_to_the_linker) {
  symbol_begin();
  alignas(frag) unsigned char storage[sizeof(frag) + 4] = {};
  frag* f = new (storage) frag;
  symbol* undefined = symbol_make_detached("far", seg_unknown, 0, &zero_frag);
  symbol* defined = symbol_make_detached("near", seg_text, 0, f);
  fixup fx;
  fx.frag = f;
  fx.fx_size = 1;
  fx.pcrel = 1;
  fx.add_symbol = undefined;
  testing::internal::CaptureStderr();
  m68k_apply_fix(&fx, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  fx.add_symbol = defined;
  testing::internal::CaptureStderr();
  m68k_apply_fix(&fx, -1);
  EXPECT_MESSAGE(testing::internal::GetCapturedStderr(), "invalid byte branch offset");
}

TEST(m68k_fixups, subtract_only_fixup_becomes_negated) {
  symbol_begin();
  alignas(frag) unsigned char storage[sizeof(frag) + 4] = {};
  frag* f = new (storage) frag;
  symbol* s = symbol_make_detached("s", seg_unknown, 0, &zero_frag);
  fixup fx;
  fx.frag = f;
  fx.fx_size = 4;
  fx.sub_symbol = s;
  m68k_apply_fix(&fx, 0);
  EXPECT_EQ(fx.add_symbol, s);
  EXPECT_EQ(fx.sub_symbol, nullptr);
  EXPECT_EQ(fx.tcbit, 1u);
  EXPECT_EQ(m68k_reloc_type(&fx), 0x45);
  fx.fx_size = 2;  // only a 4-byte field has the negated type
  EXPECT_EQ(m68k_reloc_type(&fx), 16);
}

TEST(m68k_fixups, pc_relative_base_and_relocation_types) {
  frag f;
  f.address = 0x100;
  fixup fx;
  fx.frag = &f;
  fx.where = 2;
  EXPECT_EQ(m68k_pcrel_from(&fx), 0x102);
  fx.pcrel_adjust = 64;  // a byte branch: counted from the byte after it
  EXPECT_EQ(m68k_pcrel_from(&fx), 0x103);
  fx.pcrel_adjust = 2;  // full-format extension word, 2 bytes before
  EXPECT_EQ(m68k_pcrel_from(&fx), 0x100);

  const struct {
    int size;
    bool pcrel;
    std::uint16_t type;
  } rows[] = {{1, false, 15}, {2, false, 16}, {4, false, 17}, {1, true, 18}, {2, true, 19}, {4, true, 20}};
  for (const auto& r : rows) {
    fixup g;
    g.fx_size = static_cast<unsigned char>(r.size);
    g.pcrel = r.pcrel;
    EXPECT_EQ(m68k_reloc_type(&g), r.type) << r.size << r.pcrel;
  }
}

TEST(m68k_fixups, coff_size_of_machine_dependent_frags) {
  frag f;
  const struct {
    unsigned state;
    std::int32_t size;
  } rows[] = {{4, 1}, {5, 2}, {6, 4}, {16, 1}, {22, 4}, {29, 2}};
  for (const auto& r : rows) {
    f.subkind = static_cast<unsigned char>(r.state);
    EXPECT_EQ(tc_coff_sizemachdep(&f), r.size) << r.state;
  }
  f.subkind = 7;  // undecided
  EXPECT_EXIT(tc_coff_sizemachdep(&f), testing::ExitedWithCode(1),
              "Internal error, aborting at targ-cpu line [0-9]+ in tc_coff_sizemachdep");
}

}  // namespace
