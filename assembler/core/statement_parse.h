// The small parsing routines that the statement reader and every directive
// family share: the end of a statement, quoted strings, absolute and address
// expressions, the MRI comment field; and the row type of the directive
// table, which each family fills with its own list.
#pragma once

#include <cstdint>

#include "assembler/core/expr.h"

struct symbol;

using directive_routine = void (*)(int arg);
struct pseudo_entry {
  const char* name;  // lower case, without the leading dot
  directive_routine routine;
  int arg;
};

// The label defined on the current statement, or null (MRI directives use it).
extern symbol* statement_label;
// Set by MRI byte data: the next statement first aligns to an even address.
extern bool mri_align_pending;
// The end of the block the statement reader is in: skipping the rest of a
// statement never goes beyond it.
extern char* current_block_limit;

// Skips one blank; steps over an end-of-statement character, else reports
// the rest of the line and skips it.
void expect_end_of_statement();
// Reports "Rest of line ignored..." unless at the end of the statement, then
// skips to and over the end of the statement.
void skip_rest_with_error();
// Skips silently to and over the end of the statement.
void skip_rest_silently();
bool at_end_of_statement();

std::int32_t expect_absolute();
segment expect_address(expression& e);
segment expect_known_address(expression& e);

// The next character of a double-quoted string (escapes decoded), or 256 at
// the closing quote.
int read_string_char();
// A double-quoted string copied into the notes pool, NUL-terminated; null
// (after a message) when there is none.
char* read_quoted_string(int* length);
char* read_quoted_c_string(int* length);

// MRI comment field: the operands end at the first blank outside
// apostrophes.
struct mri_field {
  char* stop = nullptr;
  char saved = 0;
};
mri_field mri_field_begin();
void mri_field_end(const mri_field& field);
