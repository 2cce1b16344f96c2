// Floating-point literals read: decimal text becomes a binary
// multi-precision value (the accumulator) by scaling the digits with a table
// of powers of ten.

#include "assembler/core/float_number.h"

#include <algorithm>
#include <cstring>

#include "assembler/core/big_natural.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"

namespace {

std::array<float_digit, float_accumulator_precision + 1> accumulator_digits{};

}  // namespace

float_number float_accumulator{&accumulator_digits[1], &accumulator_digits[float_accumulator_precision],
                               &accumulator_digits[0], 0, '+'};

namespace {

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

}  // namespace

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
