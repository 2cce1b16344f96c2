#include "assembler/core/lex.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

char* input_pos = nullptr;

namespace {

constexpr std::array<unsigned char, 256> initial_lex_type() {
  std::array<unsigned char, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = lex_name | lex_begin_name | lex_name_unfolded;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = lex_name | lex_begin_name | lex_upper;
  for (int c = '0'; c <= '9'; ++c) t[c] = lex_name | lex_name_unfolded;
  for (unsigned char c : {'$', '.', '_'}) t[c] = lex_name | lex_begin_name | lex_name_unfolded;
  t[1] = lex_label_marker | lex_name_unfolded;
  return t;
}

constexpr std::array<unsigned char, 256> initial_end_of_statement() {
  std::array<unsigned char, 256> t{};
  t['\n'] = 1;
  t[';'] = 1;
  return t;
}

constexpr std::array<unsigned char, 256> initial_hex_value() {
  std::array<unsigned char, 256> t{};
  // Zero is a digit's value, so other bytes need a filler of 16 or more to fail is_hex_digit.
  for (auto& v : t) v = 99;
  for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<unsigned char>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 10);
  for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<unsigned char>(c - 'A' + 10);
  return t;
}

}  // namespace

// Constant-initialised: valid before any other start-up code runs.
std::array<unsigned char, 256> lex_type = initial_lex_type();
std::array<unsigned char, 256> end_of_statement_table = initial_end_of_statement();
const std::array<unsigned char, 256> hex_value = initial_hex_value();

void lex_set_mri_names(bool on) {
  lex_type[static_cast<unsigned char>('?')] = on ? lex_name | lex_begin_name | lex_name_unfolded : 0;
}

namespace {

// Set once the end-of-statement set holds more than newline and ";": the
// word-at-a-time search looks for those two only.
bool end_of_statement_extended = false;

// The top bit of each byte of `word` that is zero, and no other bit.
constexpr std::uint64_t zero_bytes(std::uint64_t word) {
  constexpr std::uint64_t lows = 0x7f7f7f7f7f7f7f7f;
  // Adding 0x7f to the low seven bits sets a byte's top bit unless they are
  // all zero; or-ing in the byte itself covers its own top bit. No carry
  // crosses into the next byte.
  return ~(((word & lows) + lows) | word | lows);
}

}  // namespace

void lex_mark_end_of_statement(char c) {
  end_of_statement_table[static_cast<unsigned char>(c)] = 1;
  if (c != '\n' && c != ';') end_of_statement_extended = true;
}

char* find_end_of_statement(char* p, char* limit) {
  // The first byte alone: it is mostly one just put back after a name, and a
  // wider load that takes in a fresh one-byte store waits until the store
  // is done.
  if (p >= limit || is_end_of_statement(*p)) return p;
  ++p;
  if (!end_of_statement_extended) {
#if defined(__SSE2__)
    // Sixteen bytes at a time while sixteen remain: one compare with each
    // end character, and the first set bit of the mask is the first end.
    const __m128i newlines = _mm_set1_epi8('\n');
    const __m128i semicolons = _mm_set1_epi8(';');
    for (; limit - p >= 16; p += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const int ends = _mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, newlines), _mm_cmpeq_epi8(bytes, semicolons)));
      if (ends) return p + std::countr_zero(static_cast<unsigned>(ends));
    }
#endif
    // Eight bytes at a time while eight remain: a newline or ";" gives a
    // zero byte in the exclusive or with a word of that character.
    constexpr std::uint64_t ones = 0x0101010101010101;
    for (; limit - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, sizeof word);
      const std::uint64_t ends = zero_bytes(word ^ (ones * '\n')) | zero_bytes(word ^ (ones * ';'));
      if (ends) {
        // The first byte in memory is the lowest on a little-endian host,
        // the highest on a big-endian one.
        const int bit = std::endian::native == std::endian::little ? std::countr_zero(ends)
                                                                   : std::countl_zero(ends);
        return p + bit / 8;
      }
    }
  }
  while (p < limit && !is_end_of_statement(*p)) ++p;
  return p;
}

void skip_whitespace() {
  while (*input_pos == ' ' || *input_pos == '\t') ++input_pos;
}

char read_symbol_name() {
  char* p = input_pos;
  while (lex_type[static_cast<unsigned char>(*p)] & (lex_name | lex_label_marker)) ++p;
  char saved = *p;
  *p = '\0';
  input_pos = p;
  return saved;
}

char read_symbol_name(bool* upper_case_seen) {
  char* p = input_pos;
  // To the end of the name or its first upper-case letter, which is rare:
  // from there the rest of the name is scanned as by the plain reader.
  while (lex_type[static_cast<unsigned char>(*p)] & lex_name_unfolded) ++p;
  const bool upper = lex_type[static_cast<unsigned char>(*p)] & lex_upper;
  if (upper)
    while (lex_type[static_cast<unsigned char>(*p)] & (lex_name | lex_label_marker)) ++p;
  *upper_case_seen = upper;
  char saved = *p;
  *p = '\0';
  input_pos = p;
  return saved;
}
