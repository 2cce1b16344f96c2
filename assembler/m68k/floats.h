// Floating-point literals: decimal text to the shared floating-point
// accumulator, and the accumulator to the big-endian 16-bit words of the
// target's formats (IEEE single and double, 68881 extended, packed decimal).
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

// Exponent widths of the binary formats; packed decimal is selected by its
// own marker value in place of an exponent width.
inline constexpr int single_exponent_bits = 8;
inline constexpr int double_exponent_bits = 11;
inline constexpr int extended_exponent_bits = 15;
inline constexpr int packed_decimal_exponent_bits = 0;

struct float_format {
  int words = 0;          // 16-bit words of the stored number
  int exponent_bits = 0;  // or packed_decimal_exponent_bits
};

// The format of a type letter of float_type_letters; words 0 for any other.
float_format float_format_for(char type_letter);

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

// Packs `value` into `word_count` words (most significant first) with
// `exponent_bits` exponent bits: 2/8 single, 4/11 double, 6/15 extended,
// 6/packed_decimal_exponent_bits packed decimal. Returns true on success;
// otherwise reports "cannot create floating-point number" and stores the
// invalid-number pattern 0x7fff 0xffff ... .
bool float_to_words(const float_number& value, float_digit* words, int word_count, int exponent_bits);
// The same for the shared accumulator.
bool float_accumulator_to_words(float_digit* words, int word_count, int exponent_bits);

// Converts the decimal text at `text` in the format of `type_letter` into
// `words` (up to float_max_words of them) and returns the position after the
// number. A letter outside float_type_letters stores the invalid-number
// pattern in all float_max_words words and consumes nothing.
const char* float_text_to_words(const char* text, char type_letter, float_digit* words);
inline char* float_text_to_words(char* text, char type_letter, float_digit* words) {
  const char* end = float_text_to_words(static_cast<const char*>(text), type_letter, words);
  return text + (end - text);
}

// The target's entry for the floating-point data directives: reads the number
// at `position` (the statement reader's current position, advanced past it)
// in the format of `type_letter` and stores it big-endian into `buffer` (room
// for 12 bytes); `size` becomes the byte count. Returns null, or for a letter
// it does not know the message text "Bad call to MD_ATOF()" (size 0) for the
// caller to report.
const char* md_atof(char type_letter, char*& position, unsigned char* buffer, int& size);
