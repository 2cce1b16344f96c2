// The disassembly listing: labels, line numbers, relocations named in their
// fields or noted, branch targets named or described. The words are worked
// out from the manuals' instruction formats (jsr abs.l 4eb9, move.w abs.w,d0
// 3038, bra.w 6000, rts 4e75).
#include "tools/ozdump/disasm_listing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints images built by hand, without reading a file, and compares the complete listing with the
// expected text, including tabs and column padding. The helper lets print_disassembly write to a
// stream in memory and returns what was written as a string. Each test fills a code_image and a
// disasm_config and passes both to it.
std::string listing_of(const code_image& image, const disasm_config& config) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  EXPECT_NE(out, nullptr);
  if (!out) return {};
  print_disassembly(out, image, config);
  // The stream sets text and size reliably only on a flush or close, so this must come before they
  // are read.
  std::fclose(out);
  std::string result(text, size);
  std::free(text);
  return result;
}

TEST(disasm_listing, labels_lines_relocations_and_targets) {
  code_image image;
  image.format = "coff";
  code_section s;
  s.name = ".text";
  s.address = 0x100;
  s.bytes = {0x4e, 0xb9, 0x00, 0x00, 0x00, 0x04,  // jsr ext+4
             0x30, 0x38, 0xff, 0xfe,              // move.w w16-2:w,d0
             0x60, 0x00, 0xff, 0xf4,              // bra.w 0x100
             0x60, 0x00, 0xff, 0xf6,              // bra.w 0x106
             0x4e, 0x75};
  // mid lies inside the instruction at 0x106, so it is printed as an address note after it, not as
  // a label. end is one past the last byte (0x100 + 20) and still gets its label.
  s.symbols = {{0x100, "start"}, {0x107, "mid"}, {0x114, "end"}};
  // The addresses are those of the fields, not of the instructions. The field's own content is the
  // addend: 4 gives ext+4, and 0xfffe, read as -2, gives w16-2.
  s.relocations = {{0x102, 4, "32", "ext", true, 0}, {0x108, 2, "16", "w16", true, 0}};
  s.lines = {{0x10a, 7}};
  image.sections.push_back(s);
  disasm_config config;
  config.processors = 0x004;
  EXPECT_EQ(listing_of(image, config),
            "| section .text, address 0x00000100, 20 bytes\n"
            "\t.text\n"
            "start:\n"
            "/* 00000100  4eb9 0000 0004           */\tjsr\text+4\t| reloc 32 ext at 0x00000102\n"
            "/* 00000106  3038 fffe                */\tmove.w\tw16-2:w,%d0\t| reloc 16 w16 at 0x00000108\n"
            "| mid = 0x00000107\n"
            "| line 7\n"
            "/* 0000010a  6000 fff4                */\tbra.w\tstart\n"
            "/* 0000010e  6000 fff6                */\tbra.w\t0x106\t| start+0x6\n"
            "/* 00000112  4e75                     */\trts\n"
            "end:\n");
}

TEST(disasm_listing, start_address_and_sections_without_directives) {
  code_image image;
  image.format = "srec";
  image.entry = 0x400;
  code_section a;
  a.name = "data at 0x00000400";
  a.address = 0x400;
  a.bytes = {0x4e, 0x71};
  image.sections.push_back(a);
  disasm_config config;
  config.processors = 0x001;
  config.syntax = disasm_syntax::mit;
  EXPECT_EQ(listing_of(image, config),
            "| start address 0x00000400\n"
            "| section data at 0x00000400, address 0x00000400, 2 bytes\n"
            "/* 00000400  4e71                     */\tnop\n");
}

}  // namespace
