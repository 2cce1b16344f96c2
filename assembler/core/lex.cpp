/*
 * Fills the byte-indexed class tables and moves the shared input_pos over blanks and names. Two
 * tables stay writable, so MRI mode and the target can change them during the run; the hexadecimal
 * one is const. Reading a name writes a NUL into the block, so restore_name_end must run before
 * input_pos moves on.
 */
#include "assembler/core/lex.h"

char* input_pos = nullptr;

namespace {

constexpr std::array<unsigned char, 256> initial_lex_type() {
  std::array<unsigned char, 256> t{};
  for (int c = 'a'; c <= 'z'; ++c) t[c] = lex_name | lex_begin_name;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = lex_name | lex_begin_name;
  for (int c = '0'; c <= '9'; ++c) t[c] = lex_name;
  for (unsigned char c : {'$', '.', '_'}) t[c] = lex_name | lex_begin_name;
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
  lex_type[static_cast<unsigned char>('?')] = on ? lex_name | lex_begin_name : 0;
}

void lex_mark_end_of_statement(char c) { end_of_statement_table[static_cast<unsigned char>(c)] = 1; }

void skip_whitespace() {
  while (*input_pos == ' ' || *input_pos == '\t') ++input_pos;
}

char read_symbol_name() {
  // With no name at the position nothing is passed: the name is empty and the byte there is the
  // one replaced. For "foo,1" the comma is returned and input_pos is left where it stood.
  char* p = input_pos;
  while (is_name_char(*p) || *p == '\1') ++p;
  char saved = *p;
  *p = '\0';
  input_pos = p;
  return saved;
}
