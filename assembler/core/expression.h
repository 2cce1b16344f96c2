// The expression record: the kind of a value, its symbols and its number,
// and the arithmetic on kinds that the parser and the symbol table share.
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

// The pointers first and the small fields together at the end, so that no
// padding lies between fields: every symbol and operand holds one.
struct expression {
  symbol* add_symbol = nullptr;
  symbol* op_symbol = nullptr;
  // constant: the value. symbol and operator kinds: the addend.
  // register_: the register number. big: > 0 the count of 16-bit digits in
  // big_digits; < 0 a floating-point value in float_accumulator, minus the
  // lower-case type letter when one was written, else -1.
  std::int32_t number = 0;
  expr_kind op = expr_kind::illegal;
  bool is_unsigned = false;
};

// Folds two 32-bit values with a two-operand kind: wrap-around, division
// truncating toward zero, shifts by the count mod 32, comparisons giving -1
// or 0, logical operators 1 or 0. A zero divisor warns "division by zero"
// and counts as 1. `known` is cleared for a kind that is not a two-operand
// operator.
std::int32_t fold_constants(expr_kind op, std::int32_t left, std::int32_t right, bool* known);

// Name of an expression kind ("constant", "subtract", ...), for messages and
// debugging output.
const char* expr_kind_name(expr_kind kind);
