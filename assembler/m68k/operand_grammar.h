// The grammar of one 680x0 operand (Motorola, MIT and generic forms, register
// lists) and its LALR(1) parsing tables, derived from the rule table once, on
// first use.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace operand_grammar {

// Terminal symbols: end of input, the error token, the symbol for unknown
// token codes, the token kinds, then the single-character tokens.
enum terminal : std::uint8_t {
  t_end,
  t_error,
  t_undefined,
  t_dr,        // data register d0..d7
  t_ar,        // address register a0..a7
  t_fpr,       // floating-point register fp0..fp7
  t_fpcr,      // fpiar, fpsr, fpcr
  t_lpc,       // pc
  t_lzpc,      // zpc
  t_zdr,       // zd0..zd7
  t_zar,       // za0..za7
  t_creg,      // any other register
  t_indexreg,  // an index register with size or scale
  t_expr,      // an expression, possibly sized
  t_hash,      // #
  t_ampersand, // &
  t_lparen,    // (
  t_rparen,    // )
  t_plus,      // +
  t_minus,     // -
  t_comma,     // ,
  t_lbracket,  // [
  t_rbracket,  // ]
  t_at,        // @
  t_slash,     // /
  terminal_count
};

// Nonterminal symbols; n_accept is the augmented start symbol.
enum nonterminal : std::uint8_t {
  n_accept = terminal_count,
  n_operand,
  n_generic_operand,
  n_motorola_operand,
  n_mit_operand,
  n_zireg,
  n_zdireg,
  n_zadr,
  n_zdr,
  n_apc,
  n_zapc,
  n_optzapc,
  n_zpc,
  n_optczapc,
  n_optcexpr,
  n_optexprc,
  n_reglist,
  n_ireglist,
  n_reglistpair,
  n_reglistreg,
  symbol_count
};
inline constexpr int nonterminal_count = symbol_count - n_accept;

inline constexpr int max_rule_length = 10;

struct rule {
  std::uint8_t lhs = 0;
  std::uint8_t length = 0;
  std::array<std::uint8_t, max_rule_length> rhs{};
};

// Rule 0 is the augmented start (accept: operand end); rules 1..82 are the
// operand grammar. Each rule's number selects its action in the parser.
inline constexpr int rule_count = 83;
std::span<const rule> rules();

enum class action_kind : std::uint8_t { error, shift, reduce, accept };
struct action {
  action_kind kind = action_kind::error;
  std::uint16_t target = 0;  // state to shift to, or rule to reduce by
};

struct parse_tables {
  int state_count = 0;
  std::vector<action> actions;      // state * terminal_count + terminal
  std::vector<std::uint16_t> gotos;  // state * nonterminal_count + (symbol - n_accept)
  // Conflicts met while filling the tables (shift preferred over reduce, the
  // earlier rule over the later one). The operand grammar has none.
  int conflicts = 0;

  const action& at(int state, int symbol) const {
    return actions[static_cast<std::size_t>(state) * terminal_count + static_cast<std::size_t>(symbol)];
  }
  int go_to(int state, int symbol) const {
    return gotos[static_cast<std::size_t>(state) * nonterminal_count +
                 static_cast<std::size_t>(symbol - n_accept)];
  }
};

// Built on the first call and kept for the run.
const parse_tables& tables();

}  // namespace operand_grammar
