// Choice of the library variant and the -print-multi-lib listing.
#include <gtest/gtest.h>

#include "driver/builtin_specs.h"
#include "driver/diagnostics.h"
#include "driver/multilib.h"

namespace {

// Builds the switch list in the order given. Names carry no leading dash.
std::vector<vyr::switch_entry> switches(std::vector<std::string> names) {
  std::vector<vyr::switch_entry> out;
  for (auto& n : names) out.push_back(vyr::switch_entry{n, {}, 0, false});
  return out;
}

// Synonyms lead to one directory (m68302 and m68332 to m68000), and switches that the table does
// not mention, such as O2, do not disturb the choice.
TEST(multilib, choice_from_the_builtin_table) {
  const std::string table = vyr::spec_set::builtin().multilib;
  struct row {
    std::vector<std::string> given;
    // Empty both when the base directory is chosen and when no entry holds, so the result alone
    // cannot tell the two apart.
    std::string chosen;
  };
  const std::vector<row> rows = {
      {{}, ""},
      {{"m68000"}, "m68000"},
      {{"m68302"}, "m68000"},
      {{"m68332"}, "m68000"},
      {{"mc68000"}, "m68000"},
      {{"m68020"}, "m68020"},
      {{"m68040"}, "m68020"},
      {{"mc68020"}, "m68020"},
      {{"m68881"}, "m68881"},
      {{"msoft-float"}, "msoft-float"},
      {{"m68000", "m68881"}, "m68000/m68881"},
      {{"m68332", "msoft-float"}, "m68000/msoft-float"},
      {{"m68020", "msoft-float"}, "m68020/msoft-float"},
      {{"mc68020", "m68881"}, "m68020/m68881"},
      {{"m68030"}, ""},                 // named by no condition: the base directory
      {{"m68000", "m68020"}, ""},       // no entry holds
      {{"m68881", "msoft-float"}, ""},  // no entry holds
      {{"O2", "c", "m68040", "g"}, "m68020"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.given));
    EXPECT_EQ(vyr::pick_multilib(table, switches(r.given)), r.chosen);
  }
}

TEST(multilib, liveness_is_not_considered) {
  auto given = switches({"m68000", "mno-68000"});
  // -1 marks a switch overridden by a later one; the choice must still count it as given.
  given[0].liveness = -1;
  EXPECT_EQ(vyr::pick_multilib(vyr::spec_set::builtin().multilib, given), "m68000");
}

// A line is the directory, a semicolon and the required switches, each after "@". The table has 24
// entries, but its directories are listed once each, which leaves nine lines.
TEST(multilib, listing_of_the_builtin_table) {
  EXPECT_EQ(vyr::list_multilibs(vyr::spec_set::builtin().multilib),
            ".;\n"
            "m68000;@m68000\n"
            "m68020;@m68020\n"
            "m68881;@m68881\n"
            "msoft-float;@msoft-float\n"
            "m68000/m68881;@m68000@m68881\n"
            "m68000/msoft-float;@m68000@msoft-float\n"
            "m68020/m68881;@m68020@m68881\n"
            "m68020/msoft-float;@m68020@msoft-float\n");
}

// An entry is a directory, a blank, conditions and a semicolon; newlines around entries are
// skipped. With mfast and mslow the first entry fails on !mslow and the second holds. Negated
// conditions are left out of the listing.
TEST(multilib, table_from_a_specs_file) {
  const std::string table = "\nfast mfast !mslow;\nslow mslow;\n. ;\n";
  EXPECT_EQ(vyr::pick_multilib(table, switches({"mfast"})), "fast");
  EXPECT_EQ(vyr::pick_multilib(table, switches({"mfast", "mslow"})), "slow");
  EXPECT_EQ(vyr::pick_multilib(table, switches({})), "");
  EXPECT_EQ(vyr::list_multilibs(table), "fast;@mfast\nslow;@mslow\n.;\n");
}

// The texts lack the blank after the directory, the closing semicolon, or both. Choosing with no
// switches must throw as listing does.
TEST(multilib, malformed_entries_throw_malformed_spec) {
  for (const char* text : {"nospace;", ". m68000", "m68000"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(vyr::pick_multilib(text, {}), vyr::malformed_spec);
    EXPECT_THROW(vyr::list_multilibs(text), vyr::malformed_spec);
  }
}

}  // namespace
