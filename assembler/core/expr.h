// Expressions: the value of an operand or directive argument. The parser
// folds constants and same-frag differences and leaves the rest as a small
// tree of expression symbols that the symbol table resolves at output time.
#pragma once

#include <cstdint>

struct symbol;
// Segment numbers; the enumerators are in assembler/core/segments.h.
enum segment : unsigned;

// Kinds of expression. The numbers are part of the record's meaning.
enum class expr_kind : unsigned char {
  illegal = 0,
  absent = 1,
  constant = 2,
  symbol = 3,
  symbol_rva = 4,  // never made by the parser; the .rva directive sets it
  register_ = 5,
  big = 6,
  uminus = 7,
  bit_not = 8,
  logical_not = 9,
  multiply = 10,
  divide = 11,
  modulus = 12,
  lshift = 13,
  rshift = 14,
  bit_ior = 15,
  bit_or_not = 16,
  bit_xor = 17,
  bit_and = 18,
  add = 19,
  subtract = 20,
  eq = 21,
  ne = 22,
  lt = 23,
  le = 24,
  ge = 25,
  gt = 26,
  logical_and = 27,
  logical_or = 28,
};
inline constexpr int expr_kind_count = 29;

struct expression {
  expr_kind op = expr_kind::illegal;
  symbol* add_symbol = nullptr;
  symbol* op_symbol = nullptr;
  // constant: the value. symbol and operator kinds: the addend.
  // register_: the register number. big: > 0 the count of 16-bit digits in
  // big_digits; < 0 a floating-point value in float_accumulator, minus the
  // lower-case type letter when one was written, else -1.
  std::int32_t number = 0;
  bool is_unsigned = false;
};

// Integers too large for 32 bits, as 16-bit digits, least significant first
// (up to 320 bits). Valid until the next expression is parsed.
inline constexpr int big_digit_count = 20;
extern std::uint16_t big_digits[big_digit_count];

// Parses an expression at input_pos (rank 0 for a whole expression; a higher
// rank stops at operators that bind no tighter) and returns the segment of
// the value: absolute when the result is a constant. input_pos is left after
// the expression.
segment expr(int rank, expression& out);
// One operand (a single term).
segment parse_operand(expression& out);
// The symbol standing for an expression: a plain symbol reference is its
// symbol; anything else becomes a new detached expression symbol.
symbol* expression_symbol_for(const expression& e);
// The value of "." at the current position.
void current_position_expression(expression& out);
// parse_operand into a scratch record; its number.
std::int32_t single_term_value();
// The MRI-mode changes of the operator tables (called once, after the
// options are known).
void expr_init();

// Folds two 32-bit values with a two-operand kind: wrap-around, division
// truncating toward zero, shifts by the count mod 32, comparisons giving -1
// or 0, logical operators 1 or 0. A zero divisor warns "division by zero"
// and counts as 1. `known` is cleared for a kind that is not a two-operand
// operator.
std::int32_t fold_constants(expr_kind op, std::int32_t left, std::int32_t right, bool* known);

// Operator tables, by input byte and by kind (exposed for tests).
expr_kind operator_at(const char* p, int* length);
int operator_rank(expr_kind kind);

// Name of an expression kind ("constant", "subtract", ...), for messages and
// debugging output.
const char* expr_kind_name(expr_kind kind);
