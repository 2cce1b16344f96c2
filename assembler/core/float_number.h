// Floating-point numbers as the source writes them: decimal text read into
// a multi-precision binary value (the shared accumulator, or a number of the
// caller's own), before a target packs it into the words of its formats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

using float_digit = std::uint16_t;

// A floating-point value: a sign and a multi-precision mantissa of 16-bit
// digits with an exponent counted in digits. The value is the digit string
// from `low` up to `leader` (least significant first) times 65536 to the power
// of `exponent`. `leader` below `low` means zero. `high` is the last digit of
// the available precision. The storage always has one digit below `low` so
// that a zero's `leader` still points into it.
struct float_number {
  float_digit* low = nullptr;
  float_digit* high = nullptr;
  float_digit* leader = nullptr;
  long exponent = 0;
  // '+' or '-' for a number, 'P' plus infinity, 'N' minus infinity, '\0'
  // not-a-number.
  char sign = '+';

  bool is_zero() const { return leader < low; }
  std::size_t precision() const { return static_cast<std::size_t>(high - low) + 1; }
};

// A float_number together with its digits. Not copyable: the pointers of
// `number` point into `digits`.
template <std::size_t precision_digits>
struct float_storage {
  static_assert(precision_digits > 0);
  std::array<float_digit, precision_digits + 1> digits{};
  float_number number;

  float_storage() {
    number.low = &digits[1];
    number.high = &digits[precision_digits];
    number.leader = &digits[0];
  }
  float_storage(const float_storage&) = delete;
  float_storage& operator=(const float_storage&) = delete;
};

// The widest format takes 6 words; every conversion works with two guard
// digits beyond the words of its format.
inline constexpr int float_max_words = 6;
inline constexpr int float_guard_digits = 2;
inline constexpr std::size_t float_accumulator_precision = float_max_words + float_guard_digits;

// The shared accumulator: the expression parser reads floating-point
// constants into it and the instruction assembler converts it to words.
extern float_number float_accumulator;

// Letters that name a format, and the exponent letters of decimal literals.
inline constexpr std::string_view float_type_letters = "rRsSfFdDxXeEpP";
inline constexpr std::string_view float_exponent_letters = "eE";

// Results of float_read_decimal.
enum : int {
  float_read_ok = 0,
  float_read_exponent_overflow = 2,  // decimal exponent of magnitude 2048 or more
};

// Reads an optional sign and then "inf" or "infinity" (any case), "nan", or a
// decimal number with an optional exponent into `out`, with `out`'s
// precision; advances `position` past what was read. An exponent letter is
// taken only when digits (after an optional sign) follow it. In MRI mode "_"
// is passed over before and after the exponent letter. No significant digits
// gives zero, whatever the exponent. After an exponent overflow `out` holds a value too large (or too
// small) for every format, so converting it fails.
int float_read_decimal(const char*& position, float_number& out,
                       std::string_view decimal_marks = ".",
                       std::string_view exponent_marks = float_exponent_letters);
inline int float_read_decimal(char*& position, float_number& out,
                              std::string_view decimal_marks = ".",
                              std::string_view exponent_marks = float_exponent_letters) {
  const char* p = position;
  int result = float_read_decimal(p, out, decimal_marks, exponent_marks);
  position += p - position;
  return result;
}

// Changes the sign of `value`: a number (zero too) and an infinity change
// sign, a not-a-number stays.
void float_negate(float_number& value);
