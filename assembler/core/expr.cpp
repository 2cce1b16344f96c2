/*
 * Turns the text at input_pos into an expression: an operator kind, up to two symbols and a 32-bit
 * number added beside them. parse_operand reads one operand with its unary operators, and expr
 * joins operands by operator rank, the two calling each other for parentheses. Constants fold at
 * once; what cannot be folded becomes a tree, in which expression_symbol_for wraps a
 * sub-expression as a symbol. Values too large for the number go to the shared big_digits or
 * float_accumulator, so a later big value replaces an earlier one. expr_init must run once the MRI
 * mode is settled, because it rebuilds the operator tables for that mode.
 */
#include "assembler/core/expr.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "assembler/core/float_number.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"

// Holds one big integer or long MRI character constant, least significant 16-bit digit first. It
// belongs to the expression last read with op big and a positive number, which is the count of
// digits in use.
std::uint16_t big_digits[big_digit_count];

namespace {

using K = expr_kind;

// Operators by their first byte; two-byte operators by their second byte
// (none when the first byte alone is no operator either).
struct two_byte_operator {
  char first, second;
  expr_kind kind;
};
constexpr two_byte_operator two_byte_operators[] = {
    {'<', '<', K::lshift},  {'<', '>', K::ne},          {'<', '=', K::le},
    {'>', '>', K::rshift},  {'>', '=', K::ge},          {'!', '!', K::bit_xor},
    {'&', '&', K::logical_and}, {'|', '|', K::logical_or},
};

// The value-initialized table relies on the illegal kind being the enumerator with value 0, so
// bytes not set here end an expression.
constexpr std::array<expr_kind, 256> normal_operator_codes() {
  std::array<expr_kind, 256> t{};  // illegal: no operator
  t['*'] = K::multiply;
  t['/'] = K::divide;
  t['%'] = K::modulus;
  t['|'] = K::bit_ior;
  t['!'] = K::bit_or_not;
  t['^'] = K::bit_xor;
  t['&'] = K::bit_and;
  t['+'] = K::add;
  t['-'] = K::subtract;
  t['<'] = K::lt;
  t['>'] = K::gt;
  return t;
}

// A higher rank binds tighter. Kinds left at 0 cannot continue an expression, since expr wants a
// rank above the one it was given. The bitwise operators stand above addition, unlike in C: 1+1|1
// is 1+(1|1) = 2.
constexpr std::array<int, expr_kind_count> normal_ranks() {
  std::array<int, expr_kind_count> r{};
  auto at = [&](K k) -> int& { return r[static_cast<int>(k)]; };
  at(K::uminus) = at(K::bit_not) = at(K::logical_not) = 8;
  at(K::multiply) = at(K::divide) = at(K::modulus) = at(K::lshift) = at(K::rshift) = 7;
  at(K::bit_ior) = at(K::bit_or_not) = at(K::bit_xor) = at(K::bit_and) = 6;
  at(K::add) = at(K::subtract) = 4;
  at(K::eq) = at(K::ne) = at(K::lt) = at(K::le) = at(K::ge) = at(K::gt) = 3;
  at(K::logical_and) = 2;
  at(K::logical_or) = 1;
  return r;
}

// operator_at relies on this (and MRI mode only gives "!" another code).
constexpr bool two_byte_operators_begin_with_operators() {
  const std::array<expr_kind, 256> codes = normal_operator_codes();
  for (const auto& two : two_byte_operators)
    if (codes[static_cast<unsigned char>(two.first)] == K::illegal) return false;
  return true;
}
static_assert(two_byte_operators_begin_with_operators());

// Writable copies, in the normal mode's form until expr_init adapts them.
std::array<expr_kind, 256> operator_code_table = normal_operator_codes();
std::array<int, expr_kind_count> operator_rank_table = normal_ranks();

// Signed overflow is undefined in C++, so the sum is made in unsigned arithmetic and wraps modulo
// 2^32: 0x7fffffff + 1 gives -0x80000000.
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrap_sub(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

bool mri() { return settings.mri_mode; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
int lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }

// Leaves is_unsigned as the caller had it, as do set_symbol and the big-value cases.
void set_constant(expression& out, std::int32_t value) {
  out.op = K::constant;
  out.add_symbol = out.op_symbol = nullptr;
  out.number = value;
}

void set_symbol(expression& out, symbol* sym) {
  out.op = K::symbol;
  out.add_symbol = sym;
  out.op_symbol = nullptr;
  out.number = 0;
}

// A floating-point constant at the position into float_accumulator.
// type_letter 0: none written.
void read_float_constant(expression& out, char type_letter) {
  // An error is reported but the result is still marked as a big value, so the caller carries on
  // with the statement.
  int result = float_read_decimal(input_pos, float_accumulator, ".", "eE");
  if (result == float_read_exponent_overflow)
    report_error("bad floating-point constant: exponent overflow, probably assembling junk");
  else if (result != float_read_ok)
    report_error("bad floating-point constant: unknown error code=%d.", result);
  out.op = K::big;
  out.add_symbol = out.op_symbol = nullptr;
  // A negative number marks a floating-point value, a positive one a big integer. The letter
  // survives in it: 'F' and 'f' both give -102, and no letter gives -1.
  out.number = type_letter ? -lower(type_letter) : -1;
}

// «Nb» and «Nf».
void fb_label_reference(long n, char direction, expression& out) {
  // Backward means an instance already defined, so a missing one is an error and yields 0. Forward
  // names the next instance, which is created undefined here and can be defined later.
  if (direction == 'b') {
    symbol* sym = symbol_lookup(local_fb_name(n, 0));
    if (!sym || !symbol_is_defined(sym)) {
      report_error("backw. ref to unknown label \"%ld:\", 0 assumed.", n);
      set_constant(out, 0);
      return;
    }
    set_symbol(out, sym);
    return;
  }
  set_symbol(out, symbol_lookup_or_create(local_fb_name(n, 1)));
}

// «N$»: the current instance when defined, else the next one.
void dollar_label_reference(long n, expression& out) {
  symbol* sym = nullptr;
  if (local_dollar_is_defined(n)) sym = symbol_lookup(local_dollar_name(n, 0));
  // sym is null here both when the label has no definition yet and when the lookup found nothing,
  // so the instance is chosen again before the symbol is created.
  if (!sym) sym = symbol_lookup_or_create(local_dollar_name(n, local_dollar_is_defined(n) ? 0 : 1));
  set_symbol(out, sym);
}

// Digits read in a radix before a number no longer fits in 32 bits.
int small_digit_limit(int radix) {
  // The digit count must stay below the limit: eight hex digits are small, a ninth sends the
  // number through big_digits. Leading zeros count too, which parse_integer makes good afterwards.
  switch (radix) {
    case 2: return 33;
    case 8: return 12;
    case 16: return 9;
    default: return 11;
  }
}

// A number at the position; radix 0 takes the radix from an MRI suffix.
void parse_integer(int radix, expression& out) {
  // Radix 0 looks at the last character of the whole alphanumeric run before reading a digit. For
  // «10H» that is H, so the radix is 16, the digits 1 and 0 give 16, and the suffix is stepped
  // over at the end. Without a suffix, a following "." or an "e" in the run makes it a
  // floating-point number, and otherwise it is decimal.
  char* const start = input_pos;
  bool suffix = false;
  if (radix == 0) {
    char* p = start;
    bool has_e = false;
    while (std::isalnum(static_cast<unsigned char>(*p))) {
      if (*p == 'e' || *p == 'E') has_e = true;
      ++p;
    }
    if (p == start) {
      radix = 10;
    } else {
      switch (std::toupper(static_cast<unsigned char>(p[-1]))) {
        case 'B': radix = 2; suffix = true; break;
        case 'D': radix = 10; suffix = true; break;
        case 'H': radix = 16; suffix = true; break;
        case 'O':
        case 'Q': radix = 8; suffix = true; break;
        default:
          if (*p == '.' || has_e) {
            read_float_constant(out, 0);
            return;
          }
          radix = 10;
          break;
      }
    }
  }

  std::uint32_t value = 0;
  int count = 0;
  char* p = start;
  // The loop relies on hex_value giving bytes that are no digits a value of at least 16, the
  // terminating NUL included. The value may wrap for a long number; the count then decides whether
  // it is used. With no digit at all the result is 0 and the position does not move.
  for (unsigned d; (d = hex_value[static_cast<unsigned char>(*p)]) < static_cast<unsigned>(radix); ++p) {
    value = value * static_cast<std::uint32_t>(radix) + d;
    ++count;
  }
  bool small = count < small_digit_limit(radix);
  int digits = 0;
  if (!small) {
    // Again, as 16-bit digits; carries beyond the last digit are lost.
    std::fill(std::begin(big_digits), std::end(big_digits), 0);
    digits = 1;
    for (char* q = start; q != p; ++q) {
      std::uint32_t carry = hex_value[static_cast<unsigned char>(*q)];
      for (int i = 0; i < digits; ++i) {
        // Multiplies the number so far by the radix and adds the new digit, passing the carry
        // upward. Hex 123456789 ends as the digits 0x6789, 0x2345 and 0x1, so digits is 3.
        std::uint32_t t = big_digits[i] * static_cast<std::uint32_t>(radix) + carry;
        big_digits[i] = static_cast<std::uint16_t>(t & 0xffff);
        carry = t >> 16;
      }
      while (carry && digits < big_digit_count) {
        big_digits[digits++] = static_cast<std::uint16_t>(carry & 0xffff);
        carry >>= 16;
      }
    }
    // Two digits fit in 32 bits, so a number that was only long through leading zeros, such as hex
    // 000000001, becomes an ordinary constant again and may also name a label.
    if (digits <= 2) {
      small = true;
      value = big_digits[0] | (digits == 2 ? std::uint32_t{big_digits[1]} << 16 : 0);
    }
  }
  input_pos = p;
  if (suffix) ++input_pos;
  if (small) {
    // A letter or "$" directly after the digits makes the number a label reference. In radix 16 b
    // and f were already read as digits, and with radix 0 a final b was taken as the binary
    // suffix.
    const char next = *input_pos;
    if (next == 'b' || next == 'f') {
      ++input_pos;
      fb_label_reference(static_cast<long>(value), next, out);
      return;
    }
    if (next == '$') {
      ++input_pos;
      dollar_label_reference(static_cast<long>(value), out);
      return;
    }
    set_constant(out, static_cast<std::int32_t>(value));
    return;
  }
  out.op = K::big;
  out.add_symbol = out.op_symbol = nullptr;
  out.number = digits;
}

// MRI «'text'»: position after the opening apostrophe.
void parse_mri_char_constant(expression& out) {
  if (input_pos[0] == '\'' && input_pos[1] != '\'') {
    set_constant(out, 0);
    return;
  }
  // Two characters share one 16-bit digit, the first in the high byte, and digits are filled from
  // the top of the array down. That way the text's first characters end up most significant
  // without the length being known beforehand.
  std::fill(std::begin(big_digits), std::end(big_digits), 0);
  int used = 0;        // digits begun, filled from the top
  bool half = false;   // the last digit holds one character so far
  bool too_large = false;
  for (;;) {
    char ch = *input_pos;
    // The terminator is left unread, so the statement reader still sees the end of the line.
    if (ch == '\0' || ch == '\n') break;  // no closing apostrophe
    ++input_pos;
    if (ch == '\'') {
      // A doubled apostrophe stands for one character of text; a single one closes the constant.
      if (*input_pos != '\'') break;
      ++input_pos;
    }
    const auto byte = static_cast<unsigned char>(ch);
    if (half) {
      std::uint16_t& d = big_digits[big_digit_count - used];
      d = static_cast<std::uint16_t>((d << 8) | byte);
      half = false;
    } else if (used == big_digit_count) {
      // The message comes once, and the rest of the text is still consumed so that parsing resumes
      // after the closing apostrophe.
      if (!too_large) report_error("Character constant too large");
      too_large = true;
    } else {
      ++used;
      big_digits[big_digit_count - used] = byte;
      half = true;
    }
  }
  if (used == 0) {
    set_constant(out, 0);
    return;
  }
  // A half-filled last digit is shifted to the high byte, but a lone character is not. «'A'» is
  // 0x41, «'AB'» is 0x4142 and «'ABC'» is 0x41424300.
  if (half && used > 1) big_digits[big_digit_count - used] = static_cast<std::uint16_t>(big_digits[big_digit_count - used] << 8);
  // Down to the bottom, least significant first.
  std::copy(big_digits + big_digit_count - used, big_digits + big_digit_count, big_digits);
  // Clears the digits above the count, where the characters were first collected.
  std::fill(big_digits + used, big_digits + big_digit_count, 0);
  if (used == 1) {
    set_constant(out, big_digits[0]);
  } else if (used == 2) {
    set_constant(out, static_cast<std::int32_t>((std::uint32_t{big_digits[1]} << 16) | big_digits[0]));
  } else {
    out.op = K::big;
    out.add_symbol = out.op_symbol = nullptr;
    out.number = used;
  }
}

// ".startof.(name)" and ".sizeof.(name)"; the position is after the prefix.
void section_reference(const char* prefix, expression& out) {
  skip_blank();
  if (*input_pos != '(') {
    report_error("syntax error in .startof. or .sizeof.");
    set_constant(out, 0);
    return;
  }
  ++input_pos;
  skip_blank();
  char* name = input_pos;
  char saved = read_symbol_name();
  // The name is read as a C string, which works only while read_symbol_name's temporary terminator
  // is in place, so this has to come before restore_name_end.
  std::string full = std::string(prefix) + name;
  restore_name_end(saved);
  skip_blank();
  if (*input_pos != ')') {
    report_error("syntax error in .startof. or .sizeof.");
    set_constant(out, 0);
    return;
  }
  ++input_pos;
  // The name joins the prefix and the section: «.sizeof.(.text)» refers to the undefined symbol
  // ".sizeof..text".
  set_symbol(out, symbol_make_chained(full, seg_unknown, 0, &zero_frag));
}

// The value of the symbol named `name` (created undefined when there is
// none): an absolute symbol's constant, a register, or the symbol itself.
void named_symbol_value(std::string_view name, expression& out) {
  // An absolute symbol's number is copied now, so a later assignment to the symbol does not reach
  // an expression already read. Other symbols stay symbolic.
  symbol* sym = symbol_lookup_or_create(name);
  switch (symbol_segment(sym)) {
    case seg_absolute: set_constant(out, symbol_value(sym)); break;
    case seg_register:
      out.op = K::register_;
      out.add_symbol = out.op_symbol = nullptr;
      out.number = symbol_value(sym);
      break;
    default: set_symbol(out, sym); break;
  }
}

// A symbol name at the position.
void symbol_operand(expression& out) {
  char* name = input_pos;
  char saved = read_symbol_name();
  // The name's length is known here: the lookup need not count it again.
  named_symbol_value(std::string_view(name, static_cast<std::size_t>(input_pos - name)), out);
  restore_name_end(saved);
}

std::int32_t plain_value(symbol* sym) { return symbol_value(sym); }

// "0" was consumed; the position is at the byte after it.
void number_after_zero(expression& out) {
  // The byte after the 0 selects the notation. Cases that find no prefix leave that byte unread
  // and give 0, so that expr can take it as an operator or an end.
  const char d = *input_pos;
  switch (d) {
    // parse_integer finds no digits, so its value is 0, and then takes the "$": this is the label
    // «0$».
    case '$': parse_integer(10, out); return;
    case '.':
      // MRI «0.5» and «-0.0»: a fraction after a lone 0 makes a
      // floating-point constant, as after any other digit.
      if (mri() && is_digit(input_pos[1])) {
        // Steps back onto the 0, because parse_integer recognizes a fraction by digits followed by
        // ".".
        --input_pos;
        parse_integer(0, out);
        return;
      }
      break;
    case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
      // The leading 0 itself means octal outside MRI mode, so «010» is 8. In MRI mode the suffix
      // decides, and «010» is 10.
      parse_integer(mri() ? 0 : 8, out);
      return;
    case '8': case '9':
      if (mri()) {
        parse_integer(0, out);
        return;
      }
      break;
    case 'x': case 'X':
      if (!mri()) {
        ++input_pos;
        parse_integer(16, out);
        return;
      }
      break;
    case 'b': {
      // A digit makes it binary: «0b101» is 5. When a sign follows that leads to no label,
      // parse_integer(2) reads no digits and gives 0, leaving the sign for expr.
      const char n1 = input_pos[1];
      bool label = true;
      if (is_digit(n1)) {
        label = false;
      } else if (n1 == '+' || n1 == '-') {
        // «0b+1f» is label 0 backward and the rest; «0b-1» a binary 0.
        const char* p = input_pos + 2;
        if (is_digit(*p)) {
          while (is_digit(*p)) ++p;
          label = *p == 'b' || *p == 'f';
        } else {
          label = false;
        }
      }
      ++input_pos;
      if (label)
        fb_label_reference(0, 'b', out);
      else
        parse_integer(2, out);
      return;
    }
    case 'B':
      ++input_pos;
      if (mri())
        set_constant(out, 0);
      else
        parse_integer(2, out);
      return;
    case 'f': {
      const char n1 = input_pos[1];
      if (n1 != '\0' && !is_end_of_statement(n1)) {
        // A trial reading on a copy of the position, so that input_pos still stands at the f if
        // this proves to be a label.
        char* cp = input_pos + 1;
        int result = float_read_decimal(cp, float_accumulator, ".", "eE");
        // An exponent overflow passes here because the second reading, in read_float_constant,
        // reports it.
        if (result != float_read_ok && result != float_read_exponent_overflow)
          report_fatal("expr(operand): bad atof_generic return val %d", result);
        // Something that reads as a number and is not followed by another
        // label letter is a floating-point constant; «0f», «0f,» and
        // «0f-0b» are label references.
        if (cp != input_pos + 1 && *cp != 'f' && *cp != 'b') {
          ++input_pos;
          read_float_constant(out, 'f');
          return;
        }
      }
      ++input_pos;
      fb_label_reference(0, 'f', out);
      return;
    }
    case 'D': case 'E': case 'F': case 'G': case 'd': case 'e': case 'g': case 'r':
      ++input_pos;
      read_float_constant(out, d);
      return;
    default: break;
  }
  if (d != '\0' && float_type_letters.find(d) != std::string_view::npos) {
    ++input_pos;
    read_float_constant(out, d);
    return;
  }
  // A lone 0.
  set_constant(out, 0);
}

// Decimal digits, ".", a digit: a number with a fraction such as «1.5»,
// which integer directives report as a floating-point value rather than as
// junk after the integer part.
bool decimal_fraction_follows(const char* p) {
  while (is_digit(*p)) ++p;
  return p[0] == '.' && is_digit(p[1]);
}

// Offsets within one frag can be compared directly. The section test is needed because symbols
// outside sections, undefined ones among them, can share zero_frag without having comparable
// values.
bool same_frag_section_symbols(symbol* a, symbol* b) {
  return a->frag == b->frag && segment_is_section(symbol_segment(a));
}

// The unary operators' kinds by their byte.
expr_kind unary_kind(char c) {
  switch (c) {
    case '-': return K::uminus;
    case '!': return K::logical_not;
    default: return K::bit_not;  // "~", and the MRI double quote
  }
}

}  // namespace

// Looks without moving input_pos; the caller adds length when it accepts the operator.
expr_kind operator_at(const char* p, int* length) {
  // Every two-byte operator begins with a byte that is an operator alone
  // (in either mode), so a byte without a code ends the expression here.
  if (operator_code_table[static_cast<unsigned char>(p[0])] == K::illegal) {
    *length = 0;
    return K::illegal;
  }
  // Pairs are tried first, or «<<» would be taken as "<" with a second "<" left over. This also
  // keeps «!!» an exclusive or in both modes.
  for (const auto& two : two_byte_operators) {
    if (p[0] == two.first && p[1] == two.second) {
      *length = 2;
      return two.kind;
    }
  }
  expr_kind kind = operator_code_table[static_cast<unsigned char>(p[0])];
  *length = kind == K::illegal ? 0 : 1;
  return kind;
}

int operator_rank(expr_kind kind) { return operator_rank_table[static_cast<int>(kind)]; }

void expr_init() {
  // Starting from the normal tables makes a repeated call correct after a change of mode.
  operator_code_table = normal_operator_codes();
  operator_rank_table = normal_ranks();
  if (settings.mri_mode) {
    operator_code_table['!'] = K::bit_ior;
    // In MRI mode these three drop below the bitwise operators yet stay above addition: 2*3&1 is
    // 2*(3&1) = 2 there and (2*3)&1 = 0 otherwise. Shifts keep their rank.
    for (K k : {K::multiply, K::divide, K::modulus}) operator_rank_table[static_cast<int>(k)] = 5;
  }
  // The statement reader's tables are set up before the options are known;
  // MRI names with "?" are settled here, once the mode is.
  lex_set_mri_names(settings.mri_mode);
}

// Lets a sub-expression stand where a tree needs a symbol. A bare symbol is returned itself; with
// an offset it has to be wrapped, or the number would be lost.
symbol* expression_symbol_for(const expression& e) {
  if (e.op == K::symbol && e.number == 0) return e.add_symbol;
  const bool constant = e.op == K::constant;
  symbol* sym = symbol_make_detached(std::string_view(".L0\1", 4), constant ? seg_absolute : seg_expr,
                                     0, &zero_frag);
  // The expression is copied, so callers may reset their own afterwards. A constant is resolved at
  // once; the rest remains an unresolved seg_expr symbol.
  sym->value = e;
  if (constant) resolve_symbol_value(sym);
  return sym;
}

void current_position_expression(expression& out) {
  out.op_symbol = nullptr;
  // In the absolute segment, as after .offset, the position is a plain number. Elsewhere it is a
  // new symbol tied to the current frag and offset.
  if (current_segment == seg_absolute) {
    out.op = K::constant;
    out.add_symbol = nullptr;
    out.number = absolute_offset;
    return;
  }
  symbol* sym = symbol_make_chained(std::string_view(".L0\1", 4), current_segment, frag_offset_now(),
                                    current_frag);
  out.op = K::symbol;
  out.add_symbol = sym;
  out.number = 0;
}

// Reads one operand and returns its segment. The first byte is consumed before the switch, so
// cases that need it again, or that must leave a terminator for the caller, step back.
segment parse_operand(expression& out) {
  out = expression{};
  out.is_unsigned = true;
  skip_blank();
  const char c = *input_pos++;
  switch (c) {
    case '"':
      if (!mri()) goto default_case;
      [[fallthrough]];
    case '-':
    case '~':
    case '!': {
      // The recursion takes a single operand, so a unary operator binds tighter than the binary
      // ones: -2+3 is (-2)+3 = 1.
      parse_operand(out);
      if (c == '-' && out.op == K::big && out.number < 0) {
        // A minus sign before a floating-point value is the value's own sign
        // («#-2.25», «#-0.0» is negative zero), as a plus sign is.
        float_negate(float_accumulator);
      } else if (out.op == K::constant) {
        if (c == '-') {
          // Wrapping makes the negation of 0x80000000 the same value again instead of an overflow.
          out.number = wrap_sub(0, out.number);
          out.is_unsigned = false;
        } else if (c == '!') {
          out.number = out.number == 0 ? 1 : 0;
        } else {
          out.number = static_cast<std::int32_t>(~static_cast<std::uint32_t>(out.number));
        }
      } else if (out.op == K::illegal || out.op == K::absent) {
        report_warning("Unary operator %c ignored because bad operand follows", c);
      } else {
        // The operand must be saved in a symbol before out is cleared. -foo points at foo itself,
        // -(foo+4) at a wrapper.
        symbol* operand = expression_symbol_for(out);
        out = expression{};
        out.is_unsigned = true;
        out.op = unary_kind(c);
        out.add_symbol = operand;
      }
      break;
    }

    case '+':
      parse_operand(out);
      break;

    case '(':
    case '[': {
      // Rank 0 starts afresh inside the brackets. The segment from expr is returned directly,
      // since the switch at the end would call a tree such as a difference absolute.
      segment seg = expr(0, out);
      if (*input_pos == (c == '(' ? ')' : ']'))
        ++input_pos;
      else
        report_error("Missing ')' assumed");
      return seg;
    }

    case '\0':
    case '\n':
    case ',':
      // The terminator stays unread, so the caller can tell a missing operand and still find the
      // comma or line end.
      --input_pos;
      out.op = K::absent;
      break;

    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      --input_pos;
      if (!mri() && decimal_fraction_follows(input_pos))
        read_float_constant(out, 0);
      else
        parse_integer(mri() ? 0 : 10, out);
      break;

    case '0':
      if (mri()) {
        // The whole hex run is checked before the byte after the 0 is interpreted. Otherwise the F
        // in «0FFH» would be taken as a floating-point prefix instead of giving 255.
        const char* p = input_pos - 1;
        while (is_hex_digit(*p)) ++p;
        if (*p == 'h' || *p == 'H') {
          --input_pos;
          parse_integer(0, out);
          break;
        }
      }
      if (!mri() && decimal_fraction_follows(input_pos - 1)) {
        --input_pos;
        read_float_constant(out, 0);
        break;
      }
      number_after_zero(out);
      break;

    case '$':
      if (!mri()) goto default_case;
      // Hex digits win over names, so «$abc» is 2748 and not a symbol.
      if (is_hex_digit(*input_pos)) {
        parse_integer(16, out);
      } else if (is_name_char(*input_pos)) {
        --input_pos;
        symbol_operand(out);
      } else {
        current_position_expression(out);
      }
      break;

    // As an operand in MRI mode this begins a binary number, «%101» being 5. Between operands the
    // same byte is the modulus operator, found by operator_at.
    case '%':
      if (!mri()) goto default_case;
      parse_integer(2, out);
      break;

    case '@':
      if (!mri()) goto default_case;
      parse_integer(8, out);
      break;

    case ':':
      if (!mri()) goto default_case;
      if (*input_pos) ++input_pos;
      parse_integer(16, out);
      break;

    case '*':
      // In operand position a star means the current address, so «*+4» is four bytes past it;
      // between operands it multiplies.
      if (!mri() || is_name_char(*input_pos)) goto default_case;
      current_position_expression(out);
      break;

    case '.': {
      if (!is_name_char(*input_pos)) {
        current_position_expression(out);
        break;
      }
      char* start = input_pos - 1;
      const char* prefix = nullptr;
      // The name must end right after the prefix, so a longer name such as ".startof.x" is an
      // ordinary symbol.
      if (std::strncmp(start, ".startof.", 9) == 0 && !is_name_char(start[9]))
        prefix = ".startof.";
      else if (std::strncmp(start, ".sizeof.", 8) == 0 && !is_name_char(start[8]))
        prefix = ".sizeof.";
      if (prefix) {
        input_pos = start + std::strlen(prefix);
        section_reference(prefix, out);
      } else {
        input_pos = start;
        symbol_operand(out);
      }
      break;
    }

    case '\'':
      if (mri()) {
        parse_mri_char_constant(out);
      } else if (*input_pos == '\0' || is_end_of_statement(*input_pos)) {
        set_constant(out, 0);
      } else {
        // One byte is taken, sign-extended: 0xff gives -1.
        set_constant(out, static_cast<signed char>(*input_pos++));
      }
      break;

    case 'E':
    case 'A':
      if (!mri() || *input_pos != '\'') goto default_case;
      // The text is still read after the error, so the position ends up beyond the constant.
      if (c == 'E') report_error("EBCDIC constants are not supported");
      ++input_pos;
      parse_mri_char_constant(out);
      break;

    default:
    default_case:
      if (is_end_of_statement(c)) {
        --input_pos;
        out.op = K::absent;
      } else if (is_name_beginner(c)) {
        --input_pos;
        symbol_operand(out);
      } else {
        report_error("Bad expression");
        set_constant(out, 0);
      }
      break;
  }

  // Simplification.
  switch (out.op) {
    case K::illegal:
    case K::absent: out.number = 0; break;
    case K::constant:
    case K::register_:
    case K::big: out.add_symbol = out.op_symbol = nullptr; break;
    case K::symbol:
    case K::uminus:
    case K::bit_not: out.op_symbol = nullptr; break;
    case K::subtract:
      // Both tests mean equal values, so the difference is 0 and the number beside it remains.
      // With foo undefined, +(foo-foo+3) becomes the constant 3.
      if (out.add_symbol && out.op_symbol &&
          (out.add_symbol == out.op_symbol ||
           (same_frag_section_symbols(out.add_symbol, out.op_symbol) &&
            plain_value(out.add_symbol) == plain_value(out.op_symbol)))) {
        const std::int32_t diff = wrap_sub(plain_value(out.add_symbol), plain_value(out.op_symbol));
        set_constant(out, wrap_add(out.number, diff));
      }
      break;
    default: break;
  }
  // expr looks for an operator exactly at input_pos, so blanks must be gone.
  skip_blank();
  if (out.add_symbol) out.add_symbol->used = true;
  switch (out.op) {
    case K::symbol: return symbol_segment(out.add_symbol);
    case K::register_: return seg_register;
    default: return seg_absolute;
  }
}

// Takes operators ranking above rank and leaves others unread for the caller. Each right side is
// read with its operator's own rank, so equal ranks group to the left: 10-4-3 is (10-4)-3 = 3,
// while in 2+3*4 the product is read first, giving 14.
segment expr(int rank, expression& out) {
  segment seg = parse_operand(out);
  int length = 0;
  expr_kind op = operator_at(input_pos, &length);
  while (op != K::illegal && operator_rank(op) > rank) {
    input_pos += length;
    expression right;
    const segment right_seg = expr(operator_rank(op), right);
    // An absent right side would otherwise reach the tree; «1+» is 1 after the warning.
    if (right.op == K::absent) {
      report_warning("missing operand; zero assumed");
      set_constant(right, 0);
    }

    // The result takes the right side's segment if the left is absolute, and its section if the
    // left is undefined. Two different sections are an error except in a subtraction, but the
    // operands are still combined.
    if (seg == seg_unknown) {
      if (segment_is_section(right_seg)) seg = right_seg;
    } else if (seg == seg_absolute || seg > seg_e9) {
      seg = right_seg;
    } else if (segment_is_section(right_seg) && right_seg != seg && op != K::subtract) {
      report_error("operation combines symbols in different segments");
    }

    // Only looked up here; input_pos moves past it at the top of the loop, if its rank is high
    // enough.
    int next_length = 0;
    const expr_kind next = operator_at(input_pos, &next_length);

    // Operators work on 32-bit numbers and symbols, so a big operand is replaced by 0 before the
    // folding below.
    if (out.op == K::big) {
      report_warning("left operand is a %s; integer 0 assumed", out.number > 0 ? "bignum" : "float");
      set_constant(out, 0);
    }
    if (right.op == K::big) {
      report_warning("right operand is a %s; integer 0 assumed",
                     right.number > 0 ? "bignum" : "float");
      set_constant(right, 0);
    }

    if (op == K::add && right.op == K::constant) {
      // The number is added to whatever the operator and symbols give, so an offset needs no new
      // tree node.
      out.number = wrap_add(out.number, right.number);
    } else if (op == K::subtract && out.op == K::symbol && right.op == K::symbol &&
               out.add_symbol->frag == right.add_symbol->frag &&
               segment_is_section(symbol_segment(right.add_symbol))) {
      // Labels in one frag have a fixed distance, so the difference is known now. With a at offset
      // 12 and b at 4, a+2-b is 2 + 8 = 10.
      const std::int32_t diff = wrap_sub(plain_value(out.add_symbol), plain_value(right.add_symbol));
      set_constant(out, wrap_add(wrap_sub(out.number, right.number), diff));
    } else if (op == K::subtract && right.op == K::constant) {
      out.number = wrap_sub(out.number, right.number);
    } else if (op == K::add && out.op == K::constant) {
      // The mirror case, as in 4+foo: the right side is taken over whole and the left number added
      // to it.
      const std::int32_t left_number = out.number;
      out = right;
      out.number = wrap_add(out.number, left_number);
      seg = right_seg;
    } else if (out.op == K::constant && right.op == K::constant) {
      bool known = false;
      out.number = fold_constants(op, out.number, right.number, &known);
      if (!known) internal_abort("expr", 1442, "expr");
    } else if (out.op == K::symbol && right.op == K::symbol &&
               (op == K::add || op == K::subtract || (out.number == 0 && right.number == 0))) {
      // Two symbols fit into one node together with a single number. For a sum or difference the
      // offsets merge, a+1-(b+3) keeping -2. For other operators both must be 0, since (a+1)*(b+3)
      // has no such form and goes to wrapper symbols below.
      out.op = op;
      out.op_symbol = right.add_symbol;
      if (op == K::add)
        out.number = wrap_add(out.number, right.number);
      else if (op == K::subtract)
        out.number = wrap_sub(out.number, right.number);
    } else {
      symbol* left_symbol = expression_symbol_for(out);
      symbol* right_symbol = expression_symbol_for(right);
      out = expression{};
      out.op = op;
      out.add_symbol = left_symbol;
      out.op_symbol = right_symbol;
      out.is_unsigned = true;
    }

    op = next;
    length = next_length;
  }
  if (out.add_symbol) out.add_symbol->used = true;
  // A constant counts as absolute even when its parts came from a section, as with the difference
  // of two labels.
  return out.op == K::constant ? seg_absolute : seg;
}

void symbol_name_expression(std::string_view name, expression& out) {
  // What parse_operand and expr make of the name alone: the value, with no
  // operator to follow and nothing to simplify beyond what the value holds.
  out = expression{};
  // Sets the same default as parse_operand. The name comes from the caller, so input_pos is not
  // used.
  out.is_unsigned = true;
  named_symbol_value(name, out);
  if (out.add_symbol) out.add_symbol->used = true;
}

// Reads one operand and stops before a binary operator. The kind is dropped, so an undefined
// symbol or a missing operand gives 0 with no message here.
std::int32_t single_term_value() {
  expression scratch;
  parse_operand(scratch);
  return scratch.number;
}
