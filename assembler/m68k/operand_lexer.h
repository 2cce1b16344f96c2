// Cuts the text of one operand into the tokens of the operand grammar:
// punctuation, register names (looked up as register symbols, with index
// size and scale suffixes) and expressions (handed to the expression parser,
// with an optional size suffix).
#pragma once

#include <cstdint>

#include "assembler/m68k/operand_grammar.h"
#include "assembler/m68k/operands.h"

struct index_spec {
  std::int32_t reg = 0;
  std::int32_t size = 0;   // 0, 2 word, 3 long
  std::int32_t scale = 1;  // 1, 2, 4, 8
};

// The semantic value of a grammar symbol: a register number, an index
// register triple, a sized expression or a register-list mask.
struct operand_value {
  std::int32_t reg = 0;
  index_spec index;
  sized_expression exp;
  std::uint32_t mask = 0;
};

class operand_lexer {
 public:
  // `text` is NUL-terminated and writable (an expression's end is replaced by
  // a NUL while the expression parser reads it, then restored).
  explicit operand_lexer(char* text) : text_(text), cursor_(text) {}

  // The next token and its value; t_end at the end of the text. Bad size or
  // scale suffixes are reported through operand_error.
  operand_grammar::terminal next(operand_value& value);

 private:
  operand_grammar::terminal register_token(std::int32_t number, const char* after,
                                           operand_value& value);
  operand_grammar::terminal expression_token(operand_value& value);
  bool paren_is_token();
  // register_at, remembering the last answer: the lexer asks about the same
  // text up to three times (for "-(", for "(" and for the register itself).
  std::int32_t register_at_cached(const char* p, const char** after);
  bool register_follows(const char* p) {
    const char* after;
    return register_at_cached(p, &after) != 0;
  }

  char* text_;
  char* cursor_;
  const char* cached_at_ = nullptr;
  const char* cached_after_ = nullptr;
  std::int32_t cached_number_ = 0;
};
