/*
 * Feeds operand text to the expression parser and compares the expression, segment, unread text
 * and printed messages that come back. Text goes into a buffer, input_pos is aimed at it, expr
 * reads from there, and the results are gathered in one struct. The parser also works on global
 * state: the settings, the symbol table, the current section and frag, and big_digits. The fixture
 * therefore resets most of that before each test. Within a test the order of steps matters,
 * because labels, frags and section switches made earlier decide how later expressions come out.
 */
#include "assembler/core/expr.h"

#include <gtest/gtest.h>

#include <string>

#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"

namespace {

// The reporters' output holds the message.
#define EXPECT_MESSAGE(output, text) \
  EXPECT_NE((output).find(text), std::string::npos) << "output: " << (output)

// Result of one parse. The digits of a big number are not copied here: they stay in the global
// big_digits, so check them before parsing anything else.
struct parsed {
  expression e;
  segment seg;
  std::string rest;      // unread text of the line
  std::string messages;  // what the reporters printed
};

// Each test starts in the default syntax with an empty .text position. A test that needs MRI
// syntax calls start(true) itself, which repeats the whole setup.
class expr_test : public testing::Test {
 protected:
  void SetUp() override { start(false); }
  // settings is global, so the MRI flag is cleared and expr_init run again; otherwise the syntax
  // chosen by one test would carry over into the next.
  void TearDown() override {
    settings.mri_mode = false;
    expr_init();
  }

  // The mode is stored before expr_init runs, and the section is selected only after symbols,
  // frags and subsections have been set up.
  static void start(bool mri) {
    settings.mri_mode = mri;
    case_sensitive = true;
    symbol_begin();
    frag_start();
    subsections_begin();
    subseg_set_rest(seg_text, 0);
    expr_init();
  }

  // The text is copied into a member, not a local, because input_pos still points into it after
  // the return. The added newline ends the statement, as it would in a source line.
  parsed parse(const std::string& text) {
    buffer_ = text + "\n";
    input_pos = buffer_.data();
    parsed p;
    testing::internal::CaptureStderr();
    p.seg = expr(0, p.e);
    p.messages = testing::internal::GetCapturedStderr();
    // The end bound leaves out the added newline, so a fully read operand gives an empty rest.
    // This relies on the parser stopping at the newline and not passing it.
    p.rest = std::string(input_pos, buffer_.data() + buffer_.size() - 1);
    return p;
  }

  // A constant with no messages and nothing left over.
  void expect_constant(const std::string& text, std::int32_t value) {
    // Passing the text to each check names the failing case, since many cases share these lines.
    parsed p = parse(text);
    EXPECT_EQ(p.e.op, expr_kind::constant) << text;
    EXPECT_EQ(p.e.number, value) << text;
    EXPECT_EQ(p.seg, seg_absolute) << text;
    EXPECT_EQ(p.rest, "") << text;
    EXPECT_EQ(p.messages, "") << text;
  }

  std::string buffer_;
};

TEST_F(expr_test, precedence_and_folding) {
  // Shifts rank with multiplication: 1-2<<1 is 1-(2<<1) = -3, and 8>>1+1 is (8>>1)+1 = 5. Bitwise
  // operators bind tighter than comparisons: 1|2<3 is 3<3 = 0. A true comparison gives -1, but &&
  // and || give 1. Binary ! is or-not, so 1!2 = 1|~2 = -3, and !! is exclusive or, so 7!!2 = 5. A
  // shift count wraps at 32, making 1<<33 equal 2.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"1+2*3", 7},       {"(1+2)*3", 9},      {"8>>1+1", 5},      {"1<2", -1},
      {"2<1", 0},         {"1<>1", 0},         {"2<>1", -1},       {"3&&0", 0},
      {"!0", 1},          {"!5", 0},           {"10-3-2", 5},      {"100/10/5", 2},
      {"1-2<<1", -3},     {"1<2&&2<3", 1},     {"0||1&&0", 0},     {"2<=2", -1},
      {"3>=4", 0},        {"3>2", -1},         {"1!2", -3},        {"7!!2", 5},
      {"6^3", 5},         {"6&3", 2},          {"6|1", 7},         {"5%3", 2},
      {"-7/2", -3},       {"-7%2", -1},        {"1<<33", 2},       {"-8>>1", -4},
      {"1||0", 1},        {"~0", -1},          {"-(2+3)", -5},     {"+4", 4},
      {"[1+1]*2", 4},     {"0x80000000/-1", INT32_MIN},            {"0x7fffffff+1", INT32_MIN},
      {"2 + 3", 5},       {"1+2*3-4/2", 5},    {"6&3|8", 10},      {"1|2<3", 0},
  };
  for (const auto& c : cases) expect_constant(c.text, c.value);
}

TEST_F(expr_test, number_forms) {
  // Values are compared as signed 32-bit numbers, so 4294967295 (all 32 bits set) reads as -1.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"0x1F", 31}, {"0X10", 16}, {"017", 15}, {"0b101", 5}, {"0B11", 3},
      {"0", 0},     {"4294967295", -1},        {"000000000001", 1},
      {"0b-1", -1},  // a binary 0 (no digits) minus 1
  };
  for (const auto& c : cases) expect_constant(c.text, c.value);

  // The leading 0 selects octal, where 8 is not a digit: the number ends after the 0 and the 8
  // stays unread, without turning the value into an error.
  parsed p = parse("08");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_EQ(p.e.number, 0);
  EXPECT_EQ(p.rest, "8");

  // -1 clears is_unsigned; other values keep it.
  EXPECT_FALSE(parse("-1").e.is_unsigned);
  EXPECT_TRUE(parse("1").e.is_unsigned);

  // Without the scrubber an apostrophe gives the next byte, signed.
  expect_constant("'a", 97);
  expect_constant("'\xff", -1);
}

TEST_F(expr_test, big_numbers_as_16_bit_digits) {
  // 999999999999 = 0xE8_D4A5_0FFF.
  parsed p = parse("999999999999");
  EXPECT_EQ(p.e.op, expr_kind::big);
  // For a big integer, number is the count of 16-bit digits in use, with the least significant
  // digit at index 0.
  EXPECT_EQ(p.e.number, 3);
  EXPECT_EQ(big_digits[0], 0x0fff);
  EXPECT_EQ(big_digits[1], 0xd4a5);
  EXPECT_EQ(big_digits[2], 0x00e8);

  // 2^64 in hex: 17 digits, five 16-bit digits.
  p = parse("0x10000000000000000");
  EXPECT_EQ(p.e.op, expr_kind::big);
  EXPECT_EQ(p.e.number, 5);
  // The sixteen hex zeros fill digits 0 to 3, four to each, so the leading 1 lands alone in digit
  // 4.
  EXPECT_EQ(big_digits[4], 1);
  EXPECT_EQ(big_digits[0] | big_digits[1] | big_digits[2] | big_digits[3], 0);

  // Eleven digits that still fit become small after all.
  expect_constant("000000000010", 8);  // octal
  expect_constant("0x000000000ff", 255);

  p = parse("999999999999+1");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  // A big number cannot take part in arithmetic; it is replaced by 0, so the sum is 0+1 = 1.
  EXPECT_EQ(p.e.number, 1);
  EXPECT_MESSAGE(p.messages, ("Warning: left operand is a bignum; integer 0 assumed"));
}

TEST_F(expr_test, floating_point_constants) {
  parsed p = parse("0f1.5");
  EXPECT_EQ(p.e.op, expr_kind::big);
  // A negative number marks a floating-point value and keeps the letter that introduced it, while
  // a positive one counts integer digits. Code that handles the big kind must look at the sign
  // first.
  EXPECT_EQ(p.e.number, -'f');
  EXPECT_EQ(p.rest, "");
  for (const char* text : {"0d2.5", "0e1", "0r1", "0s1.0", "0p1"}) {
    p = parse(text);
    EXPECT_EQ(p.e.op, expr_kind::big) << text;
    EXPECT_EQ(p.e.number, -text[1]) << text;
  }
  p = parse("1+0f1.5");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_EQ(p.e.number, 1);
  EXPECT_MESSAGE(p.messages, ("Warning: right operand is a float; integer 0 assumed"));
  // A decimal number with a fraction is a floating-point value too, so that
  // integer directives can say so.
  for (const char* text : {"1.5", "10.25e2", "0.5"}) {
    p = parse(text);
    EXPECT_EQ(p.e.op, expr_kind::big) << text;
    // No format letter was written, so the marker is plain -1, which differs from every negated
    // letter above.
    EXPECT_EQ(p.e.number, -1) << text;
    EXPECT_EQ(p.rest, "") << text;
  }
  // A point makes a fraction only when a digit follows; here the number ends at 4 and ".w" is left
  // for the caller.
  p = parse("4.w");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_EQ(p.rest, ".w");

  p = parse("0d1e5000");
  EXPECT_EQ(p.e.op, expr_kind::big);
  EXPECT_MESSAGE(p.messages, ("Error: bad floating-point constant: exponent overflow, probably assembling junk"));
}

TEST_F(expr_test, numeric_label_references) {
  // The literal is split on purpose: written together, "\21" would be read as a single octal
  // escape and the instance digit would be lost. Label 0 leaves its own number out of the name, so
  // this is "L", the byte 2 and instance 1.
  const std::string forward0 = std::string("L\2") + "1";
  // «0f» at the end, before a comma and before another label letter is label
  // 0 forward.
  for (const char* text : {"0f", "0f,1", "0f-0b"}) {
    parsed p = parse(text);
    ASSERT_EQ(p.e.op == expr_kind::symbol || p.e.op == expr_kind::subtract, true) << text;
    EXPECT_EQ(std::string(p.e.add_symbol->coff.name), forward0) << text;
  }

  parsed p = parse("1b");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_EQ(p.e.number, 0);
  EXPECT_MESSAGE(p.messages, ("Error: backw. ref to unknown label \"1:\", 0 assumed."));

  p = parse("1f");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  symbol* forward = p.e.add_symbol;
  EXPECT_EQ(std::string(forward->coff.name), std::string("L1\2") + "1");
  EXPECT_EQ(p.seg, seg_unknown);
  // Defining the label returns the symbol the earlier 1f created, so references already made
  // resolve to it. From then on 1b means instance 1 and 1f moves on to instance 2.
  symbol* defined = define_fb_label(1);
  EXPECT_EQ(defined, forward);  // the forward reference is the next definition
  p = parse("1b");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(p.e.add_symbol, defined);
  EXPECT_EQ(p.seg, seg_text);
  p = parse("1f");
  EXPECT_EQ(std::string(p.e.add_symbol->coff.name), std::string("L1\2") + "2");

  // Dollar labels: forward to the next instance until defined.
  p = parse("5$");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(std::string(p.e.add_symbol->coff.name), std::string("L5\1") + "1");
  // Before the definition 5$ named the coming instance; afterwards it names the defined one.
  // Dollar labels use byte 1 as separator where the f/b labels use byte 2.
  symbol* dollar = define_dollar_label(5);
  EXPECT_EQ(parse("5$").e.add_symbol, dollar);
  EXPECT_EQ(std::string(parse("0$").e.add_symbol->coff.name), std::string("L\1") + "1");
}

TEST_F(expr_test, symbols_and_segments) {
  symbol_define_absolute("five", 5);
  expect_constant("five", 5);
  expect_constant("five*2+1", 11);

  symbol* a = define_label_here("a");
  // Both labels lie in one frag, 4 bytes apart, so their distance is already known: b-a = 4, and
  // a-(b+2) = 0-(4+2) = -6.
  frag_append(4);
  symbol* b = define_label_here("b");
  expect_constant("b-a", 4);
  expect_constant("a-(b+2)", -6);

  parsed p = parse("b+3");
  EXPECT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(p.e.add_symbol, b);
  EXPECT_EQ(p.e.number, 3);
  EXPECT_EQ(p.seg, seg_text);
  EXPECT_TRUE(b->used);

  p = parse("3+b");
  EXPECT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(p.e.number, 3);
  EXPECT_EQ(p.seg, seg_text);

  // Different frags of one section: the difference waits for relaxation.
  frag_new(0);
  symbol* c = define_label_here("c");
  p = parse("c-a");
  EXPECT_EQ(p.e.op, expr_kind::subtract);
  EXPECT_EQ(p.e.add_symbol, c);
  EXPECT_EQ(p.e.op_symbol, a);
  EXPECT_EQ(p.seg, seg_text);
  EXPECT_EQ(p.messages, "");

  // Across sections only a difference is accepted.
  subseg_set_rest(seg_data, 0);
  symbol* d = define_label_here("d");
  p = parse("d-a");
  EXPECT_EQ(p.e.op, expr_kind::subtract);
  EXPECT_EQ(p.messages, "");
  p = parse("a+d");
  // The error does not discard the result: the add expression is still built with both operands.
  EXPECT_EQ(p.e.op, expr_kind::add);
  EXPECT_EQ(p.e.op_symbol, d);
  EXPECT_MESSAGE(p.messages, ("Error: operation combines symbols in different segments"));

  // Anything else becomes a tree of expression symbols.
  p = parse("2*a");
  EXPECT_EQ(p.e.op, expr_kind::multiply);
  ASSERT_NE(p.e.add_symbol, nullptr);
  // The operands of a tree are symbols, so the constant 2 is wrapped in one that belongs to
  // seg_absolute and has the value 2.
  EXPECT_EQ(symbol_segment(p.e.add_symbol), seg_absolute);
  EXPECT_EQ(p.e.add_symbol->value.number, 2);
  EXPECT_EQ(p.e.op_symbol, a);
  EXPECT_TRUE(p.e.is_unsigned);

  p = parse("-a");
  EXPECT_EQ(p.e.op, expr_kind::uminus);
  EXPECT_EQ(p.e.add_symbol, a);

  p = parse("undefined_one");
  EXPECT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(p.seg, seg_unknown);
  EXPECT_TRUE(symbol_is_undefined(p.e.add_symbol));
}

TEST_F(expr_test, current_position_and_section_references) {
  frag_append(6);
  parsed p = parse(".");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(p.seg, seg_text);
  // The six bytes just appended put the current position at offset 6 of the current frag.
  EXPECT_EQ(p.e.add_symbol->value.number, 6);
  EXPECT_EQ(p.e.add_symbol->frag, current_frag);

  subseg_set_rest(seg_absolute, 0);
  // In the absolute section the position is a plain number taken from absolute_offset, so "."
  // folds to a constant instead of making a symbol.
  absolute_offset = 12;
  expect_constant(".", 12);
  subseg_set_rest(seg_text, 0);

  p = parse(".startof.(foo)");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_STREQ(p.e.add_symbol->coff.name, ".startof.foo");
  EXPECT_EQ(symbol_lookup(".startof.foo"), nullptr);  // not entered
  p = parse(".sizeof. ( bar )");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_STREQ(p.e.add_symbol->coff.name, ".sizeof.bar");
  // A space after the second point with no parenthesis is an error, whereas .startof.foo below is
  // read whole as an ordinary name.
  p = parse(".startof. foo");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_MESSAGE(p.messages, ("Error: syntax error in .startof. or .sizeof."));
  for (const char* name : {".startofx", ".startof.foo"}) {  // ordinary names
    p = parse(name);
    ASSERT_EQ(p.e.op, expr_kind::symbol);
    EXPECT_STREQ(p.e.add_symbol->coff.name, name);
  }
}

TEST_F(expr_test, messages_and_substitutes) {
  parsed p = parse("4/0");
  // The result is what a divisor of 1 would give: quotient 4 here, remainder 0 in the next case.
  EXPECT_EQ(p.e.number, 4);
  EXPECT_MESSAGE(p.messages, ("Warning: division by zero"));
  p = parse("4%0");
  EXPECT_EQ(p.e.number, 0);
  EXPECT_MESSAGE(p.messages, ("Warning: division by zero"));

  p = parse("1+");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_EQ(p.e.number, 1);
  EXPECT_MESSAGE(p.messages, ("Warning: missing operand; zero assumed"));

  p = parse("(1+2");
  EXPECT_EQ(p.e.number, 3);
  EXPECT_MESSAGE(p.messages, ("Error: Missing ')' assumed"));

  p = parse("#");
  EXPECT_EQ(p.e.op, expr_kind::constant);
  EXPECT_EQ(p.e.number, 0);
  EXPECT_EQ(p.rest, "");  // the bad byte is consumed
  EXPECT_MESSAGE(p.messages, ("Error: Bad expression"));

  p = parse("-,");
  // With no operand after it the minus is dropped and the whole expression is absent, not zero;
  // the comma stays unread for the caller.
  EXPECT_EQ(p.e.op, expr_kind::absent);
  EXPECT_EQ(p.rest, ",");
  EXPECT_MESSAGE(p.messages, ("Warning: Unary operator - ignored because bad operand follows"));

  p = parse("");
  EXPECT_EQ(p.e.op, expr_kind::absent);
  p = parse(";x");
  EXPECT_EQ(p.e.op, expr_kind::absent);
  EXPECT_EQ(p.rest, ";x");
}

TEST_F(expr_test, mri_forms) {
  // SetUp has already started in the default syntax, so everything is set up again with MRI mode
  // on.
  start(true);
  // Suffix letters choose the radix: 0ABH is 0xAB = 171. Up to two characters are packed low, 'AB'
  // = 0x4142 = 16706, but three are left-aligned in 32 bits, 'ABC' = 0x41424300. A doubled quote
  // inside quotes stands for one quote, code 39. Single ! is a plain or here, so 1!2 = 3.
  const struct {
    const char* text;
    std::int32_t value;
  } cases[] = {
      {"$1F", 31},   {"%101", 5},  {"@17", 15},    {"1FH", 31},  {"101B", 5},
      {"0ABH", 171}, {"12D", 12},  {"17Q", 15},    {"17O", 15},  {"2*3<<1", 12},
      {"1!2", 3},    {"'AB'", 16706},              {"'A'", 65},  {"'ABC'", 1094861568},
      {"''''", 39},  {"\"0", -1},  {"A'B'", 66},   {"2+3*4", 14},
  };
  for (const auto& c : cases) expect_constant(c.text, c.value);

  parsed p = parse("E'A'");
  // The error is reported, yet the value is still the ASCII code of A.
  EXPECT_EQ(p.e.number, 65);
  EXPECT_MESSAGE(p.messages, ("Error: EBCDIC constants are not supported"));

  // Five characters: three digits, the last holding one shifted character.
  p = parse("'ABCDE'");
  EXPECT_EQ(p.e.op, expr_kind::big);
  EXPECT_EQ(p.e.number, 3);
  EXPECT_EQ(big_digits[2], 0x4142);
  EXPECT_EQ(big_digits[1], 0x4344);
  EXPECT_EQ(big_digits[0], 0x4500);

  // One character over the limit: 20 digits of two characters each hold 40, so the count stays at
  // 20 and the error is reported.
  p = parse("'" + std::string(41, 'x') + "'");
  EXPECT_EQ(p.e.op, expr_kind::big);
  EXPECT_EQ(p.e.number, 20);
  EXPECT_MESSAGE(p.messages, ("Error: Character constant too large"));

  // "*" alone and "$" alone are the current position; "?" is a name character.
  p = parse("*");
  EXPECT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_EQ(p.seg, seg_text);
  p = parse("a?b");
  ASSERT_EQ(p.e.op, expr_kind::symbol);
  EXPECT_STREQ(p.e.add_symbol->coff.name, "a?b");

  // A decimal point makes a floating-point number.
  p = parse("1.5");
  EXPECT_EQ(p.e.op, expr_kind::big);
  EXPECT_EQ(p.e.number, -1);
}

}  // namespace
