// Expressions: the value of an operand or directive argument. The parser
// folds constants and same-frag differences and leaves the rest as a small
// tree of expression symbols that the symbol table resolves at output time.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/core/expression.h"

// Integers too large for 32 bits, as 16-bit digits, least significant first
// (up to 320 bits). Valid until the next expression is parsed.
inline constexpr int big_digit_count = 20;
extern std::uint16_t big_digits[big_digit_count];

// Parses an expression at input_pos (rank 0 for a whole expression; a higher
// rank stops at operators that bind no tighter) and returns the segment of
// the value: absolute when the result is a constant. input_pos is left after
// the expression.
segment expr(int rank, expression& out);
// What expr makes of a text that is the symbol name `name` alone, as
// read_symbol_name delimits it (not "$" nor "." alone, not a ".startof." or
// ".sizeof." reference, not beginning with an end-of-statement byte),
// without reading the text again.
void symbol_name_expression(std::string_view name, expression& out);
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

// Operator tables, by input byte and by kind (exposed for tests).
expr_kind operator_at(const char* p, int* length);
int operator_rank(expr_kind kind);
