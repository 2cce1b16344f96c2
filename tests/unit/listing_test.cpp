// The listing's high-level source lines, driven through the calls the line
// and file directives make: each record naming a high-level line prints that
// file's lines up to it before its own source line.
#include "assembler/core/listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "assembler/core/frags.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"

namespace {

void write_file(const char* name, const std::string& text) {
  std::ofstream(name, std::ios::binary) << text;
}

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void emit(const std::string& bytes) {
  std::memcpy(frag_append(static_cast<std::int32_t>(bytes.size())), bytes.data(), bytes.size());
}

// What relaxation would do for frags without variable parts: consecutive
// addresses from 0.
void place_text_frags() {
  subsections_close_last_frags();
  std::uint32_t address = 0;
  for (frag* f = subsections_join(seg_text); f; f = f->next) {
    f->address = address;
    address += static_cast<std::uint32_t>(f->fixed_size);
  }
}

// One scenario for the whole process: the listing prints once per run.
TEST(listing_test, high_level_lines_come_before_the_line_that_names_them) {
  char dir[] = "/tmp/listing_test_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  ASSERT_EQ(chdir(dir), 0);
  write_file("hl.c", "int f(void)\n{\n  return 1;\n}\n");
  write_file("a.s", "f:\n .ln 3\n moveq #1,d0\n rts\n| end\n");

  symbol_begin();
  listing_begin();
  frag_start();
  subsections_begin();
  subseg_set_rest(seg_text, 0);
  settings.listing_flags = listing_include_assembly | listing_include_source |
                           listing_omit_forms | listing_omit_debug;

  listing_mark_line_at("a.s", 0);  // the file starts
  listing_mark_line_at("a.s", 1);
  listing_mark_source_file("hl.c");
  listing_mark_line_at("a.s", 2);
  listing_mark_source_line(3);
  listing_mark_line_at("a.s", 3);
  emit("\x70\x01");
  listing_mark_line_at("a.s", 4);
  emit("\x4e\x75");
  // A high-level file that cannot be read shows its lines as empty texts,
  // numbered up to the line named.
  listing_mark_line_at("a.s", 5);
  listing_mark_source_file("missing.c");
  listing_mark_source_line(7);
  place_text_frags();

  listing_finish("out.lst");
  // ".ln 3" is a debugging directive, left out with the d flag; the lines of
  // hl.c up to line 3 still come before the record's next own line.
  EXPECT_EQ(read_file("out.lst"),
            "   1               \tf:\n"
            "   1:hl.c          **** int f(void)\n"
            "   2:hl.c          **** {\n"
            "   3:hl.c          ****   return 1;\n"
            "   3 0000 7001      \t moveq #1,d0\n"
            "   4 0002 4E75      \t rts\n"
            "   1:missing.c     **** \n"
            "   2:missing.c     **** \n"
            "   3:missing.c     **** \n"
            "   4:missing.c     **** \n"
            "   5:missing.c     **** \n"
            "   6:missing.c     **** \n"
            "   7:missing.c     **** \n"
            "   5               \t| end\n");

  for (const char* name : {"hl.c", "a.s", "out.lst"}) std::remove(name);
  ASSERT_EQ(chdir("/"), 0);
  rmdir(dir);
}

}  // namespace
