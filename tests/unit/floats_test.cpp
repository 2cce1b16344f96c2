// Floating-point literals: decimal text to the words of each target format.

#include "assembler/m68k/floats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "assembler/core/messages.h"
#include "assembler/core/settings.h"

namespace {

using words = std::vector<float_digit>;

const words invalid{0x7fff, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};

int word_count(char letter) { return float_format_for(letter).words; }

struct text_case {
  const char* text;
  char letter;
  words expected;  // `invalid`: "cannot create floating-point number"
};

// Expected words, printed by this script (exact rational arithmetic with
// Python's fractions module; rounding adds one unit when the first bit
// beyond the last place is 1, and only the leading significant decimal digits
// the reader keeps are used: (w - 1) * 16000000 / 3321928 + 2 of them with w
// the format's words plus two):
//
//   from fractions import Fraction as Q
//   def read(text, words):
//       w = words + 2
//       limit = (w - 1) * 16000000 // 3321928 + 2
//       sign = '-' if text[0] == '-' else '+'
//       t = text.lstrip('+-')
//       mant, _, exp = t.lower().partition('e')
//       ip, _, fp = mant.partition('.')
//       fp = fp.rstrip('0')
//       digits = (ip + fp).lstrip('0')
//       e = int(exp or 0) - len(fp)
//       if len(digits) > limit:
//           e += len(digits) - limit
//           digits = digits[:limit]
//       return sign, (Q(int(digits or 0)) * Q(10) ** e)
//   def half_up(q):
//       m = q.numerator // q.denominator
//       return m + 1 if 2 * (q - m) >= 1 else m
//   def log2_floor(v):
//       x = v.numerator.bit_length() - v.denominator.bit_length()
//       while Q(2) ** x > v: x -= 1
//       while Q(2) ** (x + 1) <= v: x += 1
//       return x
//   def ieee(v, n, e):                  # None: cannot be represented
//       f = 16 * n - 1 - e; bias = 2 ** (e - 1) - 1
//       if v == 0: return 0
//       x = log2_floor(v); biased = x + bias
//       if biased >= 1:
//           m = half_up(v / Q(2) ** (x - f))
//           if m == 2 ** (f + 1): m //= 2; biased += 1
//           if biased >= 2 ** e - 1: return None
//           return (biased << f) | (m - 2 ** f)
//       m = half_up(v / Q(2) ** (1 - bias - f))
//       return m or None
//   def extended(v):                    # value = mantissa * 2^(field - 16383 - 63)
//       if v == 0: return 0
//       x = log2_floor(v); biased = x + 16383
//       if biased >= 1:
//           m = half_up(v / Q(2) ** (x - 63))
//       else:
//           biased = 0; m = half_up(v / Q(2) ** -16446)
//       if m == 2 ** 64: m = 2 ** 63; biased += 1
//       if biased >= 0x7fff or m == 0: return None
//       return (biased << 80) | m
//   def packed(v):                      # 17 digits d.dddddddddddddddd, |exp| <= 999
//       if v == 0: return 0
//       e = len(str(v.numerator)) - len(str(v.denominator))
//       while Q(10) ** e > v: e -= 1
//       while Q(10) ** (e + 1) <= v: e += 1
//       q = half_up(v * Q(10) ** (16 - e))
//       if q == 10 ** 17: q //= 10; e += 1
//       if abs(e) > 999: return None
//       a = abs(e)
//       w0 = (0x4000 if e < 0 else 0) | (a // 100) << 8 | (a // 10 % 10) << 4 | a % 10
//       return (w0 << 80) | (q // 10 ** 16) << 64 | int(str(q % 10 ** 16).zfill(16), 16)
//   fmt = {'f': (2, lambda v: ieee(v, 2, 8)), 'd': (4, lambda v: ieee(v, 4, 11)),
//          'x': (6, extended), 'p': (6, packed)}
//   for letter, texts in cases.items():     # cases: {letter: [texts]} of the table below
//       n, conv = fmt[letter]
//       for t in texts:
//           sign, v = read(t, n)
//           bits = conv(v)
//           if bits is None:
//               print(f'  {{"{t}", \'{letter}\', invalid}},'); continue
//           if sign == '-': bits |= 1 << (16 * n - 1)
//           ws = ', '.join(f'0x{(bits >> (16 * (n - 1 - i))) & 0xffff:04x}' for i in range(n))
//           print(f'  {{"{t}", \'{letter}\', {{{ws}}}}},')
const std::vector<text_case> text_cases = {
    // single
    {"1.0", 'f', {0x3f80, 0x0000}},
    {"-0.0", 'f', {0x8000, 0x0000}},
    {"0", 'f', {0x0000, 0x0000}},
    {"0.1", 'f', {0x3dcc, 0xcccd}},
    {"-2.5", 'f', {0xc020, 0x0000}},
    {"16777217", 'f', {0x4b80, 0x0001}},    // a tie: rounds up, not to even
    {"16777215.5", 'f', {0x4b80, 0x0000}},  // the carry runs into the exponent
    {"3.4028234663852886e38", 'f', {0x7f7f, 0xffff}},  // largest
    {"3.402823567797336e38", 'f', {0x7f7f, 0xffff}},   // just below the tie above it
    {"3.402823567797337e38", 'f', invalid},            // rounds up to the all-ones exponent
    {"1e39", 'f', invalid},
    {"1.1754943508222875e-38", 'f', {0x0080, 0x0000}},  // smallest normal
    {"1.401298464324817e-45", 'f', {0x0000, 0x0001}},   // smallest denormal
    {"1e-45", 'f', {0x0000, 0x0001}},
    {"1e-46", 'f', invalid},  // below half the smallest denormal
    // 1 + 2^-24 + 10^-25 would round up, but only 16 digits are kept.
    {"1.0000000596046447753906251", 'f', {0x3f80, 0x0000}},
    // double
    {"1.0", 'd', {0x3ff0, 0x0000, 0x0000, 0x0000}},
    {"0.1", 'd', {0x3fb9, 0x9999, 0x9999, 0x999a}},
    {"1e23", 'd', {0x44b5, 0x2d02, 0xc7e1, 0x4af7}},  // an exact tie
    {"9007199254740993", 'd', {0x4340, 0x0000, 0x0000, 0x0001}},
    // An exact tie reached through the factors 10^-1, 10^-4 and 10^-8.
    {"1343481475561.2471923828125", 'd', {0x4273, 0x8cdb, 0xc71e, 0x93f5}},
    {"123.456e-2", 'd', {0x3ff3, 0xc0c1, 0xfc8f, 0x3238}},
    {"1.7976931348623157e308", 'd', {0x7fef, 0xffff, 0xffff, 0xffff}},
    {"1.8e308", 'd', invalid},
    {"2.2250738585072014e-308", 'd', {0x0010, 0x0000, 0x0000, 0x0000}},
    {"4.9406564584124654e-324", 'd', {0x0000, 0x0000, 0x0000, 0x0001}},
    {"2.4703282292062328e-324", 'd', {0x0000, 0x0000, 0x0000, 0x0001}},
    {"1e-324", 'd', invalid},
    {"1e-400", 'd', invalid},
    // extended
    {"1.0", 'x', {0x3fff, 0x0000, 0x8000, 0x0000, 0x0000, 0x0000}},
    {"0.1", 'x', {0x3ffb, 0x0000, 0xcccc, 0xcccc, 0xcccc, 0xcccd}},
    {"-3.0", 'x', {0xc000, 0x0000, 0xc000, 0x0000, 0x0000, 0x0000}},
    {"1e2047", 'x', {0x5a8e, 0x0000, 0xfdab, 0x922f, 0xa1fb, 0xc96e}},
    {"-1e-2047", 'x', {0xa56f, 0x0000, 0x812c, 0xf411, 0x80a1, 0xdcaf}},
    {"65504.03125e-100", 'x', {0x3ec2, 0x0000, 0xdfdd, 0x7ef5, 0x5754, 0x9d0f}},
    // packed decimal
    {"1.0", 'p', {0x0000, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000}},
    {"-123.456", 'p', {0x8002, 0x0001, 0x2345, 0x6000, 0x0000, 0x0000}},
    {"1.5e-10", 'p', {0x4010, 0x0001, 0x5000, 0x0000, 0x0000, 0x0000}},
    {"0.1", 'p', {0x4001, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000}},
    {"12345678901234567890", 'p', {0x0019, 0x0001, 0x2345, 0x6789, 0x0123, 0x4568}},
    {"9.99999999999999999e2", 'p', {0x0003, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000}},
    {"1e999", 'p', {0x0999, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000}},
    {"-1e-999", 'p', {0xc999, 0x0001, 0x0000, 0x0000, 0x0000, 0x0000}},
    {"9.99999999999999995e999", 'p', invalid},  // a tie: rounds up to 1e1000
    {"1e1000", 'p', invalid},
    {"0.000", 'p', {0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
    {"-0.0", 'p', {0x8000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000}},
};

// Converts `text` by letter; returns the words of the format and checks that
// the whole text was read and an error was reported exactly when `failing`.
words convert(const std::string& text, char letter, bool failing) {
  float_digit out[float_max_words];
  const int errors = errors_so_far();
  const char* end = float_text_to_words(text.c_str(), letter, out);
  EXPECT_EQ(end, text.c_str() + text.size()) << text;
  EXPECT_EQ(errors_so_far() - errors, failing ? 1 : 0) << text;
  return words(out, out + word_count(letter));
}

words first(const words& w, int n) { return words(w.begin(), w.begin() + n); }

TEST(float_text, converts_decimal_text_in_every_format) {
  for (const text_case& c : text_cases) {
    const bool failing = c.expected == invalid;
    const words expected = failing ? first(invalid, word_count(c.letter)) : c.expected;
    EXPECT_EQ(convert(c.text, c.letter, failing), expected) << c.text << " as " << c.letter;
  }
}

TEST(float_text, letters_select_formats) {
  // Every letter of a format gives the same words.
  for (std::string_view letters : {"fFsS", "dDrR", "xXeE", "pP"}) {
    const words reference = convert("-1.5e1", letters[0], false);
    for (char letter : letters) EXPECT_EQ(convert("-1.5e1", letter, false), reference) << letter;
  }
  EXPECT_EQ(convert("-1.5e1", 'f', false), (words{0xc170, 0x0000}));
  EXPECT_EQ(convert("-1.5e1", 'd', false), (words{0xc02e, 0x0000, 0x0000, 0x0000}));

  // A letter outside the table: the invalid pattern in all six words, nothing read.
  for (char letter : {'q', 'a', '\0'}) {
    float_digit out[float_max_words] = {};
    const char* text = "1.0";
    EXPECT_EQ(float_text_to_words(text, letter, out), text);
    EXPECT_EQ(words(out, out + 6), invalid);
  }
}

TEST(float_text, infinities_and_not_a_number) {
  struct special {
    const char* text;
    std::size_t length;  // of the text that is read
    words single, dbl, ext, packed;
  };
  const std::vector<special> cases = {
      {"inf", 3,
       {0x7f80, 0}, {0x7ff0, 0, 0, 0}, {0x7fff, 0, 0, 0, 0, 0}, {0x7fff, 0, 0, 0, 0, 0}},
      {"+INF,", 4,
       {0x7f80, 0}, {0x7ff0, 0, 0, 0}, {0x7fff, 0, 0, 0, 0, 0}, {0x7fff, 0, 0, 0, 0, 0}},
      {"-Infinity", 9,
       {0xff80, 0}, {0xfff0, 0, 0, 0}, {0xffff, 0, 0, 0, 0, 0}, {0xffff, 0, 0, 0, 0, 0}},
      {"-infinit", 4,
       {0xff80, 0}, {0xfff0, 0, 0, 0}, {0xffff, 0, 0, 0, 0, 0}, {0xffff, 0, 0, 0, 0, 0}},
      {"nan", 3,
       {0x7fff, 0xffff},
       {0x7fff, 0xffff, 0xffff, 0xffff},
       {0x7fff, 0x0000, 0xffff, 0xffff, 0xffff, 0xffff},
       {0x7fff, 0x0000, 0xffff, 0xffff, 0xffff, 0xffff}},
      {"-nan)", 4,
       {0x7fff, 0xffff},
       {0x7fff, 0xffff, 0xffff, 0xffff},
       {0x7fff, 0x0000, 0xffff, 0xffff, 0xffff, 0xffff},
       {0x7fff, 0x0000, 0xffff, 0xffff, 0xffff, 0xffff}},
  };
  for (const special& c : cases) {
    const std::pair<char, const words*> formats[] = {{'f', &c.single}, {'d', &c.dbl}, {'x', &c.ext}, {'p', &c.packed}};
    for (const auto& [letter, expected] : formats) {
      float_digit out[float_max_words];
      const int errors = errors_so_far();
      EXPECT_EQ(float_text_to_words(c.text, letter, out), c.text + c.length) << c.text;
      EXPECT_EQ(words(out, out + word_count(letter)), *expected) << c.text << " as " << letter;
      EXPECT_EQ(errors_so_far(), errors);
    }
  }
}

struct read_case {
  const char* text;
  int result;
  std::size_t length;  // of the text that is read
  words single;        // the value as single
};

void check_reads(const std::vector<read_case>& cases) {
  for (const read_case& c : cases) {
    float_storage<4> storage;  // single precision plus two guard digits
    const char* p = c.text;
    EXPECT_EQ(float_read_decimal(p, storage.number), c.result) << c.text;
    EXPECT_EQ(p, c.text + c.length) << c.text;
    if (c.result != float_read_ok) continue;
    float_digit out[2];
    EXPECT_TRUE(float_to_words(storage.number, out, 2, single_exponent_bits)) << c.text;
    EXPECT_EQ(words(out, out + 2), c.single) << c.text;
  }
}

TEST(float_reader, stops_after_the_number_and_reports_exponent_overflow) {
  check_reads({
      {"1.5e3x", float_read_ok, 5, {0x44bb, 0x8000}},
      {"00012.50000,", float_read_ok, 11, {0x4148, 0x0000}},
      {".5", float_read_ok, 2, {0x3f00, 0x0000}},
      {"25E-1", float_read_ok, 5, {0x4020, 0x0000}},
      {"1e", float_read_ok, 1, {0x3f80, 0x0000}},    // no exponent digits: the letter stays
      {"1e+z", float_read_ok, 1, {0x3f80, 0x0000}},
      {"1_e2", float_read_ok, 1, {0x3f80, 0x0000}},  // "_" only in MRI mode
      {"", float_read_ok, 0, {0x0000, 0x0000}},
      {"-", float_read_ok, 1, {0x8000, 0x0000}},
      {"abc", float_read_ok, 0, {0x0000, 0x0000}},
      {"NaN", float_read_ok, 0, {0x0000, 0x0000}},  // only "inf" ignores letter case
      {"0e5000", float_read_ok, 6, {0x0000, 0x0000}},  // zero whatever its exponent
      {"1e3000", float_read_exponent_overflow, 6, {}},
      {"1e-3000", float_read_exponent_overflow, 7, {}},
      {"1e2048", float_read_exponent_overflow, 6, {}},
      {"-1e-2048", float_read_exponent_overflow, 8, {}},
      {"1e99999999999999999999", float_read_exponent_overflow, 22, {}},
  });
  // The limit applies to the exponent of the kept digits read as an integer.
  float_storage<8> storage;
  for (const char* text : {"1e2047", "1e-2047", "10e2047", "12345e2044", "0.01e2049", "100e-2047"}) {
    const char* p = text;
    EXPECT_EQ(float_read_decimal(p, storage.number), float_read_ok) << text;
  }
  for (const char* text : {"0.1e-2047", "100e-2049"}) {
    const char* p = text;
    EXPECT_EQ(float_read_decimal(p, storage.number), float_read_exponent_overflow) << text;
  }
}

TEST(float_reader, mri_mode_passes_over_underscores_around_the_exponent_letter) {
  settings.mri_mode = true;
  check_reads({
      {"1_000.5", float_read_ok, 2, {0x3f80, 0x0000}},  // stops before 000.5
      {"1__e__2", float_read_ok, 7, {0x42c8, 0x0000}},
      {"15_", float_read_ok, 3, {0x4170, 0x0000}},
  });
  settings.mri_mode = false;
}

TEST(float_text, reader_overflow_gives_the_invalid_pattern) {
  for (char letter : {'f', 'd', 'x', 'p'}) {
    for (const std::string text : {"1e3000", "-1e-3000"}) {
      EXPECT_EQ(convert(text, letter, true), first(invalid, word_count(letter))) << text << " as " << letter;
    }
  }
}

// A value made of `digits` (least significant first) times 65536^exponent.
struct built_value {
  float_storage<8> storage;
  built_value(const std::vector<float_digit>& digits, long exponent, char sign = '+') {
    float_number& n = storage.number;
    std::copy(digits.begin(), digits.end(), n.low);
    n.leader = n.low + digits.size() - 1;
    n.exponent = exponent;
    n.sign = sign;
  }
};

TEST(float_packing, extended_extremes_from_the_accumulator) {
  // Field 0 scales the mantissa by 2^-16446 (2^-16383 at the integer bit),
  // the same as every other field: 2^(field - 16383 - 63).
  struct packing_case {
    std::vector<float_digit> digits;
    long exponent;
    words expected;
  };
  const std::vector<packing_case> cases = {
      // 2^-16382 = 4 * 2^-16384: the smallest number with field 1.
      {{4}, -1024, {0x0001, 0, 0x8000, 0, 0, 0}},
      // 2^-16383: field 0 with the integer bit set.
      {{2}, -1024, {0x0000, 0, 0x8000, 0, 0, 0}},
      // The same with a zero digit above the leading one.
      {{2, 0}, -1024, {0x0000, 0, 0x8000, 0, 0, 0}},
      // 2^-16384: a denormal.
      {{1}, -1024, {0x0000, 0, 0x4000, 0, 0, 0}},
      // 2^-16446 = 4 * 2^-16448: the smallest denormal.
      {{4}, -1028, {0x0000, 0, 0, 0, 0, 0x0001}},
      // 2^-16447: half of it, rounded up.
      {{2}, -1028, {0x0000, 0, 0, 0, 0, 0x0001}},
      // 2^-16448: too small.
      {{1}, -1028, invalid},
      // (2^64 - 1) * 2^16320: the largest number, field 0x7ffe.
      {{0xffff, 0xffff, 0xffff, 0xffff}, 1020, {0x7ffe, 0, 0xffff, 0xffff, 0xffff, 0xffff}},
      // 2^16384: too large.
      {{1}, 1024, invalid},
      // (2^80 - 1): rounds up to 2^80, field 16383 + 80.
      {{0xffff, 0xffff, 0xffff, 0xffff, 0xffff}, 0, {0x404f, 0, 0x8000, 0, 0, 0}},
      // 2^-1 + 2^-65: the bit beyond the mantissa rounds up.
      {{0x8000, 0, 0, 0, 0x8000}, -5, {0x3ffe, 0, 0x8000, 0, 0, 0x0001}},
  };
  for (const packing_case& c : cases) {
    built_value v(c.digits, c.exponent);
    float_digit out[6];
    const int errors = errors_so_far();
    EXPECT_EQ(float_to_words(v.storage.number, out, 6, extended_exponent_bits), c.expected != invalid);
    EXPECT_EQ(words(out, out + 6), c.expected) << c.exponent;
    EXPECT_EQ(errors_so_far() - errors, c.expected == invalid ? 1 : 0);
  }
}

TEST(float_packing, zero_sign_and_the_shared_accumulator) {
  built_value zero({}, 0, '-');
  float_digit out[6];
  EXPECT_TRUE(float_to_words(zero.storage.number, out, 6, extended_exponent_bits));
  EXPECT_EQ(words(out, out + 6), (words{0x8000, 0, 0, 0, 0, 0}));

  // The expression parser reads into the accumulator; the instruction
  // assembler packs it.
  char text[] = "-0.375)";
  char* p = text;
  EXPECT_EQ(float_read_decimal(p, float_accumulator), float_read_ok);
  EXPECT_EQ(*p, ')');
  EXPECT_EQ(float_accumulator.sign, '-');
  EXPECT_TRUE(float_accumulator_to_words(out, 2, single_exponent_bits));
  EXPECT_EQ(words(out, out + 2), (words{0xbec0, 0x0000}));
  EXPECT_TRUE(float_accumulator_to_words(out, 4, double_exponent_bits));
  EXPECT_EQ(words(out, out + 4), (words{0xbfd8, 0, 0, 0}));
  EXPECT_TRUE(float_accumulator_to_words(out, 6, packed_decimal_exponent_bits));
  EXPECT_EQ(words(out, out + 6), (words{0xc001, 0x0003, 0x7500, 0, 0, 0}));
}

TEST(float_directive, md_atof_stores_big_endian_bytes) {
  struct directive_case {
    char letter;
    const char* text;
    std::vector<unsigned char> bytes;
  };
  const std::vector<directive_case> cases = {
      {'f', "1.0,2", {0x3f, 0x80, 0x00, 0x00}},
      {'S', "1.0,2", {0x3f, 0x80, 0x00, 0x00}},
      {'d', "1.0,2", {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
      {'R', "1.0,2", {0x3f, 0xf0, 0, 0, 0, 0, 0, 0}},
      {'x', "1.0,2", {0x3f, 0xff, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {'P', "1.0,2", {0x00, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const directive_case& c : cases) {
    std::string text = c.text;
    char* position = text.data();
    unsigned char buffer[12];
    int size = -1;
    EXPECT_EQ(md_atof(c.letter, position, buffer, size), nullptr);
    ASSERT_EQ(size, static_cast<int>(c.bytes.size())) << c.letter;
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + size), c.bytes) << c.letter;
    EXPECT_EQ(*position, ',');
  }
  // The extended letters "e", "E" and any other letter are refused.
  for (char letter : {'e', 'E', 'q', '\0'}) {
    std::string text = "1.0";
    char* position = text.data();
    unsigned char buffer[12];
    int size = -1;
    const char* message = md_atof(letter, position, buffer, size);
    ASSERT_NE(message, nullptr);
    EXPECT_STREQ(message, "Bad call to MD_ATOF()");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(position, text.data());
  }
}

}  // namespace
