// The fast path of the operand parser against the grammar's tables: every
// operand text gives the same result, record and messages either way. The
// texts are the operand fields of the end-to-end case tables and random
// strings of operand pieces; the common forms are checked to take the fast
// path at all.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/messages.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/operand_fast.h"
#include "assembler/m68k/operands.h"
#include "assembler/m68k/registers.h"
#include "tests/unit/operand_compare.h"

namespace {

class assembler_environment : public ::testing::Environment {
 public:
  void SetUp() override {
    symbol_begin();
    frag_start();
    subsections_begin();
    expr_init();
    register_symbols_setup();
  }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new assembler_environment);

using namespace operand_compare;

TEST(operand_fast, same_as_the_full_parser_on_the_case_tables) {
  const std::vector<std::string> operands = case_table_fields();
  ASSERT_GT(operands.size(), 1000u);
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (const std::string& text : operands) expect_same_parse(text);
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

TEST(operand_fast, splits_the_case_tables_as_the_full_parser) {
  const std::vector<std::string> fields = case_table_fields();
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (const std::string& field : fields) expect_same_split(field);
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

// Register operands, integers and names in every place of a field, with
// every separator and what may follow a register, a number or a name; both
// spellings of the registers.
TEST(operand_fast, splits_random_fields_as_the_full_parser) {
  static const char* const pieces[] = {
      "%d0", "%d7", "%a0", "%a7", "%sp", "%fp", "%fp3", "%fpcr", "%sr", "%ccr", "%usp", "%pc",
      "%zpc", "%za0", "%zd1", "%D2", "%SP", "%cop1", "d0", "a1", "%x", "%", "(", ")", "-(", ")+",
      "+", "-", ",", ",", ",", ":", "{", "}", "#1", "8", ".w", "*4", " ", "'", "lbl", "@",
      "#", "&", "0", "-0", "-4", "12", "1234567890", "4294967296", "12345678901", "007", "5b",
      "1f", "2$", "3.5", "0x10", "9h", ".l", ":w", ":l:4", "*8", "*3", ".x", "%pc", "%a3", "%d4",
      "lbl", "L0", ".L1", "_x", "x_", "x$", "a.b", "y.w", "z.l", ".", ".startof.", ".sizeof.",
      "$5", "e", "A", "zz9", "+4", "-lbl", "/", "%fp0", "%fp7", "%fpiar", "%fpsr", "%a7",
      "0xffffffff", "0X1b", "0xABCDEF12", "0x123456789", "0x", "-0x80000000", "0xg", "0x1f",
      "0x0", "0B1", "0xb(", "00x1",
  };
  std::mt19937 random(1234);
  std::uniform_int_distribution<int> length(1, 9);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 60000 && !HasFailure(); ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    expect_same_split(text);
    expect_same_parse(text);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

TEST(operand_fast, same_as_the_full_parser_on_random_operands) {
  static const char* const pieces[] = {
      "%d0", "%d7", "%a0", "%a6", "%sp", "%fp", "%fp2", "%pc", "%zpc", "%za1", "%zd3", "%sr",
      "%fpcr", "%usp", "%d1.w", "%d2.l", "%a3.l*4", "%d4*8", "%d5:w", "%d6.x", "%a1*3", "(",
      ")", "(", ")", ",", ",", "-", "+", "#", "&", "@", "[", "]", "/", ":", " ", "8", "-12",
      "0x7fff", "1+2", "lbl", "L42", ".L3", "lbl.w", "4:l", "'a", "1f", "*", "d0", "$", "\"",
  };
  constexpr int piece_count = sizeof pieces / sizeof pieces[0];
  std::mt19937 random(16);
  std::uniform_int_distribution<int> length(1, 8), piece(0, piece_count - 1);
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 100000 && !HasFailure(); ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    expect_same_parse(text);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

// The shapes of the common forms filled with every kind of register and
// value, so that each register kind meets each place of each form.
TEST(operand_fast, same_as_the_full_parser_on_filled_shapes) {
  static const char* const shapes[] = {
      "R", "#E", "&E", "E", "(R)", "(R)+", "-(R)", "E(R)", "(E,R)", "E(R,R)", "(R,R)",
      "(E,R,R)", "(R,R,R)", "E(R,R,R)", "-(R)+", "(R)-", "#R", "E(E,R)", "(R,E)", "([E,R],R)",
      "R/R", "R-R", "R-R/R", "R/R-R/R", "R-R/R-R/R-R", "R/R/R/R/R/R/R/R", "R-R-R", "R/E",
  };
  static const char* const registers[] = {
      "%d0", "%d7", "%a0", "%a7", "%sp", "%fp", "%fp0", "%fp7", "%pc", "%zpc", "%za0", "%za7",
      "%zd0", "%zd7", "%sr", "%ccr", "%fpcr", "%fpiar", "%usp", "%vbr", "%d1.w", "%d2.l",
      "%a3.w", "%a4.l", "%d5*2", "%a6*8", "%d6.l*4", "%a1:w:2", "%zd1.l", "%za2.w*4", "%d0.x",
      "%d0*3", "%D3", "%A2", "%PC", "%cop0",
  };
  static const char* const values[] = {
      "0", "8", "-4", "0x7fff", "32768", "lbl", "L7", ".L1", "lbl+4", "lbl-L7", "(1+2)", "2*3",
      "lbl.w", "lbl:l", "4.b", "1f", "'x", "*", "*+6", "-lbl", "~1", "0b101", "077",
      "0xffffffff", "0x1B", "-0x10", "0X7fffFFFF", "0x100000000", "0x1.w", "0xf",
  };
  std::mt19937 random(68000);
  auto pick = [&](auto& table) {
    return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(random)];
  };
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 60000 && !HasFailure(); ++i) {
    std::string text;
    for (const char* c = pick(shapes); *c; ++c) {
      if (*c == 'R') text += pick(registers);
      else if (*c == 'E') text += pick(values);
      else text += *c;
    }
    expect_same_parse(text);
    expect_same_split(text + "," + text);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

// Register lists of every length up to well past the longest the direct
// forms take, of single registers and of ranges (reversed ones too), alone
// and before another operand; and one long enough to overflow the grammar's
// stack, which must give the same message either way.
TEST(operand_fast, register_lists_of_every_length) {
  static const char* const items[] = {"%d0", "%a7", "%d3-%d5", "%fp1", "%a4-%a1", "%fpcr",
                                      "%d7-%a0", "%fpiar-%fpsr", "%sp", "%fp7-%fp0"};
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (std::size_t start = 0; start < std::size(items); ++start) {
    std::string list = items[start];
    for (int n = 2; n <= 40; ++n) {
      list += '/';
      list += items[(start + static_cast<std::size_t>(n)) % std::size(items)];
      expect_same_parse(list);
      expect_same_split(list + ",-(%sp)");
    }
  }
  std::string huge = "%d0";
  for (int n = 0; n < 6000; ++n) huge += "/%d1";
  expect_same_parse(huge);
  expect_same_split(huge + ",%d0");
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

// A record known to be cleared is given only the parse defaults that
// differ: the same as a full reset of it, for every field of the case
// tables and for random fields (failures of the split among them).
TEST(operand_fast, split_of_a_cleared_record_as_with_its_reset) {
  static const char* const pieces[] = {
      "%d0", "%a7", "%sp", "%fp3", "%fpcr", "%pc", "%zpc", "%za0", "(", ")", "-(", ")+", ",",
      ",", ":", "{", "}", "#1", "8", ".w", ".l", "*4", " ", "'", "lbl", "@", "#", "&", "-4",
      "4294967296", "3.5", "0x10", "1f", "[", "]", "/", "-", "%d1.l", "0x123456789",
  };
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (const std::string& field : case_table_fields()) expect_same_split_of_cleared(field);
  std::mt19937 random(4321);
  std::uniform_int_distribution<int> length(1, 9);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
  for (int i = 0; i < 20000 && !HasFailure(); ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    expect_same_split_of_cleared(text);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
  // A reset record and the defaults written over a cleared one.
  operand reset{};
  reset.mode = mode_reg_list;
  reset.mask = 0xff;
  reset.index_scale = 4;
  reset.disp.exp.number = 9;
  operand_reset(reset);
  operand cleared{};
  operand_defaults_over_cleared(cleared);
  expect_same_record(reset, cleared, "defaults");
  EXPECT_EQ(cleared.index_reg, reg_zd0);
  EXPECT_EQ(cleared.index_scale, 1);
  EXPECT_EQ(cleared.disp.exp.op, expr_kind::absent);
  EXPECT_EQ(cleared.outer_disp.exp.op, expr_kind::absent);
}

// The register operands the direct paths read through the index of the
// names entered at start-up follow what the symbol table holds now: a
// register symbol given another number or moved out of the register
// segment (as an assignment leaves it), a symbol entered in place of the
// register's, and names folded to upper case. Each state is compared with
// the full parser, and the register alone is checked against the number
// the test gave it.
TEST(operand_fast, register_operands_follow_the_symbol_table) {
  static const char* const fields[] = {
      "%a3", "%a3,%d0", "%d0,%a3", "%a3,", "(%a3)", "-(%a3)", "(%a3)+", "8(%a3)", "lbl(%a3)",
      "(8,%a3)", "8(%a3,%a3.w*2)", "(%a3,%d1)", "%a3-%a5/%d0", "%d0/%a3", "#%a3", "%A3",
      "%a3.w", "%a3@", "%a3:%d1", "%a3{%d1}",
  };
  auto register_alone = [](const char* text) {
    std::string buffer = text;
    operand op{};
    char* end = operand_split_cleared(buffer.data(), op);
    return std::pair<operand, std::ptrdiff_t>{op, end - buffer.data()};
  };
  auto all_agree = [&](const std::string& state) {
    SCOPED_TRACE(state);
    for (const char* field : fields) {
      expect_same_parse(field);
      expect_same_split(field);
      expect_same_split_of_cleared(field);
    }
  };
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  all_agree("as entered");
  auto [op, length] = register_alone("%a3,%d0");
  EXPECT_EQ(op.mode, mode_addr_reg);
  EXPECT_EQ(op.reg, reg_a0 + 3);
  EXPECT_EQ(length, 4);

  symbol* a3 = symbol_lookup("%a3");
  ASSERT_NE(a3, nullptr);
  symbol_set_value(a3, reg_d0 + 6);
  all_agree("%a3 given the number of %d6");
  std::tie(op, length) = register_alone("%a3");
  EXPECT_EQ(op.mode, mode_data_reg);
  EXPECT_EQ(op.reg, reg_d0 + 6);
  symbol_set_value(a3, reg_pc);
  all_agree("%a3 given the number of %pc");
  symbol_set_value(a3, reg_usp);
  all_agree("%a3 given the number of %usp");
  std::tie(op, length) = register_alone("%a3");
  EXPECT_EQ(op.mode, mode_control_reg);
  EXPECT_EQ(op.reg, reg_usp);
  symbol_set_value(a3, reg_a0 + 3);

  symbol_set_segment(a3, seg_absolute);
  all_agree("%a3 moved to the absolute segment");
  EXPECT_NE(register_alone("%a3").first.mode, mode_addr_reg);
  symbol_set_segment(a3, seg_register);

  symbol_enter(symbol_make_chained("%a3", seg_register, reg_a0 + 5, &zero_frag));
  all_agree("a symbol for %a5 entered as %a3");
  std::tie(op, length) = register_alone("%a3");
  EXPECT_EQ(op.mode, mode_addr_reg);
  EXPECT_EQ(op.reg, reg_a0 + 5);
  symbol_enter(symbol_make_chained("%a3", seg_absolute, 7, &zero_frag));
  all_agree("an absolute symbol entered as %a3");
  symbol_enter(a3);
  all_agree("the register entered again");

  case_sensitive = false;
  symbol* upper = symbol_lookup("%A3");
  ASSERT_NE(upper, nullptr);
  symbol_set_value(upper, reg_d0 + 2);
  all_agree("names folded, %A3 given the number of %d2");
  std::tie(op, length) = register_alone("%a3");
  EXPECT_EQ(op.mode, mode_data_reg);
  EXPECT_EQ(op.reg, reg_d0 + 2);
  symbol_set_value(upper, reg_a0 + 3);
  case_sensitive = true;
  all_agree("names case-sensitive again");
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
}

// A symbol with an offset ("name+N", "name-N") as the value, the symbol
// undefined, absolute, a register, defined in a section and equated to an
// expression, in every place of the direct forms and with offsets that
// wrap or are no plain integer. Compared with the full parser; the offsets
// are checked against the host's arithmetic as well.
TEST(operand_fast, symbols_with_offsets_as_the_full_parser) {
  symbol_enter(symbol_make_chained("abs7", seg_absolute, 7, &zero_frag));
  symbol_enter(symbol_make_chained("regd2", seg_register, reg_d0 + 2, &zero_frag));
  symbol_enter(symbol_make_chained("txt16", seg_text, 16, &zero_frag));
  symbol* equated = symbol_make_chained("eqx", seg_expr, 0, &zero_frag);
  equated->value.op = expr_kind::add;
  equated->value.add_symbol = symbol_lookup("txt16");
  equated->value.op_symbol = symbol_lookup("abs7");
  equated->value.number = 2;
  symbol_enter(equated);
  static const char* const names[] = {"abs7", "regd2", "txt16", "eqx", "undef_x", "L5", "_y",
                                      "a.b", "x.w", ".L2", ".", "$z"};
  static const char* const offsets[] = {
      "", "+4", "-4", "+0", "-0", "+2147483647", "-2147483648", "+4294967295", "+4294967296",
      "+12345678901", "+0x10", "-0xffffffff", "+0x123456789", "+010", "+1f", "+2b", "+-4",
      "+", "-", "+4.w", "-8:l", "+lbl", "+4+4", "-4*2", "+ 4", "+1$",
  };
  static const char* const shapes[] = {"V", "#V", "V(%a0)", "V(%pc)", "(V,%a1)", "V(%a2,%d3.l*4)",
                                       "(V,%pc,%d0)", "V,%d1", "#V,%d1", "V(%a0),(%a1)"};
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  for (const char* shape : shapes)
    for (const char* name : names)
      for (const char* offset : offsets) {
        std::string text;
        for (const char* c = shape; *c; ++c) {
          if (*c == 'V') text += std::string(name) + offset;
          else text += *c;
        }
        expect_same_parse(text);
        expect_same_split(text);
        expect_same_split_of_cleared(text);
      }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);

  struct case_ {
    const char* text;
    expr_kind kind;
    std::int32_t number;
    const char* symbol;
  };
  const case_ cases[] = {
      {"abs7+4", expr_kind::constant, 11, nullptr},
      {"abs7-9", expr_kind::constant, -2, nullptr},
      {"abs7-0xffffffff", expr_kind::constant, 8, nullptr},
      {"abs7+4294967295", expr_kind::constant, 6, nullptr},
      {"regd2+1", expr_kind::register_, reg_d0 + 3, nullptr},
      {"txt16+4", expr_kind::symbol, 4, "txt16"},
      {"undef_x-2147483648", expr_kind::symbol, -2147483647 - 1, "undef_x"},
      {"eqx+8", expr_kind::symbol, 8, "eqx"},
  };
  for (const case_& c : cases) {
    std::string text = std::string(c.text) + "(%a0)";
    operand op{};
    operand_split_cleared(text.data(), op);
    EXPECT_EQ(op.mode, mode_disp) << c.text;
    EXPECT_EQ(op.disp.exp.op, c.kind) << c.text;
    EXPECT_EQ(op.disp.exp.number, c.number) << c.text;
    const symbol* s = op.disp.exp.add_symbol;
    EXPECT_EQ(s ? std::string(s->coff.name) : std::string(), c.symbol ? c.symbol : "") << c.text;
  }
}

// The common forms are taken by the fast path itself (and still agree).
TEST(operand_fast, common_forms_take_the_fast_path) {
  const char* const forms[] = {
      "%d3", "%a5", "%sp", "%fp1", "%fpsr", "%sr", "%usp", "#12", "#-1", "&7", "#lbl+4",
      "lbl", "0x1234", "L9.w", "4:l", "(%a2)", "(%a2)+", "-(%sp)", "16(%a0)", "-4(%fp)",
      "lbl(%pc)", "(8,%a1)", "(lbl,%pc)", "8(%a0,%d1)", "8(%a0,%d1.l*4)", "8(%a0,%a2.w)", "(%a0,%a1)", "8(%pc,%a1)", "(4,%pc,%sp)",
      "lbl(%pc,%d0.w*2)", "(%a0,%d1)", "(%a0,%d1.l*8)", "(8,%a0,%d1.w*2)", "(lbl,%pc,%a3.l)",
      "(-8,%a0,%d1)", "(1+2)*4", "%D0", "%A0@", "(%a0)",
      // Register lists, up to the longest the token buffer holds.
      "%d0-%d3/%a0", "%d0/%d1", "%a6-%a0", "%fp0-%fp7/%fpcr", "%fpiar/%fpsr/%fpcr",
      "%d0-%d7/%a0-%a6/%fp0-%fp7", "%d0/%d2/%d4/%d6/%a0/%a2/%a4/%a6",
  };
  report_set_listing_sink(collect);
  for (const char* form : forms) {
    if (std::strcmp(form, "%A0@") == 0) continue;  // MIT forms go to the full parser
    std::string text = form;
    operand op;
    operand_reset(op);
    operand_lexer lexer(text.data());
    lexed_tokens taken;
    EXPECT_TRUE(operand_fast_parse(lexer, op, taken)) << form;
    expect_same_parse(form);
  }
  // Forms the fast path leaves: what it read is handed on.
  for (const char* form : {"%d0/%d1/%d2/%d3/%d4/%d5/%d6/%d7/%a0", "%d0-%d1-%d2", "%d0-%sr",
                           "%sr/%d0", "%d0-%d1/%a0.w", "%d0/", "%a0@(8)", "([8,%a0],%d1,4)", "(%d0)", "(%za0)",
                           "(8,%d0,%a0)", "8(%pc,%pc)", "%d0:%d1"}) {
    std::string text = form;
    operand op;
    operand_reset(op);
    operand_lexer lexer(text.data());
    lexed_tokens taken;
    EXPECT_FALSE(operand_fast_parse(lexer, op, taken)) << form;
    EXPECT_GE(taken.count, 1) << form;
    expect_same_parse(form);
  }
  report_set_listing_sink(nullptr);
}

}  // namespace
