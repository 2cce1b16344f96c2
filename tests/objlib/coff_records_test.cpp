// COFF record encoders and decoders: every record's bytes against its
// on-disk layout, written out here byte by byte.
#include "objlib/coff_records.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "objlib/dax.h"
#include "test_support.h"

using namespace test_support;

namespace {

// A handle that is never opened: the encoders need only its target and name.
struct record_handle {
  dax_handle handle;
  // The lookup fills the handle in for the target. The file name matters to the overflow messages,
  // which begin with "x.o: ".
  record_handle() {
    dax_lookup_target("coff-m68k", &handle);
    handle.file_name = "x.o";
  }
};

// Runs an encoder into a buffer pre-filled with 0xaa and returns the bytes.
template <typename F>
bytes encode(unsigned size, F&& encoder, unsigned expected_result) {
  // The filler makes a skipped byte visible: padding the encoder forgets to clear stays 0xaa and
  // differs from the expected zero.
  bytes out(size, 0xaa);
  // The result is the number of bytes written, or 0 when the encoder reports a failure. The check
  // does not stop the test, so the bytes can still be compared after a mismatch.
  EXPECT_EQ(encoder(out.data()), expected_result);
  return out;
}

// Compares function addresses, so the target's table must hold exactly these functions, not merely
// ones that behave alike. The sizes are those of the records on disk, which callers cannot get
// from sizeof on the in-memory structures.
TEST(coff_records, table_of_the_target) {
  const dax_coff_records& t = *dax_lookup_target("coff-m68k", nullptr)->coff_records;
  EXPECT_EQ(&t, &dax_coff_m68k_records);
  EXPECT_EQ(t.swap_aux_in, &dax_coff_swap_auxent_in);
  EXPECT_EQ(t.swap_sym_in, &dax_coff_swap_syment_in);
  EXPECT_EQ(t.swap_lineno_in, &dax_coff_swap_lineno_in);
  EXPECT_EQ(t.swap_aux_out, &dax_coff_swap_auxent_out);
  EXPECT_EQ(t.swap_sym_out, &dax_coff_swap_syment_out);
  EXPECT_EQ(t.swap_lineno_out, &dax_coff_swap_lineno_out);
  EXPECT_EQ(t.swap_reloc_out, &dax_coff_swap_reloc_out);
  EXPECT_EQ(t.swap_filehdr_out, &dax_coff_swap_filehdr_out);
  EXPECT_EQ(t.swap_aouthdr_out, &dax_coff_swap_aouthdr_out);
  EXPECT_EQ(t.swap_scnhdr_out, &dax_coff_swap_scnhdr_out);
  EXPECT_EQ(t.filehdr_size, 20u);
  EXPECT_EQ(t.aouthdr_size, 28u);
  EXPECT_EQ(t.scnhdr_size, 40u);
  EXPECT_EQ(t.syment_size, 18u);
  EXPECT_EQ(t.auxent_size, 18u);
  EXPECT_EQ(t.reloc_size, 10u);
  EXPECT_EQ(t.lineno_size, 6u);
}

TEST(coff_records, file_header) {
  record_handle h;
  coff_filehdr in;
  in.magic = 0x150;
  in.section_count = 3;
  in.time_stamp = 0x5f5e1000;
  in.symbol_table_offset = 0x1d8;
  in.symbol_count = 8;
  in.optional_header_size = 0;
  in.flags = 0x204;
  bytes out = encode(20, [&](unsigned char* o) { return dax_coff_swap_filehdr_out(&h.handle, in, o); }, 20);
  // Fields are big-endian and packed without gaps: 0x1d8 becomes 00 00 01 d8 at offset 8.
  EXPECT_EQ(out, (bytes{0x01, 0x50, 0x00, 0x03, 0x5f, 0x5e, 0x10, 0x00, 0x00, 0x00,
                        0x01, 0xd8, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x02, 0x04}));
  coff_filehdr back;
  EXPECT_EQ(dax_coff_swap_filehdr_in(&h.handle, out.data(), back), 20u);
  EXPECT_EQ(back.magic, in.magic);
  EXPECT_EQ(back.section_count, in.section_count);
  EXPECT_EQ(back.time_stamp, in.time_stamp);
  EXPECT_EQ(back.symbol_table_offset, in.symbol_table_offset);
  EXPECT_EQ(back.symbol_count, in.symbol_count);
  EXPECT_EQ(back.optional_header_size, in.optional_header_size);
  EXPECT_EQ(back.flags, in.flags);
}

TEST(coff_records, optional_header) {
  record_handle h;
  // Two 16-bit fields followed by six 32-bit ones, 2 * 2 + 6 * 4 = 28 bytes, in the order in which
  // they are written.
  coff_aouthdr in{0x010b, 1, 0x100, 0x20, 0x10, 0x8000, 0x8000, 0x8100};
  bytes out = encode(28, [&](unsigned char* o) { return dax_coff_swap_aouthdr_out(&h.handle, in, o); }, 28);
  EXPECT_EQ(out, packer{}
                     .u16(0x010b).u16(1).u32(0x100).u32(0x20).u32(0x10).u32(0x8000).u32(0x8000)
                     .u32(0x8100).out);
  coff_aouthdr back;
  dax_coff_swap_aouthdr_in(&h.handle, out.data(), back);
  EXPECT_EQ(back.entry, 0x8000u);
  EXPECT_EQ(back.data_start, 0x8100u);
}

// Sample header shared by the layout test and the overflow test, which replaces its two counts.
coff_scnhdr data_section() {
  coff_scnhdr in;
  // Copies the five characters without a NUL; the three bytes after them are expected to be zero
  // in the output.
  std::memcpy(in.name.data(), ".data", 5);
  in.physical_address = 0x104;
  in.virtual_address = 0x108;  // distinct, to see each field land in its place
  in.size = 0x20;
  in.contents_offset = 0x8c;
  in.relocs_offset = 0x1a0;
  in.lines_offset = 0;
  in.reloc_count = 2;
  // Two nonzero bytes, and different from the relocation count, so that swapping the neighbouring
  // counts would show.
  in.line_count = 0x101;
  in.flags = 0x40;
  in.alignment = 0x77;  // never written
  return in;
}

TEST(coff_records, section_header) {
  record_handle h;
  coff_scnhdr in = data_section();
  bytes out = encode(40, [&](unsigned char* o) { return dax_coff_swap_scnhdr_out(&h.handle, in, o); }, 40);
  EXPECT_EQ(out, (bytes{0x2e, 0x64, 0x61, 0x74, 0x61, 0x00, 0x00, 0x00,  // ".data"
                        0x00, 0x00, 0x01, 0x04, 0x00, 0x00, 0x01, 0x08,  // addresses
                        0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x8c,  // size, contents
                        0x00, 0x00, 0x01, 0xa0, 0x00, 0x00, 0x00, 0x00,  // relocs, lines
                        0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x40}));

  std::memcpy(in.name.data(), ".comment", 8);  // exactly 8: no NUL
  out = encode(40, [&](unsigned char* o) { return dax_coff_swap_scnhdr_out(&h.handle, in, o); }, 40);
  EXPECT_EQ(bytes(out.begin(), out.begin() + 8),
            (bytes{0x2e, 0x63, 0x6f, 0x6d, 0x6d, 0x65, 0x6e, 0x74}));

  coff_scnhdr back;
  // Decodes the second encoding, so the name that comes back is the full eight characters without
  // a terminator.
  EXPECT_EQ(dax_coff_swap_scnhdr_in(&h.handle, out.data(), back), 40u);
  EXPECT_EQ(back.name, in.name);
  EXPECT_EQ(back.physical_address, 0x104u);
  EXPECT_EQ(back.virtual_address, 0x108u);
  EXPECT_EQ(back.reloc_count, 2u);
  EXPECT_EQ(back.line_count, 0x101u);
  EXPECT_EQ(back.flags, 0x40u);
}

// The counts have 32 bits in memory but 16 in the file. A count above 0xffff is reported, stored
// as 0xffff and makes the encoder return 0; 65535 itself still fits and passes without a message.
TEST(coff_records, section_header_count_overflow) {
  struct row {
    std::uint32_t lines, relocs;
    std::vector<std::string> messages;
    unsigned line_field, reloc_field;
  };
  // For example, 70000 is 0x11170, so the line field becomes 0xffff while the relocation count 3
  // in the same header is kept.
  const row rows[] = {
      {65535, 65535, {}, 0xffff, 0xffff},
      {0, 65536, {"x.o: reloc overflow: 0x10000 > 0xffff"}, 0, 0xffff},
      {70000, 3, {"x.o: line number overflow: 0x11170 > 0xffff"}, 0xffff, 3},
      // Both are checked, line numbers first.
      {0x10000, 0xfffffff0,
       {"x.o: line number overflow: 0x10000 > 0xffff", "x.o: reloc overflow: 0xfffffff0 > 0xffff"},
       0xffff, 0xffff},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.relocs);
    record_handle h;
    coff_scnhdr in = data_section();
    in.line_count = r.lines;
    in.reloc_count = r.relocs;
    // Collects the messages the library reports while it is in scope, in order, so that they can
    // be compared as a list.
    handler_capture capture;
    // Clears what an earlier row left behind; otherwise the row that succeeds could not expect
    // dax_error_none.
    dax_set_error(dax_error_none);
    bool fails = !r.messages.empty();
    bytes out = encode(40, [&](unsigned char* o) { return dax_coff_swap_scnhdr_out(&h.handle, in, o); },
                       fails ? 0 : 40);
    EXPECT_EQ(capture.messages(), r.messages);
    EXPECT_EQ(dax_last_error(), fails ? dax_error_file_truncated : dax_error_none);
    // Puts the big-endian field together again: bytes 32 and 33 hold the relocation count, 34 and
    // 35 the line count, the reverse of the order in which they are checked.
    EXPECT_EQ(out[32] << 8 | out[33], static_cast<int>(r.reloc_field));
    EXPECT_EQ(out[34] << 8 | out[35], static_cast<int>(r.line_field));
    // The rest of the header is still produced.
    EXPECT_EQ(bytes(out.begin() + 36, out.end()), (bytes{0, 0, 0, 0x40}));
  }
}

TEST(coff_records, relocation_entry) {
  record_handle h;
  struct row {
    coff_reloc in;
    bytes expected;
  };
  // The symbol index is signed: -1 is written as ff ff ff ff and must come back as -1. The type
  // takes the last two bytes.
  const row rows[] = {
      {{0x102, 5, 17}, {0x00, 0x00, 0x01, 0x02, 0x00, 0x00, 0x00, 0x05, 0x00, 0x11}},
      {{0x10, -1, 0x45}, {0x00, 0x00, 0x00, 0x10, 0xff, 0xff, 0xff, 0xff, 0x00, 0x45}},
  };
  for (const row& r : rows) {
    bytes out = encode(10, [&](unsigned char* o) { return dax_coff_swap_reloc_out(&h.handle, r.in, o); }, 10);
    EXPECT_EQ(out, r.expected);
    coff_reloc back;
    EXPECT_EQ(dax_coff_swap_reloc_in(&h.handle, out.data(), back), 10u);
    EXPECT_EQ(back.address, r.in.address);
    EXPECT_EQ(back.symbol_index, r.in.symbol_index);
    EXPECT_EQ(back.type, r.in.type);
  }
}

// The first field has two meanings, told apart by the second: with line number 0 it is a symbol
// index, otherwise an address. The encoder writes both the same way.
TEST(coff_records, line_number_entry) {
  record_handle h;
  struct row {
    coff_lineno in;
    bytes expected;
  };
  const row rows[] = {
      {{0x1234, 7}, {0x00, 0x00, 0x12, 0x34, 0x00, 0x07}},
      {{3, 0}, {0x00, 0x00, 0x00, 0x03, 0x00, 0x00}},  // names function symbol 3
  };
  for (const row& r : rows) {
    bytes out = encode(6, [&](unsigned char* o) { return dax_coff_swap_lineno_out(&h.handle, r.in, o); }, 6);
    EXPECT_EQ(out, r.expected);
    coff_lineno back;
    EXPECT_EQ(dax_coff_swap_lineno_in(&h.handle, out.data(), back), 6u);
    EXPECT_EQ(back.address_or_symbol, r.in.address_or_symbol);
    EXPECT_EQ(back.line_number, r.in.line_number);
  }
}

TEST(coff_records, symbol_entry) {
  record_handle h;
  struct row {
    const char* name;  // null: long name at string offset 4
    std::uint32_t value;
    std::int16_t scnum;
    std::uint16_t type;
    std::uint8_t sclass, numaux;
    bytes expected;
  };
  // The rows cover both forms of the name and the signed section number, where -1 becomes ff ff
  // and -2 becomes ff fe. In the long form the first four bytes are zero and the next four hold
  // the string offset.
  const row rows[] = {
      // Exactly eight characters: inline, no NUL.
      {"abcdefgh", 0x10, 1, 0, 2, 0,
       {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x00, 0x00, 0x00, 0x10, 0x00, 0x01,
        0x00, 0x00, 0x02, 0x00}},
      {"abc", 0x12345678, -1, 0x04, 3, 0,
       {0x61, 0x62, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0xff, 0xff,
        0x00, 0x04, 0x03, 0x00}},
      {nullptr, 0xfffffffe, -2, 0x24, 103, 1,
       {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xff, 0xff, 0xff, 0xfe, 0xff, 0xfe,
        0x00, 0x24, 0x67, 0x01}},
  };
  for (const row& r : rows) {
    coff_syment in;
    if (r.name)
      in.name.set_inline(r.name);
    else
      in.name.set_string_offset(4);
    in.value = r.value;
    in.scnum = r.scnum;
    // A value that appears in no expected row, so it would be noticed if the encoder wrote it out.
    in.flags = 0xbeef;  // in memory only
    in.type = r.type;
    in.sclass = r.sclass;
    in.numaux = r.numaux;
    bytes out = encode(18, [&](unsigned char* o) { return dax_coff_swap_syment_out(&h.handle, in, o); }, 18);
    EXPECT_EQ(out, r.expected);
    coff_syment back;
    EXPECT_EQ(dax_coff_swap_syment_in(&h.handle, out.data(), back), 18u);
    // The decoder has to tell the two forms apart from the eight bytes alone, so this is checked
    // before the matching accessor is used.
    EXPECT_EQ(back.name.is_inline(), r.name != nullptr);
    if (r.name)
      EXPECT_EQ(back.name.text(), r.name);
    else
      EXPECT_EQ(back.name.string_offset(), 4u);
    EXPECT_EQ(back.value, r.value);
    EXPECT_EQ(back.scnum, r.scnum);
    EXPECT_EQ(back.type, r.type);
    EXPECT_EQ(back.sclass, r.sclass);
    EXPECT_EQ(back.numaux, r.numaux);
  }
}

// An auxiliary entry does not say which layout it has; the type and storage class of its symbol
// decide. Each row gives such a pair and the 18 bytes that must result.
TEST(coff_records, auxiliary_entry_layouts) {
  record_handle h;
  struct row {
    const char* what;
    // Bits 4 and 5 hold the first derivation, and the value 2 there means a function. 0x64 has 2
    // in that place and is one; 0x94 has 1 there and 2 only in the next pair, so it is not.
    unsigned type;
    int sclass;
    // Sets up the in-memory entry, including values in groups that the chosen layout must leave
    // out.
    std::function<void(coff_auxent&)> fill;
    bytes expected;
  };
  auto every_group = [](coff_auxent& a) {
    // Values in all groups: only the chosen layout's fields may appear.
    a.file.name.set_inline("zzzzzzzzzzzzzz");
    // Stands out if it leaks into another layout; rows that expect the section layout replace it
    // afterwards.
    a.section = {0x99999999, 0x9999, 0x9999};
    a.sym.tag_index = 0x11;
    a.sym.function_size = 0x1234;
    a.sym.line_number = 0x0a;
    a.sym.size = 4;
    a.sym.line_pointer = 0x1f4;
    a.sym.end_index = 0x0c;
    a.sym.dimensions = {1, 2, 3, 4};
    a.sym.tv_index = 5;
  };
  // The function size takes the four bytes that the other two sym layouts split between line
  // number and size. All three begin with the tag index and end with the 16-bit tv_index.
  const bytes function_layout = packer{}.u32(0x11).u32(0x1234).u32(0x1f4).u32(0x0c).u16(5).out;
  const bytes dimension_layout =
      packer{}.u32(0x11).u16(0x0a).u16(4).u16(1).u16(2).u16(3).u16(4).u16(5).out;
  // Shares its first eight bytes with the dimension layout, but has the line pointer and end index
  // where that one has four dimensions.
  const bytes scope_layout = packer{}.u32(0x11).u16(0x0a).u16(4).u32(0x1f4).u32(0x0c).u16(5).out;
  // The class alone selects the file layout for 103 and the scope layout for 100, 10, 12 and 15.
  // Classes 3, 106 and 113 use the section layout only with type 0: class 3 with type 0x20 is a
  // function, and class 106 with type 4 gets dimensions.
  const row rows[] = {
      {"file name of 14 characters, inline", 0, 103,
       [](coff_auxent& a) {
         // A stray value in a group that the file layout must not write.
         a.section.length = 0x99;
         a.file.name.set_inline("fourteen_chars");
       },
       packer{}.name("fourteen_chars", 14).zeros(4).out},
      {"file name in the string table", 0, 103,
       [](coff_auxent& a) {
         a.sym.tag_index = 0x99;
         a.file.name.set_string_offset(0x1c);
       },
       packer{}.u32(0).u32(0x1c).zeros(10).out},
      {"static section symbol", 0, 3,
       [&](coff_auxent& a) {
         // Called first, because it also sets the section group, which the next line then gives
         // its expected values.
         every_group(a);
         a.section = {0x44, 2, 3};
       },
       packer{}.u32(0x44).u16(2).u16(3).zeros(10).out},
      {"hidden, type 0", 0, 106, [&](coff_auxent& a) { every_group(a); a.section = {1, 2, 3}; },
       packer{}.u32(1).u16(2).u16(3).zeros(10).out},
      {"leaf static, type 0", 0, 113, [&](coff_auxent& a) { every_group(a); a.section = {1, 2, 3}; },
       packer{}.u32(1).u16(2).u16(3).zeros(10).out},
      {"static function", 0x20, 3, every_group, function_layout},
      {"external function returning int", 0x24, 2, every_group, function_layout},
      {"function in the first derived slot only", 0x64, 2, every_group, function_layout},
      {"external int", 0x04, 2, every_group, dimension_layout},
      {"hidden int", 0x04, 106, every_group, dimension_layout},
      {"function two derivations up is no function", 0x94, 2, every_group, dimension_layout},
      {"block", 0, 100, every_group, scope_layout},
      {"structure tag", 8, 10, every_group, scope_layout},
      {"union tag", 9, 12, every_group, scope_layout},
      {"enumeration tag", 10, 15, every_group, scope_layout},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    coff_auxent in;
    r.fill(in);
    bytes out = encode(18, [&](unsigned char* o) {
      return dax_coff_swap_auxent_out(&h.handle, in, r.type, r.sclass, 7, 1, o);
    }, 18);
    EXPECT_EQ(out, r.expected);
    // Decoding and encoding again gives the same bytes.
    coff_auxent back;
    // Decoding needs the same type and class as encoding, or the bytes would be read under another
    // layout.
    EXPECT_EQ(dax_coff_swap_auxent_in(&h.handle, out.data(), r.type, r.sclass, 7, 1, back), 18u);
    // The last two numbers change from 7 and 1 to 0 and 0, yet the bytes must stay the same.
    bytes again = encode(18, [&](unsigned char* o) {
      return dax_coff_swap_auxent_out(&h.handle, back, r.type, r.sclass, 0, 0, o);
    }, 18);
    // Bytes are compared rather than structures, because values in the groups left out are lost in
    // the first encoding.
    EXPECT_EQ(again, out);
  }
}

TEST(coff_records, name_fields) {
  coff_symbol_name n;
  // Ten characters go into an area of eight, so "ij" is dropped and no NUL is stored.
  n.set_inline("abcdefghij");  // cut to the area
  EXPECT_EQ(n.text(), "abcdefgh");
  EXPECT_TRUE(n.is_inline());
  // Replaces the inline name: the same field now reads as an offset, and is_inline() turns false.
  n.set_string_offset(0x01020304);
  EXPECT_FALSE(n.is_inline());
  EXPECT_EQ(n.string_offset(), 0x01020304u);
  coff_file_name f;
  f.set_inline("a.s");
  EXPECT_EQ(f.text(), "a.s");
  // A name shorter than its area is followed by a zero byte, which is where text() has to stop.
  EXPECT_EQ(f.bytes[3], 0);
}

// Unknown types give a null pointer, so callers must check before printing the name.
TEST(coff_records, relocation_type_names) {
  struct row {
    unsigned type;
    const char* name;
  };
  // 0x10045 has the low 16 bits of 69, the type named "-32". It must still be unknown, so the
  // whole value has to be compared and not a truncated one. 21 is just past the run from 15 to 20.
  const row rows[] = {{15, "8"},     {16, "16"},     {17, "32"},  {18, "DISP8"},
                      {19, "DISP16"}, {20, "DISP32"}, {69, "-32"}, {21, nullptr},
                      {0, nullptr},   {0x10045, nullptr}};
  for (const row& r : rows) {
    const char* got = coff_reloc_type_name(r.type);
    if (r.name)
      EXPECT_STREQ(got, r.name) << r.type;
    else
      EXPECT_EQ(got, nullptr) << r.type;
  }
}

}  // namespace
