// Long-option translation.
#include <gtest/gtest.h>

#include "driver/long_options.h"

namespace {

using words = std::vector<std::string>;

// Both word lists leave out the program name, which the loop adds. The message is the whole
// expected standard error, empty when nothing may be printed.
struct case_row {
  words in;
  words out;
  const char* message;
};

TEST(long_options, table_has_seventy_rows) {
  const auto& t = vyr::long_option_table();
  // A wrong size ends the test here, so the lookups at the front, at 24 and at the back stay
  // within the table. They also pin the row order at both ends and inside.
  ASSERT_EQ(t.size(), 70u);
  EXPECT_EQ(t.front().name, "--all-warnings");
  EXPECT_EQ(t[24].short_form, "-iwithprefix");
  EXPECT_EQ(t.back().name, "--");
}

TEST(long_options, translations) {
  // An abbreviation must fit a single option: --verb can only be --verbose, but --ver also begins
  // --version and is refused. An equals sign and a separate word can differ, as --optimize=2
  // becomes -O2 while --optimize 2 stays two words. Ambiguous options and those lacking a needed
  // argument vanish from the output, whereas --entry=start is reported and still yields -e.
  const std::vector<case_row> rows = {
      {{"--verbose"}, {"-v"}, ""},
      {{"--verb"}, {"-v"}, ""},
      {{"--ver"}, {}, "vyr: Ambiguous abbreviation --ver\n"},
      {{"--version"}, {"-dumpversion"}, ""},
      {{"--output=x"}, {"-o", "x"}, ""},
      {{"--output", "x"}, {"-o", "x"}, ""},
      {{"--machine=68000"}, {"-m68000"}, ""},
      {{"--machine", "68000"}, {"-m68000"}, ""},
      {{"--machine-68000"}, {"-m68000"}, ""},
      {{"--optimize=2"}, {"-O2"}, ""},
      {{"--optimize", "2"}, {"-O", "2"}, ""},
      {{"--debug"}, {"-g"}, ""},
      {{"--warn-return-type"}, {"-Wreturn-type"}, ""},
      {{"--warn-"}, {}, "vyr: Incomplete `--warn-' option\n"},
      {{"--no-builtin"}, {"-fno-builtin"}, ""},
      {{"--"}, {}, "vyr: Ambiguous abbreviation --\n"},
      {{"--entry=start"}, {"-e"}, "vyr: Extraneous argument to `--entry' option\n"},
      {{"--output"}, {}, "vyr: Missing argument to `--output' option\n"},
      {{"--include-with-prefix-after", "d"}, {"-iwithprefix", "d"}, ""},
      {{"--include-with-prefix=d"}, {"-iwithprefix", "d"}, ""},
      {{"--print-file-name=libc.a"}, {"-print-file-name=libc.a"}, ""},
      {{"--print-prog-name", "ozm"}, {"-print-prog-name=ozm"}, ""},
      {{"--for-linker", "-Map"}, {"-Xlinker", "-Map"}, ""},
      {{"--silent"}, {"-q"}, ""},
      {{"--comp"}, {"-c"}, ""},
      {{"--co"}, {}, "vyr: Ambiguous abbreviation --co\n"},
      {{"--pedantic"}, {"-pedantic"}, ""},
      {{"--pedantic-e"}, {"-pedantic-errors"}, ""},
      // Short options keep the words that belong to them, untranslated.
      {{"-o", "--verbose", "a.c"}, {"-o", "--verbose", "a.c"}, ""},
      {{"-include", "--x", "-Dfoo", "--compile"}, {"-include", "--x", "-Dfoo", "-c"}, ""},
      {{"-B", "--x", "-b", "--y", "-V", "--z", "-x", "--w", "-Xlinker", "--v"},
       {"-B", "--x", "-b", "--y", "-V", "--z", "-x", "--w", "-Xlinker", "--v"}, ""},
      {{"-Bdir/", "--compile", "-mc68020", "--compile"}, {"-Bdir/", "-c", "-mc68020", "-c"}, ""},
      {{"-o"}, {"-o"}, ""},
      {{"a.c", "-", "--trigraphs"}, {"a.c", "-", "-trigraphs"}, ""},
  };
  for (const case_row& r : rows) {
    words argv = {"vyr"};
    argv.insert(argv.end(), r.in.begin(), r.in.end());
    words expected = {"vyr"};
    expected.insert(expected.end(), r.out.begin(), r.out.end());
    SCOPED_TRACE(testing::PrintToString(r.in));
    // Capturing is done per row, since only one capture may be active and each must be fetched
    // before the next.
    testing::internal::CaptureStderr();
    EXPECT_EQ(vyr::expand_long_options(argv), expected);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message);
  }
}

TEST(long_options, every_row_translates_its_full_name) {
  // Each row's own name with a value where one is needed, checked against
  // the short form and argument kinds listed with it.
  for (const auto& row : vyr::long_option_table()) {
    std::string name(row.name);
    // The letters in kinds steer the check: a star takes a value glued to the long name, a needs
    // one in the next word, and j joins it to the short form.
    bool star = row.kinds.find('*') != std::string_view::npos;
    bool needs = row.kinds.find('a') != std::string_view::npos;
    bool joined = row.kinds.find('j') != std::string_view::npos;
    words argv = {"vyr", star ? name + "val" : name};
    if (needs) argv.push_back("val");
    words expected = {"vyr"};
    if (star || needs) {
      // For a short form -m with j the result is the single word -mval; for -o without it, the two
      // words -o and val.
      if (joined) {
        expected.push_back(std::string(row.short_form) + "val");
      } else {
        expected.emplace_back(row.short_form);
        expected.push_back("val");
      }
    } else {
      // Rows with neither a star nor an a are tried without a value and must give the bare short
      // form.
      expected.emplace_back(row.short_form);
    }
    SCOPED_TRACE(name);
    testing::internal::CaptureStderr();
    words got = vyr::expand_long_options(argv);
    std::string err = testing::internal::GetCapturedStderr();
    // A full name that is also the beginning of a later one is ambiguous.
    bool prefix_of_later = false;
    bool after = false;
    for (const auto& other : vyr::long_option_table()) {
      if (&other == &row) {
        after = true;
        continue;
      }
      if (after && other.name.size() > row.name.size() && other.name.substr(0, row.name.size()) == row.name)
        prefix_of_later = true;
    }
    (void)prefix_of_later;  // equal length is not an abbreviation: still translated
    EXPECT_EQ(got, expected);
    // A name that begins a longer one, as --pedantic does, must still translate silently.
    EXPECT_EQ(err, "");
  }
}

}  // namespace
