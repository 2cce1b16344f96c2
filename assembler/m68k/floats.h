// Floating-point literals in the target's formats: a number read by the
// core (assembler/core/float_number.h) to the big-endian 16-bit words of IEEE
// single and double, 68881 extended and packed decimal.
#pragma once

#include "assembler/core/float_number.h"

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
