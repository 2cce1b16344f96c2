// Unbounded natural numbers, for building the power tables of the decimal
// reader and for the exact binary-to-decimal step of the packed-decimal
// format. 16-bit digits, least significant first, no leading zero digits
// (zero is the empty string).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "assembler/core/float_number.h"

// Holds a number of any size in a vector and offers the arithmetic that grows, shrinks, compares
// and divides it. The arithmetic changes the object in place, except that multiply and divide
// return a new number. Operations that can leave zeros at the top end by trimming them, because
// is_zero, bit_length and compare rely on the vector's length. divide ties the parts together: it
// aligns the divisor with bit_length and shift_left, then repeats compare, subtract and
// shift_right_one.
class big_natural {
 public:
  big_natural() = default;
  explicit big_natural(std::uint64_t value) {
    // Stops after the highest non-zero digit, so no trim is needed: 0x12345 gives 0x2345, then 1.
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

  // Lower digits count 16 bits each and the non-zero top digit adds its used bits: digits {0, 5}
  // give 16 + 3 = 19.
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

  // With a 32-bit factor the carry can exceed one digit, hence the 64-bit sum and the appending
  // loop. {0xFFFF} times 10 is 0x9FFF6: 0xFFF6 stays and 9 is appended.
  void multiply_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (float_digit& d : digits_) {
      carry += static_cast<std::uint64_t>(d) * factor;
      d = static_cast<float_digit>(carry);
      carry >>= 16;
    }
    for (; carry != 0; carry >>= 16) digits_.push_back(static_cast<float_digit>(carry));
    // Needed for a factor of zero, which turns each digit into zero.
    trim();
  }

  void multiply_by_power_of_ten(long exponent) {
    // 10^7 takes one pass by 10000 and three by 10; an exponent of zero or less changes nothing.
    for (; exponent >= 4; exponent -= 4) multiply_small(10000);
    for (; exponent > 0; --exponent) multiply_small(10);
  }

  void shift_left(std::size_t bits) {
    if (digits_.empty() || bits == 0) return;
    // A shift by 20 is one whole digit and 4 bits: {0x8001} becomes {0x0010, 8}, then {0, 0x0010,
    // 8}.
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
      // Going upwards, the next digit is still unshifted when its low bit is taken over as bit 15
      // here.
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
        // Cannot overflow: 0xFFFF + 0xFFFF * 0xFFFF + a carry of 0xFFFF is exactly 0xFFFFFFFF.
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
    // Length decides only because neither number has leading zero digits.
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
      // A negative digit borrows 65536 from the next one: {0, 1} minus {1} gives 0xFFFF, then 1 -
      // 1 = 0, which trim removes.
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
    // 13 / 3 starts at shift 2: 13 >= 12 sets bit 2 and leaves 1, then 6 and 3 are too large, so
    // the quotient is 4 and the remainder 1.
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

  // The value modulo 2^64; higher digits are ignored.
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
