#include "assembler/m68k/mri.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembler/core/cond.h"
#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/listing.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/operands.h"
#include "assembler/m68k/registers.h"

namespace {

char to_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` (lower case) at p, letter case ignored. Safe at the end of a
// NUL-terminated text: the NUL never matches.
bool match_ci(const char* p, std::string_view word) {
  for (char w : word)
    if (to_lower(*p++) != w) return false;
  return true;
}

bool equal_ci(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (to_lower(a[i]) != to_lower(b[i])) return false;
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The name at input_pos (possibly empty), input_pos left after it.
std::string take_name() {
  char* start = input_pos;
  char saved = read_symbol_name();
  std::string name(start);
  restore_name_end(saved);
  return name;
}

// The size letter of a directive argument as text: "" for none.
std::string size_text(int size) { return size ? std::string(1, static_cast<char>(size)) : std::string(); }

// Hands one generated instruction to the instruction assembler.
void assemble(std::string text) { md_assemble(text.data()); }

// ---------------------------------------------------------------------------
// Processor selection.

const processor_name* find_processor_ci(std::string_view name) {
  for (const processor_name& p : processor_table())
    if (equal_ci(p.name, name)) return &p;
  return nullptr;
}

// «name[/name...]» at input_pos. False after the error (nothing changed).
bool select_chip() {
  std::string name = take_name();
  const processor_name* entry = find_processor_ci(name);
  if (!entry) {
    report_error("%s: unrecognized processor name", name.c_str());
    return false;
  }
  if (*input_pos == '/')
    selected_processors = 0;
  else
    selected_processors &= fpu_68881 | mmu_68851;
  selected_processors |= entry->bits;
  // Coprocessors after the processor: any name of the floating-point or
  // memory-management coprocessor adds its bit; other names are ignored.
  while (*input_pos == '/') {
    ++input_pos;
    const processor_name* extra = find_processor_ci(take_name());
    if (extra && (extra->bits == fpu_68881 || extra->bits == mmu_68851)) selected_processors |= extra->bits;
  }
  // From the next statement on everything follows the new processor: the
  // MOVEC registers here, the branch forms through the frags' marks.
  select_control_registers();
  return true;
}

// ---------------------------------------------------------------------------
// The option list.

// Passes over the rest of an item, up to the next "," or the statement's end.
void skip_item() {
  while (*input_pos != '\0' && *input_pos != ',' && !is_end_of_statement(*input_pos)) ++input_pos;
}

// Option routines: `on` is false for a negated item; false after an error.
bool opt_nest(bool) {
  if (*input_pos != '=') {
    report_error("bad format of OPT NEST=depth");
    return false;
  }
  ++input_pos;
  input_set_expansion_limit(expect_absolute());
  return true;
}

bool opt_skip(bool) {
  skip_item();
  return true;
}

bool opt_chip(bool) {
  if (*input_pos != '=') {
    skip_item();
    return true;
  }
  ++input_pos;
  return select_chip();
}

bool opt_list(bool on) {
  listing_list(on);
  return true;
}

// The symbol-table flag of a listing being made. Without a listing there is
// no flag to change: setting it would start a listing nobody asked for.
bool opt_list_symbols(bool on) {
  if (settings.listing_flags == 0) return true;
  if (on)
    settings.listing_flags |= listing_include_symbols;
  else
    settings.listing_flags &= ~static_cast<unsigned>(listing_include_symbols);
  return true;
}

struct opt_entry {
  std::string_view name;
  bool (*routine)(bool on);  // null for a setting or an option without effect
  bool* setting;             // null for an option without effect
  bool given;                // the setting's value when given
  bool negated;              // and when negated
};

constexpr opt_entry opt_table[] = {
    {"abspcadd", nullptr, &mri_abspcadd, true, false},
    {"b", nullptr, nullptr, false, false},
    {"brs", nullptr, nullptr, false, false},
    {"brb", nullptr, nullptr, false, false},
    {"brl", nullptr, nullptr, false, false},
    {"brw", nullptr, nullptr, false, false},
    {"c", nullptr, nullptr, false, false},
    {"cex", nullptr, nullptr, false, false},
    {"case", nullptr, &case_sensitive, true, false},
    {"cl", nullptr, nullptr, false, false},
    {"cre", nullptr, nullptr, false, false},
    {"d", nullptr, &settings.keep_locals, true, false},
    {"e", nullptr, nullptr, false, false},
    {"f", nullptr, &short_refs, true, false},
    {"frs", nullptr, &short_refs, true, false},
    {"frl", nullptr, &short_refs, false, true},
    {"g", nullptr, nullptr, false, false},
    {"i", nullptr, nullptr, false, false},
    {"m", nullptr, nullptr, false, false},
    {"mex", nullptr, nullptr, false, false},
    {"mc", nullptr, nullptr, false, false},
    {"md", nullptr, nullptr, false, false},
    {"nest", opt_nest, nullptr, false, false},
    {"next", opt_skip, nullptr, false, false},
    {"o", nullptr, nullptr, false, false},
    {"old", nullptr, nullptr, false, false},
    {"op", opt_skip, nullptr, false, false},
    {"p", opt_chip, nullptr, false, false},
    {"pco", nullptr, nullptr, false, false},
    {"pcr", nullptr, nullptr, false, false},
    {"pcs", nullptr, nullptr, false, false},
    {"quick", nullptr, &quick_optimize, true, false},
    {"r", nullptr, nullptr, false, false},
    {"rel32", nullptr, &long_disp_default, true, false},
    {"s", opt_list, nullptr, false, false},
    {"t", opt_list_symbols, nullptr, false, false},
    {"w", nullptr, &no_warnings, false, true},
    {"x", nullptr, nullptr, false, false},
};
static_assert(std::size(opt_table) == 38);

const opt_entry* find_option(std::string_view name) {
  for (const opt_entry& o : opt_table)
    if (equal_ci(o.name, name)) return &o;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Saved settings.

struct saved_settings {
  bool abspcadd;
  bool case_sensitive;
  bool keep_locals;
  bool short_refs;
  unsigned processors;
  bool quick;
  bool rel32;
  unsigned listing_flags;
  bool no_warnings;
};

std::vector<saved_settings> save_stack;

// ---------------------------------------------------------------------------
// Structured control.

enum class structure { for_loop = 0, if_block = 1, repeat_loop = 2, while_loop = 3 };

struct control_record {
  structure type;
  bool else_seen = false;
  std::string increment;     // for: the add or sub of each round
  std::string top_label;     // for, repeat: the loop start
  std::string next_label;    // if: the false branch; loops: the continue point
  std::string bottom_label;  // after the structure
};

std::vector<control_record> control_stack;  // innermost last
int label_count = 0;

// Generated labels: ".L0", byte 1, "mc" and a run-wide number. The byte 1
// keeps them out of reach of source text and out of the object's symbols.
std::string new_label() { return std::string(".L0\1mc") + std::to_string(label_count++); }

// Defines a generated label at the current position. A generated label is
// not a label of the source, so unlike a source label it neither ends the
// scope of the dollar labels nor becomes the name of a pending MRI common
// block.
void define_generated_label(const std::string& name) {
  const std::int32_t here = frag_offset_now();
  if (symbol* sym = symbol_lookup(name)) {  // referenced before, still undefined
    sym->frag = current_frag;
    symbol_set_value(sym, here);
    sym->coff.scnum = segment_section_number(current_segment);
    return;
  }
  symbol* sym = symbol_make_chained(name, current_segment, here, current_frag);
  symbol_enter(sym);
}

control_record& push_control(structure type) {
  control_record r;
  r.type = type;
  if (type == structure::for_loop || type == structure::repeat_loop) r.top_label = new_label();
  r.next_label = new_label();
  r.bottom_label = new_label();
  control_stack.push_back(std::move(r));
  return control_stack.back();
}

bool innermost_is(structure type) { return !control_stack.empty() && control_stack.back().type == type; }

// After a structured directive: in MRI mode the rest of the line is a
// comment; otherwise it must be empty.
void finish_structured() {
  if (settings.mri_mode)
    skip_rest_silently();
  else
    expect_end_of_statement();
}

// Where the text of a structured statement at p ends: at the end of the
// statement, or in MRI mode at a "*" that begins a comment (first in the
// field or after a blank; a "*" inside an operand, as in #N*2 or
// (a0,d0*4), is an operator or a scale).
char* statement_text_end(char* p) {
  char* start = p;
  for (; *p != '\0' && !is_end_of_statement(*p); ++p)
    if (settings.mri_mode && *p == '*' && (p == start || is_blank(p[-1]))) break;
  return p;
}

char* trim_back(char* start, char* end) {
  while (end > start && is_blank(end[-1])) --end;
  return end;
}

// The text [start, stop) ends in the word `word` (lower case; letter case
// ignored), not as the tail of a longer name: its start, else null.
char* final_word(char* start, char* stop, std::string_view word) {
  if (stop - start < static_cast<std::ptrdiff_t>(word.size())) return nullptr;
  char* w = stop - word.size();
  if (!match_ci(w, word)) return nullptr;
  if (w > start && is_name_char(w[-1])) return nullptr;
  return w;
}

// The first word among `words` in text from `from` on: a whole word, letter
// case ignored, followed by a character that cannot continue a name (or by
// "." where `dot_ok`). Returns its position and sets `which`; npos if none.
std::size_t find_word(std::string_view text, std::size_t from, std::initializer_list<std::string_view> words,
                      int& which, bool dot_ok = false) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (i > 0 && is_name_char(text[i - 1])) continue;
    int k = 0;
    for (std::string_view w : words) {
      const std::size_t end = i + w.size();
      if (end <= text.size() && equal_ci(text.substr(i, w.size()), w) &&
          (end == text.size() || !is_name_char(text[end]) || (dot_ok && text[end] == '.'))) {
        which = k;
        return i;
      }
      ++k;
    }
  }
  return std::string_view::npos;
}

// Condition codes as written (two letters, lower case) after the operands
// of a comparison are exchanged, and for the opposite test. Codes not
// listed stay as they are. "hs" and "lo" are the other names of "cc" and
// "cs" and change like them.
constexpr std::pair<std::string_view, std::string_view> mirrored_codes[] = {
    {"hi", "cs"}, {"cs", "hi"}, {"lo", "hi"}, {"cc", "ls"}, {"hs", "ls"}, {"ls", "cc"},
    {"ge", "le"}, {"le", "ge"}, {"gt", "lt"}, {"lt", "gt"}, {"mi", "pl"}, {"pl", "mi"},
};
constexpr std::pair<std::string_view, std::string_view> negated_codes[] = {
    {"eq", "ne"}, {"ne", "eq"}, {"cc", "cs"}, {"hs", "cs"}, {"cs", "cc"}, {"lo", "cc"},
    {"ge", "lt"}, {"lt", "ge"}, {"gt", "le"}, {"le", "gt"}, {"hi", "ls"}, {"ls", "hi"},
    {"mi", "pl"}, {"pl", "mi"}, {"vc", "vs"}, {"vs", "vc"},
};

template <std::size_t N>
std::string map_code(const std::pair<std::string_view, std::string_view> (&table)[N], const std::string& cc) {
  for (const auto& [from, to] : table)
    if (from == cc) return std::string(to);
  return cc;
}

struct condition {
  std::string cc;  // two characters, lower case
  bool comparison = false;
  std::string left, right;
  char size = 0;  // compare size letter, 0 for none
};

struct condition_text {
  condition first, second;
  char join = 0;  // 0 one condition, 'a' AND, 'o' OR
};

const char syntax_error_message[] = "syntax error in structured control directive";

// The joining word AND or OR at text[pos] (a whole word, with "." or a
// character that cannot continue a name after it): its length, else 0.
std::size_t join_word_at(std::string_view text, std::size_t pos, char& join) {
  if (pos > 0 && is_name_char(text[pos - 1])) return 0;
  constexpr std::pair<std::string_view, char> words[] = {{"and", 'a'}, {"or", 'o'}};
  for (const auto& [word, letter] : words) {
    const std::size_t end = pos + word.size();
    if (end <= text.size() && equal_ci(text.substr(pos, word.size()), word) &&
        (end == text.size() || text[end] == '.' || !is_name_char(text[end]))) {
      join = letter;
      return word.size();
    }
  }
  return 0;
}

void skip_blanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && is_blank(text[pos])) ++pos;
}

// One condition at text[pos]: «<cc>» or «left <cc> right». False after
// the error.
bool parse_condition(std::string_view text, std::size_t& pos, condition& out) {
  skip_blanks(text, pos);
  if (pos < text.size() && text[pos] == '<') {
    if (pos + 3 >= text.size() || text[pos + 3] != '>') {
      report_error("%s", syntax_error_message);
      return false;
    }
    out.cc = {to_lower(text[pos + 1]), to_lower(text[pos + 2])};
    pos += 4;
    return true;
  }
  std::size_t lt = pos;
  while (lt < text.size() && !(text[lt] == '<' && lt + 3 < text.size() && text[lt + 3] == '>')) ++lt;
  if (lt >= text.size()) {
    // A "<" that does not open «<cc>» is a malformed code; without any "<"
    // the code is missing.
    if (text.find('<', pos) != std::string_view::npos)
      report_error("%s", syntax_error_message);
    else
      report_error("missing condition code in structured control directive");
    return false;
  }
  out.comparison = true;
  out.left = std::string(trim(text.substr(pos, lt - pos)));
  out.cc = {to_lower(text[lt + 1]), to_lower(text[lt + 2])};
  pos = lt + 4;
  std::size_t stop = pos;
  char join = 0;
  while (stop < text.size() && join_word_at(text, stop, join) == 0) ++stop;
  out.right = std::string(trim(text.substr(pos, stop - pos)));
  pos = stop;
  return true;
}

// A whole condition text: one condition, or two joined by AND or OR (each
// optionally with ".x", the size of the second comparison). Nothing is
// emitted when it is malformed.
bool parse_condition_text(std::string_view text, char size, condition_text& out) {
  std::size_t pos = 0;
  out.first.size = size;
  if (!parse_condition(text, pos, out.first)) return false;
  skip_blanks(text, pos);
  if (pos == text.size()) return true;
  const std::size_t length = join_word_at(text, pos, out.join);
  if (length == 0) {
    report_error("%s", syntax_error_message);
    return false;
  }
  pos += length;
  if (pos < text.size() && text[pos] == '.') {
    if (pos + 1 < text.size()) out.second.size = to_lower(text[pos + 1]);
    pos = std::min(text.size(), pos + 2);
  }
  if (!parse_condition(text, pos, out.second)) return false;
  skip_blanks(text, pos);
  if (pos != text.size()) {
    report_error("%s", syntax_error_message);
    return false;
  }
  return true;
}

operand_mode operand_kind(const std::string& text) {
  std::string copy = text;
  operand op;
  if (operand_parse(copy.data(), op) != 0) return mode_none;
  return op.mode;
}

bool is_register_mode(operand_mode m) { return m == mode_data_reg || m == mode_addr_reg; }

// Emits one condition: the compare (when it is a comparison) and a branch to
// `on_true`, or, when that is absent, the opposite branch to `on_false`.
void emit_condition(condition c, char branch_size, const std::string* on_true, const std::string* on_false) {
  if (c.comparison) {
    const operand_mode left = operand_kind(c.left);
    const operand_mode right = operand_kind(c.right);
    // A compare takes an immediate only as its source and a register only as
    // its destination: exchange the operands and mirror the test.
    if (right == mode_immediate || (is_register_mode(left) && !is_register_mode(right))) {
      std::swap(c.left, c.right);
      c.cc = map_code(mirrored_codes, c.cc);
    }
  }
  const std::string* target = on_true;
  if (!on_true) {
    c.cc = map_code(negated_codes, c.cc);
    target = on_false;
  }
  if (c.comparison) assemble("cmp" + size_text(c.size) + " " + c.left + "," + c.right);
  assemble("b" + c.cc + size_text(branch_size) + " " + *target);
}

// Emits a condition text that branches to `on_true` when it holds, or to
// `on_false` when it does not (exactly one of the two is given).
void emit_condition_text(std::string_view text, char size, char branch_size, const std::string* on_true,
                         const std::string* on_false) {
  condition_text parsed;
  if (!parse_condition_text(text, size, parsed)) return;
  if (parsed.join == 0) {
    emit_condition(parsed.first, branch_size, on_true, on_false);
    return;
  }
  std::string own;
  if (parsed.join == 'a') {
    // Both must hold: leave as soon as the first fails.
    if (!on_false) own = new_label();
    emit_condition(parsed.first, branch_size, nullptr, on_false ? on_false : &own);
  } else {
    // Either may hold: go as soon as the first holds.
    if (!on_true) own = new_label();
    emit_condition(parsed.first, branch_size, on_true ? on_true : &own, nullptr);
  }
  emit_condition(parsed.second, branch_size, on_true, on_false);
  if (!own.empty()) define_generated_label(own);
}

// The statement's text from input_pos to its end (or MRI comment), blanks
// at the end dropped, with a final ".x" taken off as the branch size.
struct statement_text {
  char* start;
  char* end;   // where the statement's text ends
  char* stop;  // end of the text before the branch size
  char branch_size = 0;
};

statement_text read_statement_text(bool with_branch_size) {
  statement_text t{input_pos, statement_text_end(input_pos), nullptr};
  t.stop = trim_back(t.start, t.end);
  if (with_branch_size && t.stop - t.start > 1 && t.stop[-2] == '.') {
    t.branch_size = to_lower(t.stop[-1]);
    t.stop -= 2;
  }
  return t;
}

// Reports a structure error and ignores the rest of the line.
void structure_error(const char* message) {
  report_error("%s", message);
  skip_rest_silently();
}

// The innermost loop (a record that is not an if), or null.
control_record* innermost_loop() {
  auto it = std::find_if(control_stack.rbegin(), control_stack.rend(),
                         [](const control_record& r) { return r.type != structure::if_block; });
  return it == control_stack.rend() ? nullptr : &*it;
}

}  // namespace


void dir_chip(int) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  const bool ok = select_chip();
  if (settings.mri_mode) mri_field_end(field);
  if (!ok) {
    skip_rest_silently();
    return;
  }
  expect_end_of_statement();
}

void dir_fopt(int) {
  skip_blank();
  if (!match_ci(input_pos, "id=")) {
    structure_error("unrecognized fopt option");
    return;
  }
  input_pos += 3;
  const std::int32_t id = expect_absolute();
  if (id < 0 || id > 7) {
    structure_error("bad coprocessor id");
    return;
  }
  default_fpu_id = reg_cop0 + id;
  expect_end_of_statement();
}

void dir_opt(int) {
  for (;;) {
    skip_blank();
    bool on = true;
    if (*input_pos == '-') {
      ++input_pos;
      on = false;
    } else if (match_ci(input_pos, "no")) {
      input_pos += 2;
      on = false;
    }
    const std::string name = take_name();
    const opt_entry* o = find_option(name);
    if (!o) {
      report_error("option `%s' not recognized", name.c_str());
      skip_rest_silently();
      return;
    }
    if (o->routine) {
      if (!o->routine(on)) {
        skip_rest_silently();
        return;
      }
    } else if (o->setting) {
      if (!on && o->given == o->negated) {
        report_error("option `%s' may not be negated", name.c_str());
        skip_rest_silently();
        return;
      }
      *o->setting = on ? o->given : o->negated;
    }
    skip_blank();
    if (*input_pos != ',') break;
    ++input_pos;
  }
  expect_end_of_statement();
}

void dir_reg(int) {
  symbol* label = statement_label;
  if (!label) {
    structure_error("missing label");
    return;
  }
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  char* end = input_pos;
  while (std::isalnum(static_cast<unsigned char>(*end)) || *end == '%' || *end == '-' || *end == '/') ++end;
  std::string text(input_pos, end);
  input_pos = end;

  operand op;
  const int result = operand_parse(text.data(), op);
  std::uint32_t mask = 0;
  bool ok = result == 0 && !op.error;
  if (ok) {
    switch (op.mode) {
      case mode_data_reg:
      case mode_addr_reg:
      case mode_fp_reg:
        mask = 1u << (op.reg - 1);
        break;
      case mode_control_reg:
        if (is_fp_control_reg(op.reg))
          mask = 1u << (24 + (op.reg - reg_fpiar));
        else
          ok = false;
        break;
      case mode_reg_list:
        mask = op.mask;
        break;
      default:
        ok = false;
        break;
    }
  }
  if (!ok) {
    if (op.error)
      report_error("bad register list: %s", op.error);
    else
      report_error("bad register list");
    if (settings.mri_mode) mri_field_end(field);
    skip_rest_silently();
    return;
  }
  symbol_set_segment(label, seg_absolute);
  label->value = expression{};
  label->value.op = expr_kind::constant;
  label->value.number = static_cast<std::int32_t>(mask);
  label->frag = &zero_frag;
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_save(int) {
  save_stack.push_back({mri_abspcadd, case_sensitive, settings.keep_locals, short_refs, selected_processors,
                        quick_optimize, long_disp_default, settings.listing_flags, no_warnings});
  expect_end_of_statement();
}

void dir_restore(int) {
  if (save_stack.empty()) {
    structure_error("restore without save");
    return;
  }
  const saved_settings s = save_stack.back();
  save_stack.pop_back();
  mri_abspcadd = s.abspcadd;
  case_sensitive = s.case_sensitive;
  settings.keep_locals = s.keep_locals;
  short_refs = s.short_refs;
  selected_processors = s.processors;
  select_control_registers();
  quick_optimize = s.quick;
  long_disp_default = s.rel32;
  settings.listing_flags = s.listing_flags;
  no_warnings = s.no_warnings;
  expect_end_of_statement();
}

void dir_mri_if(int size) {
  const statement_text t = read_statement_text(true);
  char* then = final_word(t.start, t.stop, "then");
  if (!then) {
    if (size) {
      structure_error("missing then");
      return;
    }
    // Not structured: the conditional-assembly if (assembled when not 0).
    s_if(static_cast<int>(expr_kind::ne));
    return;
  }
  // This routine is called even while conditional assembly skips lines.
  if (cond_skipping()) {
    skip_rest_silently();
    return;
  }
  const std::string on_false = push_control(structure::if_block).next_label;
  emit_condition_text(std::string_view(t.start, then - t.start), static_cast<char>(size), t.branch_size, nullptr,
                      &on_false);
  input_pos = t.end;
  finish_structured();
}

void dir_mri_else(int size) {
  const bool matching = innermost_is(structure::if_block) && !control_stack.back().else_seen;
  if (!size && !matching) {
    cond_else(0);
    return;
  }
  if (cond_skipping()) {
    skip_rest_silently();
    return;
  }
  if (!matching) {
    structure_error("else without matching if");
    return;
  }
  control_record& r = control_stack.back();
  r.else_seen = true;
  const std::string next = r.next_label;
  assemble("bra" + size_text(size) + " " + r.bottom_label);
  define_generated_label(next);
  finish_structured();
}

void dir_mri_endi(int) {
  if (!innermost_is(structure::if_block)) {
    structure_error("endi without matching if");
    return;
  }
  const control_record r = std::move(control_stack.back());
  control_stack.pop_back();
  if (!r.else_seen) define_generated_label(r.next_label);
  define_generated_label(r.bottom_label);
  finish_structured();
}

void dir_mri_while(int size) {
  const statement_text t = read_statement_text(true);
  char* word = final_word(t.start, t.stop, "do");
  if (!word) {
    structure_error("missing do");
    return;
  }
  const control_record& r = push_control(structure::while_loop);
  const std::string next = r.next_label;
  const std::string bottom = r.bottom_label;
  define_generated_label(next);
  emit_condition_text(std::string_view(t.start, word - t.start), static_cast<char>(size), t.branch_size, nullptr,
                      &bottom);
  input_pos = t.end;
  finish_structured();
}

void dir_mri_endw(int) {
  if (!innermost_is(structure::while_loop)) {
    structure_error("endw without while");
    return;
  }
  const control_record r = std::move(control_stack.back());
  control_stack.pop_back();
  assemble("bra " + r.next_label);
  define_generated_label(r.bottom_label);
  finish_structured();
}

void dir_mri_repeat(int) {
  define_generated_label(push_control(structure::repeat_loop).top_label);
  finish_structured();
}

void dir_mri_until(int size) {
  if (!innermost_is(structure::repeat_loop)) {
    structure_error("until without repeat");
    return;
  }
  const control_record r = std::move(control_stack.back());
  control_stack.pop_back();
  const statement_text t = read_statement_text(false);
  define_generated_label(r.next_label);
  emit_condition_text(std::string_view(t.start, t.stop - t.start), static_cast<char>(size), 0, nullptr,
                      &r.top_label);
  define_generated_label(r.bottom_label);
  input_pos = t.end;
  finish_structured();
}

void dir_mri_for(int size) {
  const statement_text t = read_statement_text(false);
  const std::string_view text(t.start, t.stop - t.start);

  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) {
    structure_error("missing =");
    return;
  }
  int which = 0;
  const std::size_t to = find_word(text, equals + 1, {"to", "downto"}, which);
  if (to == std::string_view::npos) {
    structure_error("missing to or downto");
    return;
  }
  const bool up = which == 0;
  const std::size_t after_to = to + (up ? 2 : 6);
  const std::size_t by_or_do = find_word(text, after_to, {"by", "do"}, which, true);
  std::size_t do_at = by_or_do;
  std::string step = "#1";
  std::string_view final_text;
  if (by_or_do != std::string_view::npos && which == 0) {
    final_text = text.substr(after_to, by_or_do - after_to);
    do_at = find_word(text, by_or_do + 2, {"do"}, which, true);
    if (do_at != std::string_view::npos) step = std::string(trim(text.substr(by_or_do + 2, do_at - by_or_do - 2)));
  } else if (by_or_do != std::string_view::npos) {
    final_text = text.substr(after_to, by_or_do - after_to);
  }
  if (do_at == std::string_view::npos) {
    structure_error("missing do");
    return;
  }
  std::size_t rest = do_at + 2;
  char branch_size = 0;
  if (rest < text.size() && text[rest] == '.') {
    if (rest + 1 < text.size()) branch_size = to_lower(text[rest + 1]);
    rest = std::min(text.size(), rest + 2);
  }

  const std::string var(trim(text.substr(0, equals)));
  const std::string init(trim(text.substr(equals + 1, to - equals - 1)));
  const std::string final_value(trim(final_text));
  const std::string q = size_text(size);

  control_record& r = push_control(structure::for_loop);
  r.increment = (up ? "add" : "sub") + q + " " + step + "," + var;
  const std::string top = r.top_label;
  const std::string bottom = r.bottom_label;
  assemble("move" + q + " " + init + "," + var);
  define_generated_label(top);
  assemble("cmp" + q + " " + final_value + "," + var);
  // The compare leaves var - final: counting up the loop ends once var is
  // above the final value, counting down once it is below.
  assemble((up ? "bgt" : "blt") + size_text(branch_size) + " " + bottom);
  input_pos = t.start + rest;
  finish_structured();
}

void dir_mri_endf(int) {
  if (!innermost_is(structure::for_loop)) {
    structure_error("endf without for");
    return;
  }
  const control_record r = std::move(control_stack.back());
  control_stack.pop_back();
  define_generated_label(r.next_label);
  assemble(r.increment);
  assemble("bra " + r.top_label);
  define_generated_label(r.bottom_label);
  finish_structured();
}

void dir_mri_break(int size) {
  const control_record* loop = innermost_loop();
  if (!loop) {
    structure_error("break outside of structured loop");
    return;
  }
  assemble("bra" + size_text(size) + " " + loop->bottom_label);
  finish_structured();
}

void dir_mri_next(int size) {
  const control_record* loop = innermost_loop();
  if (!loop) {
    structure_error("next outside of structured loop");
    return;
  }
  assemble("bra" + size_text(size) + " " + loop->next_label);
  finish_structured();
}
