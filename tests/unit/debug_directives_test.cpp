// The seams of the COFF debugging directives that other modules call: the
// definition-in-progress test of the line-number directive, the first line
// of the current function, and the structure-tag table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/core/directives.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/object/coff_debug.h"
#include "assembler/object/coff_sections.h"

namespace {

class debug_directives_test : public testing::Test {
 protected:
  void SetUp() override {
    settings = run_settings{};
    symbol_begin();
    frag_start();
    subsections_begin();
    coff_sections_begin();
    ASSERT_EQ(section_by_name(".text", 0), seg_text);
    ASSERT_EQ(section_by_name(".data", 0), seg_data);
    ASSERT_EQ(section_by_name(".bss", 0), seg_bss);
    subseg_set_rest(seg_text, 0);
    coff_debug_begin();
  }
  void TearDown() override { settings = run_settings{}; }

  // Runs one directive routine on the operand text of a statement, as the
  // statement reader would: positioned after the name, the statement ending
  // in a newline.
  void run(directive_routine routine, int arg, const std::string& operands) {
    buffers_.push_back("\n" + operands + "\n");
    input_pos = buffers_.back().data() + 1;
    routine(arg);
  }

 private:
  std::vector<std::string> buffers_;
};

TEST_F(debug_directives_test, bf_line_is_the_function_first_line) {
  EXPECT_EQ(coff_function_first_line(), 0);
  // .line of another definition is only its aux line number.
  run(coff_def, 0, "_x");
  run(coff_line, 0, "40");
  run(coff_endef, 0, "");
  EXPECT_EQ(coff_function_first_line(), 0);
  testing::internal::CaptureStderr();
  run(coff_def, 0, ".bf");
  run(coff_line, 0, "5");
  run(coff_endef, 0, "");
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(coff_function_first_line(), 5);
}

TEST_F(debug_directives_test, definition_in_progress) {
  EXPECT_FALSE(coff_def_in_progress());
  run(coff_def, 0, "y");
  EXPECT_TRUE(coff_def_in_progress());
  run(coff_scl, 0, "3");
  EXPECT_TRUE(coff_def_in_progress());
  run(coff_endef, 0, "");
  EXPECT_FALSE(coff_def_in_progress());
}

TEST_F(debug_directives_test, structure_tag_table) {
  EXPECT_EQ(struct_tag_lookup("node"), nullptr);
  symbol* made = struct_tag_lookup_or_make("node");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(struct_tag_lookup_or_make("node"), made);
  EXPECT_EQ(struct_tag_lookup("node"), made);
  EXPECT_EQ(symbol_segment(made), seg_unknown);
  // The placeholder is neither in the symbol table nor in the chain.
  EXPECT_EQ(symbol_lookup("node"), nullptr);
  for (symbol* s = symbol_root; s; s = s->next) EXPECT_NE(s, made);

  // Its definition takes the placeholder over: references made so far name
  // the defined tag.
  run(coff_def, 0, "node");
  run(coff_scl, 0, "10");
  run(coff_size, 0, "8");
  run(coff_endef, 0, "");
  EXPECT_EQ(struct_tag_lookup("node"), made);
  EXPECT_EQ(made->coff.sclass, 10);
  EXPECT_TRUE(made->coff.obj_flags & is_tag);
  EXPECT_EQ(made->coff.scnum, -2);
  EXPECT_EQ(coff_aux_get16(made, aux_size), 8);
  EXPECT_EQ(symbol_last, made);

  // struct_tag_add replaces an entry of the same name.
  symbol* other = symbol_make_detached("node", seg_debug, 0, &zero_frag);
  struct_tag_add(other->coff.name, other);
  EXPECT_EQ(struct_tag_lookup("node"), other);
}

}  // namespace
