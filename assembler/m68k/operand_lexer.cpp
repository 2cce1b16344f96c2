#include "assembler/m68k/operand_lexer.h"

#include <array>

#include "assembler/core/lex.h"

using namespace operand_grammar;

namespace {

bool is_letter_or_digit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The bytes that may end an expression token: the end of the text,
// parentheses, "," and "]". The others are skipped without a look.
constexpr std::array<bool, 256> make_expression_stops() {
  std::array<bool, 256> t{};
  for (unsigned char c : {'\0', '(', ')', ',', ']'}) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> expression_stops = make_expression_stops();

// Whether a "," comes at parenthesis depth 0 before the ")" that matches
// the "(" just before `p`.
bool comma_before_close(const char* p) {
  int depth = 0;
  for (; *p; ++p) {
    if (*p == '(') {
      ++depth;
    } else if (*p == ')') {
      if (depth == 0) return false;
      --depth;
    } else if (*p == ',' && depth == 0) {
      return true;
    }
  }
  return false;
}

terminal classify_register(std::int32_t number) {
  if (is_data_reg(number)) return t_dr;
  if (is_addr_reg(number)) return t_ar;
  if (is_fp_reg(number)) return t_fpr;
  if (is_fp_control_reg(number)) return t_fpcr;
  if (number == reg_pc) return t_lpc;
  if (number == reg_zpc) return t_lzpc;
  if (is_suppressed_data_reg(number)) return t_zdr;
  if (is_suppressed_addr_reg(number)) return t_zar;
  return t_creg;
}

}  // namespace

// "(" is a token before "[" and after "@" or ")" (the MIT forms), and when
// a register or a "," inside follows; otherwise it opens an expression such
// as (1+2)*4.
bool operand_lexer::paren_is_token() {
  if (cursor_[1] == '[') return true;
  if (cursor_ > text_ && (cursor_[-1] == '@' || cursor_[-1] == ')')) return true;
  return register_follows(cursor_ + 1) || comma_before_close(cursor_ + 1);
}

// The text does not change while the lexer runs (an expression's end is
// cut only while the expression parser reads it), and the expression parser
// creates only symbols that were missing, which are no registers: an answer
// for a position stays right for the whole operand.
std::int32_t operand_lexer::register_at_cached(const char* p, const char** after) {
  if (p != cached_at_) {
    cached_at_ = p;
    cached_number_ = register_at(p, &cached_after_);
  }
  if (cached_number_ != 0) *after = cached_after_;
  return cached_number_;
}

terminal operand_lexer::next(operand_value& value) {
  if (*cursor_ == ' ') ++cursor_;
  char c = *cursor_;
  switch (c) {
    case '\0':
      return t_end;
    case '#': ++cursor_; return t_hash;
    case '&': ++cursor_; return t_ampersand;
    case ')': ++cursor_; return t_rparen;
    case ',': ++cursor_; return t_comma;
    case '/': ++cursor_; return t_slash;
    case '@': ++cursor_; return t_at;
    case '[': ++cursor_; return t_lbracket;
    case ']': ++cursor_; return t_rbracket;
    case '+':
      // Only as the last character, as in (a0)+; otherwise a sign.
      if (cursor_[1] == '\0') {
        ++cursor_;
        return t_plus;
      }
      return expression_token(value);
    case '-':
      // -(a0) and d0-d3 against -4(a0).
      if (cursor_[1] == '\0' || register_follows(cursor_ + 1) ||
          (cursor_[1] == '(' && register_follows(cursor_ + 2))) {
        ++cursor_;
        return t_minus;
      }
      return expression_token(value);
    case '(':
      if (paren_is_token()) {
        ++cursor_;
        return t_lparen;
      }
      return expression_token(value);
    default:
      break;
  }
  const char* after;
  if (std::int32_t number = register_at_cached(cursor_, &after)) return register_token(number, after, value);
  return expression_token(value);
}

// A data or address register (suppressed ones too) directly followed by a
// size (".w", ":l" ...) and/or a scale ("*4", ":4") is an index register.
terminal operand_lexer::register_token(std::int32_t number, const char* after,
                                       operand_value& value) {
  cursor_ = const_cast<char*>(after);
  value.reg = number;
  terminal kind = classify_register(number);
  bool indexable = kind == t_dr || kind == t_ar || kind == t_zdr || kind == t_zar;
  char c = *cursor_;
  if (!indexable || (c != '.' && c != ':' && c != '*')) return kind;
  value.index = index_spec{number, 0, 1};
  if (c == '.' || c == ':') {
    ++cursor_;
    switch (*cursor_) {
      case 'l': case 'L': value.index.size = 3; break;
      case 'w': case 'W': value.index.size = 2; break;
      default: operand_error("illegal index size"); break;
    }
    if (*cursor_) ++cursor_;
  }
  if (*cursor_ == '*' || *cursor_ == ':') {
    ++cursor_;
    switch (*cursor_) {
      case '1': value.index.scale = 1; break;
      case '2': value.index.scale = 2; break;
      case '4': value.index.scale = 4; break;
      case '8': value.index.scale = 8; break;
      default: operand_error("illegal scale factor"); break;
    }
    if (*cursor_) ++cursor_;
  }
  return t_indexreg;
}

// An expression runs to the end of the text or, outside parentheses, to a
// ",", a "]", an unmatched ")", or a "(" right after ")" or a letter or digit
// (the displacement of 8(a0) or label(pc)). A trailing ".b" ".s" ".w" ".l"
// (or with ":") on a text longer than two characters is its size and is not
// shown to the expression parser.
terminal operand_lexer::expression_token(operand_value& value) {
  char* start = cursor_;
  char* end = start;
  int depth = 0;
  for (;; ++end) {
    while (!expression_stops[static_cast<unsigned char>(*end)]) ++end;
    char c = *end;
    if (c == '\0') break;
    if (c == '(') {
      if (depth == 0 && end > start && (end[-1] == ')' || is_letter_or_digit(end[-1]))) break;
      ++depth;
    } else if (c == ')') {
      if (depth == 0) break;
      --depth;
    } else if (depth == 0 && (c == ',' || c == ']')) {
      break;
    }
  }
  std::int32_t size = 0;
  char* cut = end;
  if (end - start > 2 && (end[-2] == '.' || end[-2] == ':')) {
    switch (end[-1]) {
      case 'b': case 'B': case 's': case 'S': size = 1; break;
      case 'w': case 'W': size = 2; break;
      case 'l': case 'L': size = 3; break;
      default: break;
    }
    if (size != 0) cut = end - 2;
  }

  char saved = *cut;
  *cut = '\0';
  char* outer_position = input_pos;
  input_pos = start;
  value.exp.size = size;
  value.exp.exp = expression{};
  expr(0, value.exp.exp);
  char* stop = input_pos;
  input_pos = outer_position;
  *cut = saved;

  // Text the expression parser left unread before the cut is lexed again,
  // so that junk inside an operand is a parse error rather than dropped.
  cursor_ = (stop > start && stop < cut) ? stop : end;
  return t_expr;
}
