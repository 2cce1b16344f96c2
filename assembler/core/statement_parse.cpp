/*
 * Parses the common pieces of a statement at the shared cursor input_pos, which the routines
 * advance past what they consume. Bad input is reported and replaced by a usable result, such as a
 * zero constant or a null string, so the caller can carry on. Skipping the rest of a statement is
 * bounded by current_block_limit, which must therefore match the block input_pos is in.
 */
#include "assembler/core/statement_parse.h"

#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/symbols.h"

symbol* statement_label = nullptr;
bool mri_align_pending = false;
char* current_block_limit = nullptr;

namespace {

// Reads up to the closing quote with read_string_char; the copy lives in
// the notes pool.
char* read_quoted(int* length, bool reject_nul) {
  skip_blank();
  if (*input_pos != '"') {
    report_warning("Missing string");
    skip_rest_with_error();
    return nullptr;
  }
  ++input_pos;
  std::string text;
  // 256 lies outside the byte range, so a decoded NUL or 0xFF still counts as content.
  for (int c; (c = read_string_char()) != 256;) text.push_back(static_cast<char>(c));
  if (reject_nul && text.find('\0') != std::string::npos) {
    report_error("This string may not contain '\\0'");
    // Finished here, so that no caller looks at the statement again: after
    // "Missing string" the rest is already skipped as well.
    expect_end_of_statement();
    return nullptr;
  }
  char* copy = static_cast<char*>(notes_pool.allocate(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  // Set only on success and without the terminator; callers that accept embedded NULs need it to
  // find the real end.
  if (length) *length = static_cast<int>(text.size());
  return copy;
}

// Expression symbols stand for a value, not a name the source wrote.
bool is_expression_symbol(const symbol* sym) {
  return std::string_view(sym->coff.name) == std::string_view(".L0\1", 4);
}

}  // namespace

void expect_end_of_statement() {
  skip_blank();
  if (is_end_of_statement(*input_pos))
    ++input_pos;
  else
    skip_rest_with_error();
}

void skip_rest_with_error() {
  if (!is_end_of_statement(*input_pos)) {
    // Unsigned, because isprint is undefined for negative values other than EOF.
    unsigned char c = static_cast<unsigned char>(*input_pos);
    if (std::isprint(c) && c != ' ')
      report_error("Rest of line ignored. First ignored character is `%c'.", c);
    else
      report_error("Rest of line ignored. First ignored character valued 0x%x.", c);
  }
  skip_rest_silently();
}

void skip_rest_silently() {
  input_pos = find_end_of_statement(input_pos, current_block_limit);
  // At the limit there is no end byte to step over, and a further step would leave the block.
  if (input_pos < current_block_limit) ++input_pos;
}

std::int32_t expect_absolute() {
  expression e;
  expr(0, e);
  if (e.op == expr_kind::constant) return e.number;
  // A missing expression yields zero silently; other non-constant results are reported first.
  if (e.op != expr_kind::absent) report_error("bad or irreducible absolute expression; zero assumed");
  return 0;
}

segment expect_address(expression& e) {
  segment seg = expr(0, e);
  // Here, unlike in expect_absolute, a missing expression is an error too.
  if (e.op == expr_kind::illegal || e.op == expr_kind::absent || e.op == expr_kind::big) {
    report_error("expected address expression; zero assumed");
    e = expression{};
    e.op = expr_kind::constant;
    return seg_absolute;
  }
  return seg;
}

segment expect_known_address(expression& e) {
  segment seg = expect_address(e);
  if (seg == seg_unknown) {
    if (e.add_symbol && !is_expression_symbol(e.add_symbol))
      report_warning("symbol \"%s\" undefined; zero assumed", e.add_symbol->coff.name);
    else
      report_warning("some symbol undefined; zero assumed");
    e = expression{};
    e.op = expr_kind::constant;
    return seg_absolute;
  }
  return seg;
}

bool at_end_of_statement() {
  skip_blank();
  return is_end_of_statement(*input_pos);
}

char* read_quoted_string(int* length) { return read_quoted(length, false); }
char* read_quoted_c_string(int* length) { return read_quoted(length, true); }

// Puts a NUL over the byte that ends the operands, leaving input_pos alone, so the result must go
// to mri_field_end to restore it. In "d0,'a b' note" the blank between a and b is quoted, and the
// field ends at the one before "note".
mri_field mri_field_begin() {
  char* p = input_pos;
  bool quoted = false;
  // A NUL ends the field too (the end of a block).
  while (*p != '\0' && !is_end_of_statement(*p) && (quoted || (*p != ' ' && *p != '\t'))) {
    if (*p == '\'') quoted = !quoted;
    ++p;
  }
  mri_field field{p, *p};
  *p = '\0';
  return field;
}

void mri_field_end(const mri_field& field) {
  if (!field.stop) return;  // not in MRI mode
  *field.stop = field.saved;
  // The saved byte is back by now, so an end-of-statement byte that closed the field can be found
  // again. The cursor stops on that byte, not after it.
  if (input_pos < field.stop) input_pos = field.stop;
  input_pos = find_end_of_statement(input_pos, current_block_limit);
}

int read_string_char() {
  char c = *input_pos;
  // A string left open at the end of the block ends there.
  if (c == '\0') return 256;
  ++input_pos;
  if (c == '"') return 256;
  if (c != '\\') return static_cast<unsigned char>(c);
  c = *input_pos;
  // A backslash right before the NUL stands for itself; the NUL stays unread, so the next call
  // returns 256.
  if (c == '\0') return '\\';
  ++input_pos;
  switch (c) {
    case '\n':
      report_warning("Unterminated string: Newline inserted.");
      return 10;
    case 'n': return 10;
    case 'b': return 8;
    case 'f': return 12;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    case 'x':
    case 'X': {
      unsigned value = 0;
      // Takes as many hex digits as follow and keeps the low eight bits: \x1234 gives 0x34, and \x
      // without digits gives 0.
      while (is_hex_digit(*input_pos))
        value = value * 16 + hex_value[static_cast<unsigned char>(*input_pos++)];
      return static_cast<int>(value % 256);
    }
    default:
      if (std::isdigit(static_cast<unsigned char>(c))) {
        unsigned value = static_cast<unsigned>(c - '0');
        // At most two more digits join the first: \101 runs 1, 8, 65, and \777 is 511, cut to 255.
        for (int i = 0; i < 2 && std::isdigit(static_cast<unsigned char>(*input_pos)); ++i)
          value = value * 8 + static_cast<unsigned>(*input_pos++ - '0');
        return static_cast<int>(value % 256);
      }
      // Any other escaped character is itself, which is how \" puts a quote in the string without
      // ending it.
      return static_cast<unsigned char>(c);
  }
}
