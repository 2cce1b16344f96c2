// Character classes of the statement reader and the shared current position
// in the current block of source text. Every directive, the expression parser
// and the target read from `input_pos` and leave it after what they used.
#pragma once

#include <array>
#include <cstdint>

// The next unread byte of the current block. The statement reader owns the
// block; within a statement the byte after a name may be replaced by a NUL
// for a while and is always restored.
extern char* input_pos;
// The same pointer under its older name.
inline char*& input_line_pointer = input_pos;

// Class bits of lex_type.
enum : unsigned char {
  lex_name = 1,          // may appear in a name
  lex_begin_name = 2,    // may start a name
  lex_upper = 4,         // an upper-case letter (A-Z)
  lex_label_marker = 8,  // byte 1, the marker inside generated local-label names
  // A byte a name goes on with and which needs no case folding: the name
  // characters other than A-Z, and the label marker.
  lex_name_unfolded = 16,
};

// By byte: name characters ("$", ".", "_", letters, digits; "?" too in MRI
// mode) and name-start characters (the same without the digits); the
// upper-case letters and the label marker byte are marked too.
extern std::array<unsigned char, 256> lex_type;
// By byte: 1 for the end-of-statement characters (newline and ";", plus any
// the target adds). NUL is not one.
extern std::array<unsigned char, 256> end_of_statement_table;
// Value of a hexadecimal digit (0-9, a-f, A-F give 0-15), 99 for every
// other byte.
extern const std::array<unsigned char, 256> hex_value;

inline bool is_name_char(char c) { return lex_type[static_cast<unsigned char>(c)] & lex_name; }
inline bool is_name_beginner(char c) {
  return lex_type[static_cast<unsigned char>(c)] & lex_begin_name;
}
inline bool is_end_of_statement(char c) {
  return end_of_statement_table[static_cast<unsigned char>(c)] != 0;
}
inline bool is_hex_digit(char c) { return hex_value[static_cast<unsigned char>(c)] < 16; }

// MRI mode: "?" becomes (or, with false, stops being) a name and name-start
// character.
void lex_set_mri_names(bool on);
inline void lex_enable_mri_names() { lex_set_mri_names(true); }
// Adds a target line-separator character to the end-of-statement set.
void lex_mark_end_of_statement(char c);

// The first end-of-statement character in [p, limit), or limit when there is
// none. Bytes at and after limit are not read.
char* find_end_of_statement(char* p, char* limit);

// Steps over one blank at the position, if there is one (the scrubber leaves
// at most one).
inline void skip_blank() {
  if (*input_pos == ' ') ++input_pos;
}
// Steps over every blank and tab at the position.
void skip_whitespace();

// Reads the name at the position: the longest run of name characters and
// bytes of value 1 (the marker inside generated local-label names). The byte
// after the name is replaced by a NUL and returned; `input_pos` is left on
// that NUL, so the name is the NUL-terminated text from where it started.
// The caller puts the byte back with restore_name_end.
char read_symbol_name();
// The same, also telling whether the name holds an upper-case letter (A-Z),
// so that a caller that folds names to lower case can skip names that need
// no folding.
char read_symbol_name(bool* upper_case_seen);
inline void restore_name_end(char saved) { *input_pos = saved; }
