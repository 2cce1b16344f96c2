/*
 * Decides which statements are assembled by keeping a stack of open conditionals. A directive that
 * opens one works out its own condition and hands the verdict to push_frame, which merges it with
 * the state of the enclosing branch; cond_else flips the innermost frame and cond_endif removes
 * it. cond_should_skip answers for the statement at hand and lets conditional directives through
 * even in a false branch, so that nesting stays paired. The stack and its any_open flag must
 * change together.
 */
#include "assembler/core/cond.h"

#include <strings.h>

#include <string>
#include <string_view>
#include <vector>

#include "assembler/core/expr.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/symbols.h"

namespace {

// The third column is the routine's argument: for s_if the comparison with zero to make, for the
// .ifdef, .ifc and .ifeqs routines 1 to negate the test. cond_else and cond_endif ignore it.
constexpr pseudo_entry cond_list[] = {
    {"if", s_if, static_cast<int>(expr_kind::ne)},
    {"ifne", s_if, static_cast<int>(expr_kind::ne)},
    {"ifeq", s_if, static_cast<int>(expr_kind::eq)},
    {"iflt", s_if, static_cast<int>(expr_kind::lt)},
    {"ifle", s_if, static_cast<int>(expr_kind::le)},
    {"ifge", s_if, static_cast<int>(expr_kind::ge)},
    {"ifgt", s_if, static_cast<int>(expr_kind::gt)},
    {"ifdef", cond_ifdef, 0},
    {"ifndef", cond_ifdef, 1},
    {"ifnotdef", cond_ifdef, 1},
    {"ifc", cond_ifc, 0},
    {"ifnc", cond_ifc, 1},
    {"ifeqs", cond_ifeqs, 0},
    {"ifnes", cond_ifeqs, 1},
    {"else", cond_else, 0},
    {"elsec", cond_else, 0},
    {"endif", cond_endif, 0},
    {"endc", cond_endif, 0},
};

// One open conditional.
struct cond_frame {
  source_position opened_at;
  // Set by cond_else, so it means something only once has_else is true.
  source_position else_at;
  bool has_else = false;
  bool skipping = false;
  bool inside_skipped = false;  // opened inside a false branch
  int expansion_depth = 0;      // macro expansions open when it was opened
};

// The open conditionals, innermost last. They persist across input files.
std::vector<cond_frame> frames;
// Whether `frames` holds any: set by the one place that pushes a frame and
// recomputed where frames are popped, so it is never false while a frame is
// open (for the statement reader, see cond_open_flag).
bool any_open = false;

// A new frame at the current position; `skip` is its own condition's
// verdict, joined with the enclosing branch.
void push_frame(bool skip) {
  cond_frame frame;
  frame.opened_at = current_source_position();
  frame.expansion_depth = input_expansion_depth();
  // Must be read before the push, while the innermost frame is still the enclosing one.
  frame.inside_skipped = cond_skipping();
  frame.skipping = frame.inside_skipped || skip;
  frames.push_back(frame);
  any_open = true;
}

// An MRI string for .ifc: quoted with apostrophes (doubled ones compacted
// in place), or up to the terminator without trailing blanks.
std::string_view read_mri_string(char terminator) {
  skip_blank();
  char* start = input_pos;
  if (*input_pos == '\'') {
    char* out = ++input_pos;
    start = out;
    while (input_pos < current_block_limit && !is_end_of_statement(*input_pos)) {
      if (*input_pos == '\'') {
        // A lone apostrophe ends the string. Of a doubled one the first is stepped over and the
        // second copied, so 'it''s' is compacted to it's inside the input buffer.
        if (input_pos[1] != '\'') break;
        ++input_pos;
      }
      *out++ = *input_pos++;
    }
    std::string_view text(start, static_cast<std::size_t>(out - start));
    if (*input_pos == '\'') ++input_pos;
    skip_blank();
    return text;
  }
  // The terminator is left unread, so cond_ifc can check for its comma.
  while (input_pos < current_block_limit && !is_end_of_statement(*input_pos) && *input_pos != terminator)
    ++input_pos;
  char* end = input_pos;
  while (end > start && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return {start, static_cast<std::size_t>(end - start)};
}

// MRI mode: the rest of the statement is a comment.
void finish_mri_statement() {
  if (settings.mri_mode) input_pos = find_end_of_statement(input_pos, current_block_limit);
  expect_end_of_statement();
}

}  // namespace

std::span<const pseudo_entry> cond_pseudo_list() { return cond_list; }

// The innermost frame is enough: push_frame copies an outer skip into it, and cond_else never
// lifts that.
bool cond_skipping() { return !frames.empty() && frames.back().skipping; }

const bool* cond_open_flag() { return &any_open; }

bool cond_should_skip() {
  const char* word = input_pos;
  // After a leading dot, input_pos is already at the name. In MRI mode directives need no dot, so
  // the first byte read belongs to the word and is taken back; otherwise a word without a dot is
  // no directive.
  if (word[-1] != '.') {
    if (!settings.mri_mode) return cond_skipping();
    --word;
  }
  // Only prefixes are compared, so "if" covers .ifdef, .ifc and the rest of the family, and "else"
  // covers .elsec.
  if (strncasecmp(word, "if", 2) == 0 || strncasecmp(word, "else", 4) == 0 ||
      strncasecmp(word, "endif", 5) == 0 || strncasecmp(word, "endc", 4) == 0)
    return false;
  return cond_skipping();
}

void cond_exit_expansion() {
  // The depth must still count the expansion being left. At depth 2, frames opened at depths 0, 1,
  // 2 and 2 lose the last two.
  int depth = input_expansion_depth();
  while (!frames.empty() && frames.back().expansion_depth >= depth) frames.pop_back();
  any_open = !frames.empty();
}

void s_if(int kind) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  skip_blank();
  std::int32_t value = 0;
  // In a skipped branch the operand is passed over unevaluated, so it raises no errors. The
  // verdict computed from 0 has no effect, but the frame is still needed to pair with its .endif.
  if (cond_skipping()) {
    while (!is_end_of_statement(*input_pos) && *input_pos) ++input_pos;
  } else {
    expression e;
    expr(0, e);
    if (e.op != expr_kind::constant) report_error("non-constant expression in \".if\" statement");
    value = e.number;
  }
  bool holds;
  switch (static_cast<expr_kind>(kind)) {
    case expr_kind::eq: holds = value == 0; break;
    case expr_kind::ne: holds = value != 0; break;
    case expr_kind::lt: holds = value < 0; break;
    case expr_kind::le: holds = value <= 0; break;
    case expr_kind::ge: holds = value >= 0; break;
    case expr_kind::gt: holds = value > 0; break;
    default: internal_abort("cond", __LINE__, "s_if");
  }
  push_frame(!holds);
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void cond_ifdef(int negate) {
  skip_blank();
  if (!is_name_beginner(*input_pos)) {
    report_error("invalid identifier for \".ifdef\"");
    skip_rest_silently();
    return;
  }
  char* name = input_pos;
  char saved = read_symbol_name();
  bool present = symbol_lookup(name) != nullptr;
  restore_name_end(saved);
  // The two sides are equal exactly when the test fails: a symbol that is found gives false for
  // .ifdef, so its branch is assembled, and true for .ifndef, so its branch is skipped.
  push_frame(present == (negate == 1));
  expect_end_of_statement();
}

void cond_ifc(int negate) {
  // Copied, because read_mri_string returns a view into the input buffer and reading goes on
  // there.
  std::string first(read_mri_string(','));
  if (*input_pos != ',')
    report_error("bad format for ifc or ifnc");
  else
    ++input_pos;
  std::string_view second = read_mri_string(';');
  push_frame((first == second) == (negate == 1));
}

void cond_ifeqs(int negate) {
  int first_length = 0;
  char* first = read_quoted_string(&first_length);
  skip_blank();
  if (*input_pos != ',') {
    report_error(".ifeqs syntax error");
    skip_rest_silently();
    return;
  }
  ++input_pos;
  int second_length = 0;
  char* second = read_quoted_string(&second_length);
  // A string that could not be read (null) counts as unequal. Comparing by length also takes in
  // embedded NUL bytes.
  bool equal = first && second &&
               std::string_view(first, static_cast<std::size_t>(first_length)) ==
                   std::string_view(second, static_cast<std::size_t>(second_length));
  push_frame(equal == (negate == 1));
  expect_end_of_statement();
}

void cond_else(int) {
  if (frames.empty()) {
    report_error(".else without matching .if - ignored");
  } else if (frames.back().has_else) {
    const cond_frame& frame = frames.back();
    report_error("duplicate \"else\" - ignored");
    report_error_at(frame.else_at.file, frame.else_at.line, "here is the previous \"else\"");
    report_error_at(frame.opened_at.file, frame.opened_at.line, "here is the previous \"if\"");
  } else {
    cond_frame& frame = frames.back();
    frame.else_at = current_source_position();
    // Inside a false outer branch both halves stay skipped, whatever the condition was.
    if (!frame.inside_skipped) frame.skipping = !frame.skipping;
    frame.has_else = true;
  }
  finish_mri_statement();
}

void cond_endif(int) {
  if (frames.empty())
    report_error("\".endif\" without \".if\"");
  else
    frames.pop_back();
  // Closing an inner conditional leaves the flag true while outer ones remain.
  any_open = !frames.empty();
  finish_mri_statement();
}
