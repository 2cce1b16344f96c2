// Built-in specs, the specs file, the language table and -dumpspecs.
#include <gtest/gtest.h>

#include <fstream>

#include "driver/builtin_specs.h"
#include "driver/diagnostics.h"
#include "test_support.h"

namespace {

using vyr::language_table;
using vyr::spec_set;

// Cuts the first spec text to 20 characters and turns a missing row into "(none)", so found and
// missing rows can be compared as plain strings.
std::string first_spec(const std::optional<vyr::language_entry>& row) {
  return row ? row->specs[0].substr(0, 20) : std::string("(none)");
}

// The long specs are taken from s and the others are written out, so a changed name, order or
// built-in value fails here. The multilib text is only checked by its start, its count of
// semicolons and the blank line that closes the dump.
TEST(builtin_specs, dump_has_every_named_spec_in_order) {
  spec_set s = spec_set::builtin();
  std::string dump = vyr::dump_specs(s);
  // A section is "*name:", a newline, the value and two newlines, so an empty value such as that
  // of asm_final shows as three newlines in a row.
  std::string expected_head =
      "*asm:\n" + s.asm_spec + "\n\n*asm_final:\n\n\n*vorp:\n" + s.vorp + "\n\n*zorn:\n" + s.zorn +
      "\n\n*zornik:\n\n\n*endfile:\n\n\n*link:\n\n\n"
      "*lib:\n%{!shared:%{g*:-lg} %{!p:%{!pg:-lc}}%{p:-lc_p}%{pg:-lc_p}}\n\n"
      "*libvyr:\n%{!shared:-lvyr}\n\n*startfile:\n\n\n*switches_need_spaces:\n\n\n"
      "*signed_char:\n%{funsigned-char:-D__CHAR_UNSIGNED__}\n\n*predefines:\n-Dmc68000\n\n"
      "*cross_compile:\n1\n\n*multilib:\n";
  EXPECT_EQ(dump.substr(0, expected_head.size()), expected_head);
  EXPECT_EQ(dump.substr(dump.size() - 2), "\n\n");
  EXPECT_EQ(s.multilib.substr(0, 16), ". !m68000 !m6833");
  EXPECT_EQ(std::count(s.multilib.begin(), s.multilib.end(), ';'), 24);
}

TEST(builtin_specs, dump_reads_back_as_a_specs_file) {
  spec_set original = spec_set::builtin();
  spec_set read_back;
  // 7 differs from the dumped value, so the 1 expected below has to come from the text that was
  // read.
  read_back.cross_compile = 7;
  language_table table;
  vyr::apply_specs_text(read_back, table, vyr::dump_specs(original));
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(read_back.asm_spec, original.asm_spec);
  EXPECT_EQ(read_back.asm_final, "");
  EXPECT_EQ(read_back.vorp, original.vorp);
  EXPECT_EQ(read_back.predefines, "-Dmc68000");
  EXPECT_EQ(read_back.cross_compile, 1);
  // The dump closes its last section with a blank line, so this value comes back without a
  // trailing newline. An entry that runs to the end of the text would keep one.
  EXPECT_EQ(read_back.multilib, original.multilib);
  // Fifteen is the number of sections in the dump test's expected head, from asm to multilib. A
  // section added to the dump changes both tests.
  EXPECT_EQ(read_back.named.size(), 15u);
}

// One text covers the entry forms: appending, a name with blanks before its colon, a joined line,
// a comment inside a value, a number, the link command, an alias row and a row for a suffix that
// is already known.
TEST(builtin_specs, specs_file_entries) {
  spec_set s = spec_set::builtin();
  language_table table = vyr::builtin_languages();
  vyr::apply_specs_text(s, table,
                        "# a comment line\n"
                        "*zorn:\n+ -mextra\n\n"
                        "*zorn:\n+ -mmore\n\n"
                        "*mine  :\n-a \\\n-b # dropped\n-c\n\n"
                        "*cross_compile:\n0\n\n"
                        "*link_command:\nzelk %o\n\n"
                        ".q:\n@c\n\n"
                        ".c:\ncc %i\n");
  // "+" appends to the value given earlier in the same file, never to the
  // built-in one.
  EXPECT_EQ(s.zorn, " -mextra -mmore");
  ASSERT_NE(s.find_named("mine"), nullptr);
  // The backslash and its newline vanish, which joins "-a " and "-b ". The comment goes up to its
  // newline, but the blank before it and the newline itself stay.
  EXPECT_EQ(*s.find_named("mine"), "-a -b \n-c");
  EXPECT_EQ(s.cross_compile, 0);
  EXPECT_EQ(s.link_command, "zelk %o");
  // The 21 built-in rows plus .q and .c: the new .c row is added beside the built-in one and does
  // not replace it, yet the lookup below finds the new one.
  EXPECT_EQ(table.size(), 23u);
  EXPECT_EQ(first_spec(vyr::select_language(table, "x.q", "")), first_spec(vyr::select_language(table, "x.i", "c")));
  // The last entry runs to the end of the file, its newline included.
  EXPECT_EQ(vyr::select_language(table, "x.c", "")->specs[0], "cc %i\n");
}

// An entry whose name is empty has two effects at once: it adds a row with an empty suffix and
// sets the link command to the same text.
TEST(builtin_specs, empty_name_is_a_row_and_the_link_command) {
  spec_set s = spec_set::builtin();
  language_table table;
  vyr::apply_specs_text(s, table, ":\nzelk all\n");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].suffix, "");
  EXPECT_EQ(s.link_command, "zelk all\n");
}

// The first of the three newlines ends the header line and the other two end an empty value, so
// *lib is still read as an entry of its own.
TEST(builtin_specs, empty_text_between_entries) {
  spec_set s = spec_set::builtin();
  language_table table;
  vyr::apply_specs_text(s, table, "*asm:\n\n\n*lib:\n-lq\n");
  EXPECT_EQ(s.asm_spec, "");
  EXPECT_EQ(s.lib, "-lq\n");
}

TEST(builtin_specs, malformed_specs_files) {
  struct bad {
    const char* text;
    const char* message;
  };
  for (const bad& b : std::vector<bad>{
           {"*asm\nx\n", "vyr: conf/specs:1: specs file malformed after 4 characters\n"},
           {"*asm:", "vyr: conf/specs:1: specs file malformed after 5 characters\n"},
           {"*asm:\n x", "vyr: conf/specs:1: specs file malformed after 7 characters\n"},
           // The third newline of the run starts an entry of its own.
           {"*asm:\nx\n\n\n*lib:\ny\n", "vyr: conf/specs:3: specs file malformed after 8 characters\n"},
           {"*lib:\n-lq\n\n*asm\n", "vyr: conf/specs:4: specs file malformed after 15 characters\n"},
           {"*asm:\nx\n\n# comment with no newline", ""},
       }) {
    SCOPED_TRACE(b.text);
    spec_set s = spec_set::builtin();
    language_table table;
    testing::internal::CaptureStderr();
    // An empty message marks a text that must be accepted, and the comparison after the branch
    // then also proves that nothing was printed.
    if (*b.message) {
      EXPECT_THROW(vyr::apply_specs_text(s, table, b.text, "conf/specs"), vyr::driver_exit);
    } else {
      EXPECT_NO_THROW(vyr::apply_specs_text(s, table, b.text, "conf/specs"));
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), b.message);
  }
}

TEST(builtin_specs, load_specs_file_reports_and_reads) {
  vyr_test::scratch_dir dir;
  std::string path = dir.path() + "specs";
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before it is loaded.
  std::ofstream(path) << "*predefines:\n-Dother\n";
  spec_set s = spec_set::builtin();
  language_table table;
  testing::internal::CaptureStderr();
  vyr::load_specs_file(s, table, path, true);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Reading specs from " + path + "\n");
  EXPECT_EQ(s.predefines, "-Dother\n");
  testing::internal::CaptureStderr();
  EXPECT_THROW(vyr::load_specs_file(s, table, dir.path() + "none", false), vyr::driver_exit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: " + dir.path() + "none: No such file or directory\n");
}

// Selection goes by suffix, with case counting (a.c is C, a.C is C++), unless a language is given,
// which then wins over the suffix.
TEST(builtin_specs, language_selection) {
  language_table table = vyr::builtin_languages();
  ASSERT_EQ(table.size(), 21u);
  struct row {
    const char* name;
    const char* language;
    const char* starts;  // beginning of the first spec text, or "(none)"
  };
  const std::vector<row> rows = {
      {"a.c", "", "vorp -lang-c%{ansi:8"},
      {"a.m", "", "vorp -lang-objc %{no"},
      {"a.h", "", "%{!E:%eCompilation o"},
      {"a.i", "", "%{!M:%{!MM:%{!E:zorn"},
      {"a.s", "", "%{!M:%{!MM:%{!E:%{!S"},
      {"a.S", "", "vorp -lang-asm %{nos"},
      {"a.cc", "", "vorp -lang-c++ %{nos"},
      {"a.cxx", "", "vorp -lang-c++ %{nos"},
      {"a.vorp", "", "vorp -lang-c++ %{nos"},
      {"a.c++", "", "vorp -lang-c++ %{nos"},
      {"a.C", "", "vorp -lang-c++ %{nos"},
      {"a.ii", "", "%{!M:%{!MM:%{!E:zorn"},
      {"-", "", "%{E:vorp -lang-c%{an"},
      {"a.o", "", "(none)"},
      {".c", "", "(none)"},  // the suffix must be shorter than the name
      {"a.c", "c++", "vorp -lang-c++ %{nos"},
      {"a.s", "assembler-with-vorp", "vorp -lang-asm %{nos"},
      {"a.o", "c", "vorp -lang-c%{ansi:8"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name) + " -x " + r.language);
    EXPECT_EQ(first_spec(vyr::select_language(table, r.name, r.language)), std::string(r.starts).substr(0, 20));
  }
  auto c = vyr::select_language(table, "a.c", "");
  EXPECT_EQ(c->suffix, ".c");
  EXPECT_FALSE(c->specs[1].empty());
  // The 20 characters compared in the table end at "zorn", so they cannot tell the .ii row from
  // the .i row. Three more characters reach "zornik".
  EXPECT_EQ(vyr::select_language(table, "a.ii", "")->specs[0].substr(0, 23), "%{!M:%{!MM:%{!E:zornik ");
}

// An unknown language is reported but does not throw; the suffix then decides. The alias case
// below has nothing left to fall back on and gives an empty result.
TEST(builtin_specs, unknown_language_falls_back_to_the_suffix) {
  language_table table = vyr::builtin_languages();
  testing::internal::CaptureStderr();
  auto row = vyr::select_language(table, "a.c", "fortran");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: language fortran not recognized\n");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->specs[0].substr(0, 12), "vorp -lang-c");
  // An alias whose language has no row is reported and names no row.
  table.push_back({".z", {"@zz", "", "", ""}});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(vyr::select_language(table, "a.z", ""));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: language zz not recognized\n");
}

}  // namespace
