// The directive table: which row a name finds when several lists name it,
// a list that must not share names, and the rows the statement reader treats
// apart.
#include "assembler/core/directive_table.h"

#include <gtest/gtest.h>

namespace {

// Checks the directive table through lookups after lists are inserted in a chosen order. The empty
// routines exist only for their addresses: a lookup is judged by which routine and argument its
// row carries, and none is ever run. Each test begins a new table first, because the table is
// shared state that outlives a test. The last test also names the special routines, against which
// the predicates then classify rows.
void first(int) {}
void second(int) {}
void end_routine(int) {}
void values_routine(int) {}
void space_routine(int) {}
void float_routine(int) {}

constexpr pseudo_entry target_rows[] = {{"even", first, 0}, {"mri_only", nullptr, 0}};
// Shares "even" with target_rows on purpose, so that insertion order and the sharing flag have
// something to decide.
constexpr pseudo_entry standard_rows[] = {{"even", second, 0}, {"byte", values_routine, 1},
                                          {"word", values_routine, 2}, {"ds.b", space_routine, 1},
                                          {"ds.w", space_routine, 2}, {"end", end_routine, 0},
                                          {"float", float_routine, 'f'}};

TEST(directive_table, an_earlier_list_keeps_its_row) {
  pseudo_table_begin();
  pseudo_table_insert(target_rows, "md", false);
  // With true, the repeated "even" is passed over while the remaining rows still go in.
  pseudo_table_insert(standard_rows, "standard", true);
  ASSERT_NE(pseudo_lookup("even"), nullptr);
  EXPECT_EQ(pseudo_lookup("even")->routine, first);
  EXPECT_EQ(pseudo_lookup("word")->arg, 2);
  EXPECT_EQ(pseudo_lookup("odd"), nullptr);
  // A new table forgets the rows of the last one.
  pseudo_table_begin();
  EXPECT_EQ(pseudo_lookup("even"), nullptr);
}

TEST(directive_table, a_list_without_shared_names_may_not_repeat_one) {
  // The statement runs in a child process, since the duplicate "even" ends it with status 1; the
  // message names the list being inserted, not the earlier one.
  EXPECT_EXIT(
      {
        pseudo_table_begin();
        pseudo_table_insert(standard_rows, "standard", true);
        pseudo_table_insert(target_rows, "md", false);
      },
      testing::ExitedWithCode(1), "error constructing md pseudo-op table");
}

TEST(directive_table, rows_treated_apart) {
  pseudo_table_begin();
  pseudo_table_insert(target_rows, "md", false);
  pseudo_table_insert(standard_rows, "standard", true);
  const pseudo_entry* mri_only = pseudo_lookup("mri_only");
  ASSERT_NE(mri_only, nullptr);
  // Before the routines are named nothing is treated apart, not even a row
  // without a routine.
  pseudo_table_set_special({});
  // Both this row's routine and the unset special ones are null, so a bare pointer comparison
  // would wrongly match.
  EXPECT_FALSE(pseudo_is_end(mri_only));
  EXPECT_FALSE(pseudo_keeps_byte_packing(mri_only));
  EXPECT_FALSE(pseudo_stores_floats(mri_only));

  pseudo_table_set_special({.end = end_routine,
                            .values = values_routine,
                            .space = space_routine,
                            .float_values = float_routine});
  // Byte packing depends on routine and argument together: "byte" and "ds.b" carry 1 and keep it,
  // "word" and "ds.w" carry 2 and do not.
  const struct {
    const char* name;
    bool end, keeps_byte_packing, stores_floats;
  } rows[] = {
      {"end", true, false, false},   {"byte", false, true, false},  {"ds.b", false, true, false},
      {"word", false, false, false}, {"ds.w", false, false, false}, {"float", false, false, true},
      {"even", false, false, false}, {"mri_only", false, false, false},
  };
  for (const auto& row : rows) {
    const pseudo_entry* entry = pseudo_lookup(row.name);
    ASSERT_NE(entry, nullptr) << row.name;
    EXPECT_EQ(pseudo_is_end(entry), row.end) << row.name;
    EXPECT_EQ(pseudo_keeps_byte_packing(entry), row.keeps_byte_packing) << row.name;
    EXPECT_EQ(pseudo_stores_floats(entry), row.stores_floats) << row.name;
  }
}

}  // namespace
