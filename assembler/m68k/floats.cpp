// Floating-point literals in the target's formats: the value read is
// rounded into the bit layout of a format.

#include "assembler/m68k/floats.h"

#include <algorithm>
#include <cstring>

#include "assembler/core/big_natural.h"
#include "assembler/core/messages.h"

namespace {

constexpr char cannot_create_message[] = "cannot create floating-point number";

bool one_of(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// ---------------------------------------------------------------------------
// Packing.

void store_invalid(float_digit* words, int word_count) {
  for (int i = 0; i < word_count; ++i) words[i] = i == 0 ? 0x7fff : 0xffff;
}

bool fail(float_digit* words, int word_count) {
  report_error("%s", cannot_create_message);
  store_invalid(words, word_count);
  return false;
}

long floor_div16(long v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); }

// Bits of a non-zero value by absolute position: bit p has weight 2^p.
struct bit_source {
  const float_number& v;
  long top;  // position of the leading 1 bit

  explicit bit_source(const float_number& value) : v(value) {
    int t = 15;
    while (((*v.leader >> t) & 1) == 0) --t;
    top = 16 * (static_cast<long>(v.leader - v.low) + v.exponent) + t;
  }

  unsigned bit(long position) const {
    const long digit = floor_div16(position);
    const long index = digit - v.exponent;
    if (index < 0 || index > v.leader - v.low) return 0;
    return (v.low[index] >> (position - 16 * digit)) & 1u;
  }
};

// Sets bit `bit` (0 = least significant bit of the last word) of a word string.
void set_word_bit(float_digit* words, int word_count, long bit) {
  float_digit& w = words[word_count - 1 - bit / 16];
  w = static_cast<float_digit>(w | (1u << (bit % 16)));
}

// Adds 1 at the last word's least significant bit; the carry runs up.
void increment_words(float_digit* words, int word_count) {
  for (int i = word_count - 1; i >= 0; --i) {
    if (++words[i] != 0) return;
  }
}

bool pack_ieee(const float_number& value, float_digit* words, int word_count, int exponent_bits) {
  const long total_bits = 16L * word_count;
  const long fraction_bits = total_bits - 1 - exponent_bits;
  if (exponent_bits < 2 || exponent_bits > 30 || fraction_bits < 1) return fail(words, word_count);
  const long exponent_max = (1L << exponent_bits) - 1;  // all ones: infinity and not-a-number
  std::fill(words, words + word_count, float_digit{0});

  if (value.sign == '\0' || value.sign == 'P' || value.sign == 'N') {
    for (long b = 0; b < exponent_bits; ++b) set_word_bit(words, word_count, fraction_bits + b);
    if (value.sign == '\0') {
      for (long b = 0; b < fraction_bits; ++b) set_word_bit(words, word_count, b);
    } else if (value.sign == 'N') {
      words[0] |= 0x8000;
    }
    return true;
  }
  if (!value.is_zero()) {
    const bit_source bits(value);
    const long bias = (1L << (exponent_bits - 1)) - 1;
    const long biased = bits.top + bias;
    if (biased >= exponent_max) return fail(words, word_count);
    if (biased < -fraction_bits) return fail(words, word_count);  // below half the smallest denormal
    // Position of the first fraction bit: just below the leading 1 of a normal
    // number; for a denormal the bit just below the smallest normal's.
    long position = biased >= 1 ? bits.top - 1 : -bias;
    const long field = biased >= 1 ? biased : 0;
    for (long b = 0; b < exponent_bits; ++b) {
      if ((field >> b) & 1) set_word_bit(words, word_count, fraction_bits + b);
    }
    for (long b = fraction_bits - 1; b >= 0; --b, --position) {
      if (bits.bit(position)) set_word_bit(words, word_count, b);
    }
    if (bits.bit(position)) increment_words(words, word_count);
    // The rounding carry may have reached the all-ones exponent, which would
    // read back as an infinity or not-a-number; and a denormal may have lost
    // every bit.
    long rounded_field = 0;
    for (long b = 0; b < exponent_bits; ++b) {
      const long bit = fraction_bits + b;
      if ((words[word_count - 1 - bit / 16] >> (bit % 16)) & 1) rounded_field |= 1L << b;
    }
    if (rounded_field >= exponent_max) return fail(words, word_count);
    if (std::all_of(words, words + word_count, [](float_digit w) { return w == 0; })) return fail(words, word_count);
  }
  if (value.sign == '-') words[0] |= 0x8000;
  return true;
}

// The 68881 extended format: sign and 15-bit exponent (bias 16383), a zero
// word, and a 64-bit mantissa with an explicit integer bit. Its value is the
// mantissa times 2^(exponent - 16383 - 63) for every exponent field but the
// all-ones one, so exponent field 0 holds the denormals (integer bit 0) and
// 2^-16383 itself (integer bit 1).
constexpr long extended_bias = 16383;
constexpr long extended_exponent_max = 0x7fff;

bool pack_extended(const float_number& value, float_digit* words) {
  std::fill(words, words + 6, float_digit{0});
  if (value.sign == '\0') {
    words[0] = 0x7fff;
    std::fill(words + 2, words + 6, float_digit{0xffff});
    return true;
  }
  if (value.sign == 'P' || value.sign == 'N') {
    words[0] = value.sign == 'N' ? 0xffff : 0x7fff;
    return true;
  }
  if (!value.is_zero()) {
    const bit_source bits(value);
    const long biased = bits.top + extended_bias;
    if (biased >= extended_exponent_max) return fail(words, 6);
    if (biased < -64) return fail(words, 6);
    long field = biased >= 1 ? biased : 0;
    long position = biased >= 1 ? bits.top : -extended_bias;
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 64; ++i, --position) mantissa = (mantissa << 1) | bits.bit(position);
    if (bits.bit(position) && ++mantissa == 0) {
      mantissa = std::uint64_t{1} << 63;
      ++field;
    }
    if (field >= extended_exponent_max || mantissa == 0) return fail(words, 6);
    words[0] = static_cast<float_digit>(field);
    for (int i = 0; i < 4; ++i) words[2 + i] = static_cast<float_digit>(mantissa >> (48 - 16 * i));
  }
  if (value.sign == '-') words[0] |= 0x8000;
  return true;
}

// The 68881 packed-decimal format, 96 bits: sign of the mantissa (bit 95),
// sign of the exponent (bit 94), two bits that are ones only for infinities
// and not-a-number (93-92), a three-digit BCD exponent (91-80), a spare
// exponent digit (79-76, zero), zero bits (75-68), the integer digit (67-64)
// and sixteen fraction digits (63-0). Numbers are stored normalised: the
// integer digit is the first significant digit, rounded to 17 digits.
constexpr std::uint64_t ten_16 = 10000000000000000ULL;
constexpr std::uint64_t ten_17 = 100000000000000000ULL;
constexpr long packed_exponent_max = 999;

bool pack_decimal(const float_number& value, float_digit* words) {
  std::fill(words, words + 6, float_digit{0});
  if (value.sign == '\0') {
    words[0] = 0x7fff;
    std::fill(words + 2, words + 6, float_digit{0xffff});
    return true;
  }
  if (value.sign == 'P' || value.sign == 'N') {
    words[0] = value.sign == 'N' ? 0xffff : 0x7fff;
    return true;
  }
  if (!value.is_zero()) {
    const bit_source bits(value);
    // 10^1000 > 2^3321 and 10^-1000 < 2^-3321: well outside, fail at once.
    if (bits.top > 3340 || bits.top < -3340) return fail(words, 6);
    const big_natural mantissa =
        big_natural::from_digits(value.low, static_cast<std::size_t>(value.leader - value.low) + 1);
    const long binary_exponent = 16 * value.exponent;
    // First guess of the decimal exponent: floor(top * log10(2)).
    long decimal_exponent = bits.top >= 0 ? (bits.top * 78913) >> 18 : -(((-bits.top) * 78913 + 262143) >> 18);
    std::uint64_t digits = 0;
    bool round_up = false;
    for (int attempt = 0;; ++attempt) {
      if (attempt == 4) return fail(words, 6);
      big_natural numerator = mantissa;
      big_natural denominator(1);
      if (binary_exponent >= 0)
        numerator.shift_left(static_cast<std::size_t>(binary_exponent));
      else
        denominator.shift_left(static_cast<std::size_t>(-binary_exponent));
      const long scale = 16 - decimal_exponent;
      if (scale >= 0)
        numerator.multiply_by_power_of_ten(scale);
      else
        denominator.multiply_by_power_of_ten(-scale);
      if (numerator.bit_length() > denominator.bit_length() + 60) {
        ++decimal_exponent;
        continue;
      }
      big_natural remainder = numerator;
      digits = remainder.divide(denominator).low_64();
      if (digits >= ten_17) {
        ++decimal_exponent;
        continue;
      }
      if (digits < ten_16) {
        --decimal_exponent;
        continue;
      }
      // Round half up. The accumulator lies at most a few units of its last
      // digit below the decimal it was read from (every step truncates), far
      // less than 2^-48 of a unit of the 17th digit: a remainder within that
      // distance below one half is a tie of the decimal text.
      remainder.shift_left(1);
      big_natural tolerance = denominator;
      for (int i = 0; i < 3; ++i) tolerance.shift_right_digit();
      remainder.add(tolerance);
      round_up = compare(remainder, denominator) >= 0;
      break;
    }
    if (round_up && ++digits == ten_17) {
      digits = ten_16;
      ++decimal_exponent;
    }
    if (decimal_exponent > packed_exponent_max || decimal_exponent < -packed_exponent_max) return fail(words, 6);
    const long magnitude = decimal_exponent < 0 ? -decimal_exponent : decimal_exponent;
    words[0] = static_cast<float_digit>(((magnitude / 100) << 8) | (((magnitude / 10) % 10) << 4) | (magnitude % 10));
    if (decimal_exponent < 0) words[0] |= 0x4000;
    words[1] = static_cast<float_digit>(digits / ten_16);
    std::uint64_t fraction = digits % ten_16;
    for (int i = 5; i >= 2; --i) {
      unsigned w = 0;
      for (int nibble = 0; nibble < 4; ++nibble) {
        w |= static_cast<unsigned>(fraction % 10) << (4 * nibble);
        fraction /= 10;
      }
      words[i] = static_cast<float_digit>(w);
    }
  }
  if (value.sign == '-') words[0] |= 0x8000;
  return true;
}

// ---------------------------------------------------------------------------

struct letter_format {
  char letter;
  float_format format;
};

constexpr std::array<letter_format, 14> format_table = {{
    {'f', {2, single_exponent_bits}},   {'F', {2, single_exponent_bits}},
    {'s', {2, single_exponent_bits}},   {'S', {2, single_exponent_bits}},
    {'d', {4, double_exponent_bits}},   {'D', {4, double_exponent_bits}},
    {'r', {4, double_exponent_bits}},   {'R', {4, double_exponent_bits}},
    {'x', {6, extended_exponent_bits}}, {'X', {6, extended_exponent_bits}},
    {'e', {6, extended_exponent_bits}}, {'E', {6, extended_exponent_bits}},
    {'p', {6, packed_decimal_exponent_bits}}, {'P', {6, packed_decimal_exponent_bits}},
}};

// Letters of the floating-point data directives.
constexpr std::string_view directive_letters = "dDrRfFsSpPxX";

}  // namespace

float_format float_format_for(char type_letter) {
  for (const letter_format& row : format_table) {
    if (row.letter == type_letter) return row.format;
  }
  return {};
}

bool float_to_words(const float_number& number, float_digit* words, int word_count, int exponent_bits) {
  if (word_count <= 0) return false;
  // Zero digits at the top (a caller's accumulator need not be normalised)
  // carry no bits.
  float_number value = number;
  while (value.leader >= value.low && *value.leader == 0) --value.leader;
  if (exponent_bits == packed_decimal_exponent_bits || (word_count == 6 && exponent_bits == extended_exponent_bits)) {
    float_digit full[6];
    const bool ok = exponent_bits == packed_decimal_exponent_bits ? pack_decimal(value, full) : pack_extended(value, full);
    std::copy(full, full + std::min(word_count, 6), words);
    if (word_count > 6) std::fill(words + 6, words + word_count, static_cast<float_digit>(ok ? 0 : 0xffff));
    return ok;
  }
  return pack_ieee(value, words, word_count, exponent_bits);
}

bool float_accumulator_to_words(float_digit* words, int word_count, int exponent_bits) {
  return float_to_words(float_accumulator, words, word_count, exponent_bits);
}

const char* float_text_to_words(const char* text, char type_letter, float_digit* words) {
  const float_format format = float_format_for(type_letter);
  if (format.words == 0) {
    store_invalid(words, float_max_words);
    return text;
  }
  float_storage<float_accumulator_precision> storage;
  float_number& number = storage.number;
  number.high = number.low + format.words + float_guard_digits - 1;
  const char* p = text;
  if (float_read_decimal(p, number) != float_read_ok) {
    fail(words, format.words);
    return p;
  }
  float_to_words(number, words, format.words, format.exponent_bits);
  return p;
}

const char* md_atof(char type_letter, char*& position, unsigned char* buffer, int& size) {
  if (!one_of(type_letter, directive_letters)) {
    size = 0;
    return "Bad call to MD_ATOF()";
  }
  float_digit words[float_max_words];
  position = float_text_to_words(position, type_letter, words);
  const int count = float_format_for(type_letter).words;
  for (int i = 0; i < count; ++i) {
    buffer[2 * i] = static_cast<unsigned char>(words[i] >> 8);
    buffer[2 * i + 1] = static_cast<unsigned char>(words[i]);
  }
  size = 2 * count;
  return nullptr;
}
