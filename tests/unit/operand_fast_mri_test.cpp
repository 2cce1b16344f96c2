// The fast paths of the operand parser against the grammar's tables in MRI
// mode with optional register prefixes, where numbers, names and register
// names read differently: every operand text and operand field gives the
// same results either way.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/operands.h"
#include "assembler/m68k/registers.h"
#include "tests/unit/operand_compare.h"

namespace {

using namespace operand_compare;

// Sets up the assembler's global state once, then checks two parsers against each other. The
// environment runs before the tests, so both tests share one symbol table and the same two mode
// flags. Each text goes through expect_same_parse as a single operand and through
// expect_same_split as a comma-separated field. The collect sink gathers the messages that those
// helpers compare.
class mri_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    // Both flags are set first, so the set-up calls below already run under them.
    settings.mri_mode = true;
    reg_prefix_optional = true;
    symbol_begin();
    frag_start();
    subsections_begin();
    expr_init();
    register_symbols_setup();
  }
};
// GoogleTest takes ownership of the environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new mri_environment);

TEST(operand_fast_mri, same_as_the_full_parser_on_the_case_tables) {
  const std::vector<std::string> fields = case_table_fields();
  // Too few fields would let the loop pass while comparing little; stopping here also leaves no
  // sink or capture active.
  ASSERT_GT(fields.size(), 1000u);
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (const std::string& text : fields) {
    expect_same_parse(text);
    expect_same_split(text);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

TEST(operand_fast_mri, same_as_the_full_parser_on_random_fields) {
  // Pieces are joined without separators, so "a0" and ".l" give "a0.l"; the doubled comma is drawn
  // twice as often.
  static const char* const pieces[] = {
      "d0", "D7", "a0", "A7", "sp", "SP", "fp", "fp3", "fpcr", "sr", "usp", "pc", "zpc", "za0",
      "%d1", "%a2", "d0.w", "a1.l", "(", ")", "-(", ")+", "+", "-", ",", ",", ":", "{", "}",
      "#", "&", "0", "-4", "12", "1234567890", "007", "10h", "$1f", "%101", "@17", "5b", "1f",
      "2$", "3.5", "lbl", "L0", ".L1", "_x", "x$", "a.b", "y.w", "?q", "d0x", "sp.l", "'a'",
      "*", "*4", ".l", ":w", ":2", " ", "e", "E'x'", "A'y'",
  };
  std::mt19937 random(4711);
  std::uniform_int_distribution<int> length(1, 9);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  // An ASSERT inside a helper returns only from that helper, so HasFailure ends the loop at the
  // first mismatch.
  for (int i = 0; i < 40000 && !HasFailure(); ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    expect_same_parse(text);
    expect_same_split(text);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

}  // namespace
