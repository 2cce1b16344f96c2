// The fast path of the operand parser: the common operand forms (registers,
// immediates, absolute values, (An), (An)+, -(An), (d,An), d(An), and the
// indexed forms with an address register or pc as base) recognised straight
// from the lexer's tokens, giving the record the grammar's actions give.
// Anything else is left to the full parser, together with the tokens the
// fast path already took.
#pragma once

#include <memory>

#include "assembler/m68k/operand_grammar.h"
#include "assembler/m68k/operand_lexer.h"
#include "assembler/m68k/operands.h"

struct lexed_token {
  operand_grammar::terminal kind = operand_grammar::t_end;
  operand_value value;
};

// The longest form taken: ( d , An , Xn ) and the end, or a register list
// of up to 16 tokens (d0-d7/a0-a6/fp0-fp7 and the end is 12).
inline constexpr int max_fast_tokens = 16;

// The tokens read, in order; only the first `count` places hold one (the
// others are left unbuilt, so that a parse pays only for what it reads).
struct lexed_tokens {
  union place {
    place() {}
    lexed_token token;
  };
  place items[max_fast_tokens];
  int count = 0;

  lexed_token& add() { return *std::construct_at(&items[count++].token); }
  const lexed_token& operator[](int i) const { return items[i].token; }
};

// Reads tokens from `lexer` while they can still make one of the common
// forms. Returns true when they made one: `op` (reset by the caller) then
// holds its record. Otherwise returns false with the tokens read in `taken`,
// in order; the fast path stops at the first token that leaves the common
// forms, so the full parser reads each of these tokens too.
bool operand_fast_parse(operand_lexer& lexer, operand& op, lexed_tokens& taken);
