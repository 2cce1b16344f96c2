// Floating-point literals. Decimal text becomes a binary multi-precision
// value (the accumulator) by scaling the digits with a table of powers of ten;
// the accumulator is then rounded into the bit layout of a target format.

#include "assembler/m68k/floats.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "assembler/core/messages.h"
#include "assembler/core/settings.h"

namespace {

std::array<float_digit, float_accumulator_precision + 1> accumulator_digits{};

}  // namespace

float_number float_accumulator{&accumulator_digits[1], &accumulator_digits[float_accumulator_precision],
                               &accumulator_digits[0], 0, '+'};

namespace {

constexpr char cannot_create_message[] = "cannot create floating-point number";

// ---------------------------------------------------------------------------
// Unbounded natural numbers, for building the power tables and for the exact
// binary-to-decimal step of the packed-decimal format. 16-bit digits, least
// significant first, no leading zero digits (zero is the empty string).

class big_natural {
 public:
  big_natural() = default;
  explicit big_natural(std::uint64_t value) {
    for (; value != 0; value >>= 16) digits_.push_back(static_cast<float_digit>(value));
  }
  static big_natural from_digits(const float_digit* low, std::size_t count) {
    big_natural n;
    n.digits_.assign(low, low + count);
    n.trim();
    return n;
  }

  const std::vector<float_digit>& digits() const { return digits_; }
  bool is_zero() const { return digits_.empty(); }

  std::size_t bit_length() const {
    if (digits_.empty()) return 0;
    unsigned top = digits_.back();
    std::size_t bits = 0;
    while (top != 0) {
      ++bits;
      top >>= 1;
    }
    return (digits_.size() - 1) * 16 + bits;
  }

  void multiply_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (float_digit& d : digits_) {
      carry += static_cast<std::uint64_t>(d) * factor;
      d = static_cast<float_digit>(carry);
      carry >>= 16;
    }
    for (; carry != 0; carry >>= 16) digits_.push_back(static_cast<float_digit>(carry));
    trim();
  }

  void multiply_by_power_of_ten(long exponent) {
    for (; exponent >= 4; exponent -= 4) multiply_small(10000);
    for (; exponent > 0; --exponent) multiply_small(10);
  }

  void shift_left(std::size_t bits) {
    if (digits_.empty() || bits == 0) return;
    const std::size_t whole = bits / 16;
    const unsigned part = bits % 16;
    if (part != 0) {
      std::uint32_t carry = 0;
      for (float_digit& d : digits_) {
        const std::uint32_t v = (static_cast<std::uint32_t>(d) << part) | carry;
        d = static_cast<float_digit>(v);
        carry = v >> 16;
      }
      if (carry != 0) digits_.push_back(static_cast<float_digit>(carry));
    }
    digits_.insert(digits_.begin(), whole, 0);
  }

  void shift_right_digit() {
    if (!digits_.empty()) digits_.erase(digits_.begin());
  }

  void add(const big_natural& other) {
    if (digits_.size() < other.digits_.size()) digits_.resize(other.digits_.size(), 0);
    std::uint32_t carry = 0;
    for (std::size_t i = 0; i < digits_.size(); ++i) {
      carry += digits_[i];
      if (i < other.digits_.size()) carry += other.digits_[i];
      digits_[i] = static_cast<float_digit>(carry);
      carry >>= 16;
    }
    if (carry != 0) digits_.push_back(static_cast<float_digit>(carry));
  }

  void shift_right_one() {
    for (std::size_t i = 0; i < digits_.size(); ++i) {
      unsigned v = digits_[i] >> 1;
      if (i + 1 < digits_.size()) v |= (digits_[i + 1] & 1u) << 15;
      digits_[i] = static_cast<float_digit>(v);
    }
    trim();
  }

  void set_bit(std::size_t bit) {
    if (digits_.size() <= bit / 16) digits_.resize(bit / 16 + 1, 0);
    digits_[bit / 16] = static_cast<float_digit>(digits_[bit / 16] | (1u << (bit % 16)));
  }

  friend big_natural multiply(const big_natural& a, const big_natural& b) {
    big_natural product;
    if (a.is_zero() || b.is_zero()) return product;
    product.digits_.assign(a.digits_.size() + b.digits_.size(), 0);
    for (std::size_t i = 0; i < a.digits_.size(); ++i) {
      std::uint32_t carry = 0;
      for (std::size_t j = 0; j < b.digits_.size(); ++j) {
        carry += product.digits_[i + j] + static_cast<std::uint32_t>(a.digits_[i]) * b.digits_[j];
        product.digits_[i + j] = static_cast<float_digit>(carry);
        carry >>= 16;
      }
      product.digits_[i + b.digits_.size()] = static_cast<float_digit>(carry);
    }
    product.trim();
    return product;
  }

  friend int compare(const big_natural& a, const big_natural& b) {
    if (a.digits_.size() != b.digits_.size()) return a.digits_.size() < b.digits_.size() ? -1 : 1;
    for (std::size_t i = a.digits_.size(); i-- > 0;) {
      if (a.digits_[i] != b.digits_[i]) return a.digits_[i] < b.digits_[i] ? -1 : 1;
    }
    return 0;
  }

  // *this -= other; requires *this >= other.
  void subtract(const big_natural& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < digits_.size(); ++i) {
      std::int64_t v = static_cast<std::int64_t>(digits_[i]) - borrow;
      if (i < other.digits_.size()) v -= other.digits_[i];
      borrow = v < 0 ? 1 : 0;
      digits_[i] = static_cast<float_digit>(v + (borrow << 16));
    }
    trim();
  }

  // Divides *this by `divisor` (non-zero): returns the quotient and leaves the
  // remainder in *this. Restoring division, one step per quotient bit.
  big_natural divide(const big_natural& divisor) {
    big_natural quotient;
    const std::size_t top = bit_length();
    const std::size_t bottom = divisor.bit_length();
    if (top < bottom) return quotient;
    std::size_t shift = top - bottom;
    big_natural shifted = divisor;
    shifted.shift_left(shift);
    for (;;) {
      if (compare(*this, shifted) >= 0) {
        subtract(shifted);
        quotient.set_bit(shift);
      }
      if (shift == 0) break;
      --shift;
      shifted.shift_right_one();
    }
    return quotient;
  }

  std::uint64_t low_64() const {
    std::uint64_t v = 0;
    for (std::size_t i = std::min<std::size_t>(digits_.size(), 4); i-- > 0;) v = (v << 16) | digits_[i];
    return v;
  }

 private:
  void trim() {
    while (!digits_.empty() && digits_.back() == 0) digits_.pop_back();
  }

  std::vector<float_digit> digits_;
};

// ---------------------------------------------------------------------------
// Powers of ten 10^(2^k), k = 0..10, and their reciprocals, each held with
// power_digits significant 16-bit digits. Entries that are not exact are
// rounded up, and so are the products of entries: the power of ten is never
// below the true one, so a decimal that is exactly representable in the
// accumulator (an exact tie between two numbers of a format, say) comes out
// exactly after the one truncating multiplication.

constexpr std::size_t power_digits = 16;
constexpr int power_count = 11;  // up to 10^1024
constexpr long decimal_exponent_limit = 2048;

struct power_entry {
  std::array<float_digit, power_digits> digits{};
  std::size_t size = 0;
  long exponent = 0;  // in 16-bit digits
};

struct power_tables {
  std::array<power_entry, power_count> positive;
  std::array<power_entry, power_count> negative;
};

// Adds one unit in the last digit of `e`, the carry running up.
void round_up(power_entry& e) {
  std::size_t i = 0;
  for (; i < e.size && e.digits[i] == 0xffff; ++i) e.digits[i] = 0;
  if (i < e.size) {
    ++e.digits[i];
  } else {
    // Every digit carried over: the value is now 65536^size, one digit up.
    e.digits[e.size - 1] = 1;
    ++e.exponent;
  }
}

// The digits `digits[0..count)` (least significant first) times
// 65536^exponent, rounded up to power_digits digits; `inexact` tells that they
// are already below the number they stand for.
template <typename digit_type>
power_entry make_entry(const digit_type* digits, std::size_t count, long exponent, bool inexact) {
  while (count > 0 && digits[count - 1] == 0) --count;
  const std::size_t drop = count > power_digits ? count - power_digits : 0;
  inexact = inexact || std::any_of(digits, digits + drop, [](digit_type x) { return x != 0; });
  power_entry e;
  e.size = count - drop;
  for (std::size_t i = 0; i < e.size; ++i) e.digits[i] = static_cast<float_digit>(digits[drop + i]);
  e.exponent = exponent + static_cast<long>(drop);
  if (inexact) round_up(e);
  return e;
}

power_tables build_power_tables() {
  power_tables t;
  big_natural power(10);
  for (int k = 0; k < power_count; ++k) {
    if (k > 0) power = multiply(power, power);
    t.positive[k] = make_entry(power.digits().data(), power.digits().size(), 0, false);
    // 10^-n is 65536^s / 10^n times 65536^-s; s leaves more quotient digits
    // than an entry keeps.
    const long s = static_cast<long>(power.bit_length() / 16 + power_digits + 2);
    big_natural remainder(1);
    remainder.shift_left(static_cast<std::size_t>(16 * s));
    const big_natural quotient = remainder.divide(power);
    t.negative[k] = make_entry(quotient.digits().data(), quotient.digits().size(), -s, !remainder.is_zero());
  }
  return t;
}

// a * b, rounded up to power_digits digits.
power_entry multiply_rounding_up(const power_entry& a, const power_entry& b) {
  std::array<std::uint32_t, 2 * power_digits> acc{};
  for (std::size_t i = 0; i < a.size; ++i) {
    std::uint32_t carry = 0;
    for (std::size_t j = 0; j < b.size; ++j) {
      carry += acc[i + j] + static_cast<std::uint32_t>(a.digits[i]) * b.digits[j];
      acc[i + j] = carry & 0xffff;
      carry >>= 16;
    }
    acc[i + b.size] = carry;
  }
  return make_entry(acc.data(), a.size + b.size, a.exponent + b.exponent, false);
}

const power_tables& tables() {
  static const power_tables t = build_power_tables();
  return t;
}

// ---------------------------------------------------------------------------
// Working mantissa of the decimal reader: an integer of 16-bit digits (least
// significant first) times 65536^exponent.

constexpr std::size_t max_precision = 24;
constexpr std::size_t work_capacity = max_precision + power_digits + 1;

struct work_number {
  std::array<float_digit, work_capacity> d{};
  std::size_t size = 0;
  long exponent = 0;

  void multiply_add(unsigned factor, unsigned addend) {
    std::uint32_t carry = addend;
    for (std::size_t i = 0; i < size; ++i) {
      carry += static_cast<std::uint32_t>(d[i]) * factor;
      d[i] = static_cast<float_digit>(carry);
      carry >>= 16;
    }
    if (carry != 0 && size < d.size()) d[size++] = static_cast<float_digit>(carry);
  }

  // Multiplies by `p` and keeps the `precision` most significant digits.
  void multiply_truncated(const power_entry& p, std::size_t precision) {
    std::array<std::uint32_t, work_capacity + power_digits> acc{};
    const std::size_t n = size + p.size;
    for (std::size_t i = 0; i < size; ++i) {
      std::uint32_t carry = 0;
      for (std::size_t j = 0; j < p.size; ++j) {
        carry += acc[i + j] + static_cast<std::uint32_t>(d[i]) * p.digits[j];
        acc[i + j] = carry & 0xffff;
        carry >>= 16;
      }
      acc[i + p.size] = carry;
    }
    std::size_t top = n;
    while (top > 0 && acc[top - 1] == 0) --top;
    const std::size_t drop = top > precision ? top - precision : 0;
    size = top - drop;
    for (std::size_t i = 0; i < size; ++i) d[i] = static_cast<float_digit>(acc[i + drop]);
    exponent += p.exponent + static_cast<long>(drop);
  }
};

void set_special(float_number& out, char sign) {
  std::fill(out.low, out.high + 1, float_digit{0});
  out.leader = out.low - 1;
  out.exponent = 0;
  out.sign = sign;
}

void store(float_number& out, const work_number& w, char sign) {
  set_special(out, sign);
  const std::size_t precision = out.precision();
  const std::size_t drop = w.size > precision ? w.size - precision : 0;
  const std::size_t kept = w.size - drop;
  std::copy(w.d.begin() + static_cast<long>(drop), w.d.begin() + static_cast<long>(w.size), out.low);
  out.leader = out.low + kept - 1;
  out.exponent = w.exponent + static_cast<long>(drop);
}

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// The case-blind word `word` at `p`.
bool at_word(const char* p, std::string_view word) {
  for (char c : word) {
    char x = *p++;
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (x != c) return false;
  }
  return true;
}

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

void float_negate(float_number& value) {
  switch (value.sign) {
    case '+': value.sign = '-'; break;
    case '-': value.sign = '+'; break;
    case 'P': value.sign = 'N'; break;
    case 'N': value.sign = 'P'; break;
    default: break;
  }
}

int float_read_decimal(const char*& position, float_number& out, std::string_view decimal_marks,
                       std::string_view exponent_marks) {
  const char* p = position;
  char sign = '+';
  if (*p == '+' || *p == '-') sign = *p++;

  if (at_word(p, "inf")) {
    p += 3;
    if (at_word(p, "inity")) p += 5;
    set_special(out, sign == '-' ? 'N' : 'P');
    position = p;
    return float_read_ok;
  }
  if (std::strncmp(p, "nan", 3) == 0) {
    set_special(out, '\0');
    position = p + 3;
    return float_read_ok;
  }

  const std::size_t precision = std::min(out.precision(), max_precision);
  const long digit_limit = (static_cast<long>(precision) - 1) * 16000000 / 3321928 + 2;
  work_number number;
  long kept = 0;
  long decimal_exponent = 0;  // applies to the kept digits read as an integer
  bool significant = false;
  auto keep = [&](char c) {
    number.multiply_add(10, static_cast<unsigned>(c - '0'));
    ++kept;
  };

  for (; is_decimal_digit(*p); ++p) {
    if (!significant && *p == '0') continue;
    significant = true;
    if (kept < digit_limit)
      keep(*p);
    else
      ++decimal_exponent;
  }
  if (one_of(*p, decimal_marks)) {
    long pending_zeros = 0;
    for (++p; is_decimal_digit(*p); ++p) {
      if (!significant) {
        --decimal_exponent;
        if (*p == '0') continue;
        significant = true;
        keep(*p);
        continue;
      }
      if (*p == '0') {
        ++pending_zeros;
        continue;
      }
      for (; pending_zeros > 0 && kept < digit_limit; --pending_zeros) {
        keep('0');
        --decimal_exponent;
      }
      pending_zeros = 0;
      if (kept < digit_limit) {
        keep(*p);
        --decimal_exponent;
      }
    }
  }

  if (settings.mri_mode) {
    while (*p == '_') ++p;
  }
  if (one_of(*p, exponent_marks)) {
    const char* q = p + 1;
    if (settings.mri_mode) {
      while (*q == '_') ++q;
    }
    bool negative = false;
    if (*q == '+' || *q == '-') negative = *q++ == '-';
    if (is_decimal_digit(*q)) {
      long value = 0;
      for (; is_decimal_digit(*q); ++q) {
        if (value < 1000000000L) value = value * 10 + (*q - '0');
      }
      decimal_exponent += negative ? -value : value;
      p = q;
    }
  }
  position = p;

  if (number.size == 0) {
    set_special(out, sign);
    return float_read_ok;
  }
  if (decimal_exponent >= decimal_exponent_limit || decimal_exponent <= -decimal_exponent_limit) {
    // Far outside every format, so that converting it fails as well.
    number.exponent = decimal_exponent > 0 ? 0x100000 : -0x100000;
    store(out, number, sign);
    return float_read_exponent_overflow;
  }
  if (decimal_exponent != 0) {
    // Ten to the exponent from the table entries of its binary digits, kept at
    // the table's precision, then one product truncated to the accumulator's.
    const power_tables& t = tables();
    const auto& table = decimal_exponent > 0 ? t.positive : t.negative;
    long magnitude = decimal_exponent > 0 ? decimal_exponent : -decimal_exponent;
    power_entry power;
    bool first = true;
    for (int k = 0; magnitude != 0; ++k, magnitude >>= 1) {
      if ((magnitude & 1) == 0) continue;
      power = first ? table[k] : multiply_rounding_up(power, table[k]);
      first = false;
    }
    number.multiply_truncated(power, precision);
  }
  store(out, number, sign);
  return float_read_ok;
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
