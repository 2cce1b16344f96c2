#include "assembler/core/directives.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "assembler/core/cond.h"
#include "assembler/core/data.h"
#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/input.h"
#include "assembler/core/listing.h"
#include "assembler/core/lex.h"
#include "assembler/core/macros.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/section_history.h"
#include "assembler/core/settings.h"
#include "assembler/core/stabs.h"
#include "assembler/core/statements.h"
#include "assembler/core/symbols.h"
#include "assembler/object/coff_debug.h"
#include "assembler/object/coff_sections.h"
#include "assembler/object/fixups.h"

namespace {

// The standard list. Names are lower case without the dot; the object
// format's and the target's lists come first when the table is built.
constexpr pseudo_entry standard_list[] = {
    {"abort", dir_abort, 0},
    {"align", dir_align_power, 0},
    {"p2align", dir_align_power, 0},
    {"balign", dir_align_bytes, 0},
    {"balignw", dir_align_bytes_pattern, 2},
    {"balignl", dir_align_bytes_pattern, 4},
    {"ascii", dir_string, 0},
    {"asciz", dir_string, 1},
    {"string", dir_string, 1},
    {"byte", dir_values, 1},
    {"dc", dir_values, 2},
    {"dc.b", dir_values, 1},
    {"dc.w", dir_values, 2},
    {"dc.l", dir_values, 4},
    {"hword", dir_values, 2},
    {"short", dir_values, 2},
    {"word", dir_values, 2},
    {"int", dir_values, 4},
    {"long", dir_values, 4},
    {"quad", dir_values, 8},
    {"octa", dir_values, 16},
    {"rva", dir_rva, 4},
    {"dc.s", dir_float_values, 'f'},
    {"dc.d", dir_float_values, 'd'},
    {"dc.x", dir_float_values, 'x'},
    {"float", dir_float_values, 'f'},
    {"single", dir_float_values, 'f'},
    {"double", dir_float_values, 'd'},
    {"ds", dir_space, 2},
    {"ds.b", dir_space, 1},
    {"ds.w", dir_space, 2},
    {"ds.l", dir_space, 4},
    {"ds.s", dir_space, 4},
    {"ds.d", dir_space, 8},
    {"ds.x", dir_space, 12},
    {"ds.p", dir_space, 12},
    {"dcb", dir_space, 2},
    {"dcb.b", dir_space, 1},
    {"dcb.w", dir_space, 2},
    {"dcb.l", dir_space, 4},
    {"space", dir_space, 0},
    {"zero", dir_space, 0},
    {"dcb.s", dir_float_space, 'f'},
    {"dcb.d", dir_float_space, 'd'},
    {"dcb.x", dir_float_space, 'x'},
    {"fill", dir_fill, 0},
    {"comm", dir_comm, 0},
    {"xcom", dir_comm, 0},
    {"common", dir_mri_common, 0},
    {"common.s", dir_mri_common, 1},
    {"lcomm", dir_lcomm, 0},
    {"end", dir_end, 0},
    {"equ", dir_set, 0},
    {"set", dir_set, 0},
    {"err", dir_err, 0},
    {"fail", dir_fail, 0},
    {"file", dir_file, 0},
    {"appfile", dir_file, 1},
    {"global", dir_global, 0},
    {"globl", dir_global, 0},
    {"xdef", dir_global, 0},
    {"weak", dir_global, 1},
    {"include", dir_include, 0},
    {"lsym", dir_lsym, 0},
    {"offset", dir_offset, 0},
    {"struct", dir_offset, 0},
    {"org", dir_org, 0},
    {"print", dir_print, 0},
    {"debug", dir_ignore, 0},
    {"extern", dir_ignore, 0},
    {"format", dir_ignore, 0},
    {"noformat", dir_ignore, 0},
    {"spc", dir_ignore, 0},
    {"xref", dir_ignore, 0},
    {"this_vyr_requires_the_zeb_assembler", dir_ignore, 0},
    {"this_VYR_requires_the_ZEB_assembler", dir_ignore, 0},
    // Conditional assembly, macros, listing control and stabs join the
    // table with their modules.
};

std::unique_ptr<hash_table> pseudo_table;

void insert_list(std::span<const pseudo_entry> list, const char* which, bool accept_exists) {
  for (const pseudo_entry& entry : list) {
    const char* result = hash_add(pseudo_table.get(), entry.name, const_cast<pseudo_entry*>(&entry));
    if (result && !(accept_exists && std::strcmp(result, "exists") == 0))
      report_fatal("error constructing %s pseudo-op table", which);
  }
}

void skip_blanks_and_tabs() {
  while (*input_pos == ' ' || *input_pos == '\t') ++input_pos;
}

// Reads a name at input_pos and returns a copy; input_pos is left on the
// byte after it (restored).
std::string read_name() {
  char* start = input_pos;
  char saved = read_symbol_name();
  std::string name(start, input_pos);
  restore_name_end(saved);
  return name;
}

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
  if (length) *length = static_cast<int>(text.size());
  return copy;
}

int default_fill_byte() { return 0; }

void make_external(symbol* sym) {
  sym->coff.sclass = 2;
  sym->coff.obj_flags &= ~not_written;
}

// The rest of a statement that is ignored after a message: in MRI mode the
// comment field is closed first, so that only this statement is skipped.
void ignore_rest(const mri_field& field) {
  mri_field_end(field);
  skip_rest_silently();
}

// A name that a directive needs (a nameless symbol would reach the object
// file); false after the error.
bool read_required_name(std::string& name) {
  name = read_name();
  if (!name.empty()) return true;
  report_error("expected symbol name");
  return false;
}

// Expression symbols stand for a value, not a name the source wrote.
bool is_expression_symbol(const symbol* sym) {
  return std::string_view(sym->coff.name) == std::string_view(".L0\1", 4);
}

// Steps over one byte unless it ends the statement or the MRI field.
void skip_byte_within_statement() {
  if (*input_pos != '\0' && !is_end_of_statement(*input_pos)) ++input_pos;
}

}  // namespace

void pseudo_table_build() {
  pseudo_table = hash_create();
  insert_list(target_pseudo_list(), "md", false);
  insert_list(object_pseudo_list(), "obj", true);
  insert_list(coff_debug_pseudo_list(), "obj", true);
  insert_list(standard_list, "standard", true);
  insert_list(cond_pseudo_list(), "standard", true);
  insert_list(macro_pseudo_list(), "standard", true);
  insert_list(listing_pseudo_list(), "standard", true);
  insert_list(stabs_pseudo_list(), "standard", true);
}

const pseudo_entry* pseudo_lookup(const char* name) {
  return static_cast<const pseudo_entry*>(hash_lookup(pseudo_table.get(), name));
}

bool pseudo_keeps_byte_packing(const pseudo_entry* entry) {
  return entry->arg == 1 && (entry->routine == dir_values || entry->routine == dir_space);
}

bool pseudo_is_end(const pseudo_entry* entry) { return entry->routine == dir_end; }

bool pseudo_stores_floats(const pseudo_entry* entry) { return entry->routine == dir_float_values; }

std::int32_t expect_absolute() {
  expression e;
  expr(0, e);
  if (e.op == expr_kind::constant) return e.number;
  if (e.op != expr_kind::absent) report_error("bad or irreducible absolute expression; zero assumed");
  return 0;
}

segment expect_address(expression& e) {
  segment seg = expr(0, e);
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
  if (input_pos < field.stop) input_pos = field.stop;
  while (!is_end_of_statement(*input_pos)) ++input_pos;
}

void align_current(int power, int fill) {
  if (power == 0) return;
  frag_align_to(power, fill < 0 ? default_fill_byte() : fill);
  note_segment_alignment(current_segment, static_cast<unsigned>(power));
}

int mri_section() {
  skip_blank();
  std::string name;
  if (std::isdigit(static_cast<unsigned char>(*input_pos))) {
    while (std::isdigit(static_cast<unsigned char>(*input_pos))) name.push_back(*input_pos++);
  } else {
    name = read_name();
  }
  if (name.empty()) {
    // Bytes sent to a section without a name would never be written.
    report_error("missing section name");
    skip_rest_silently();
    return 0;
  }
  char* copy = static_cast<char*>(notes_pool.allocate(name.size() + 1));
  std::memcpy(copy, name.c_str(), name.size() + 1);
  section_by_name(copy, 0);
  int type = 0;
  if (*input_pos == ',') {
    ++input_pos;
    std::int32_t power = expect_absolute();
    note_segment_alignment(current_segment, static_cast<unsigned>(power));
    if (*input_pos == ',') {
      ++input_pos;
      int c = std::toupper(static_cast<unsigned char>(*input_pos));
      if (c == 'C' || c == 'D' || c == 'M' || c == 'R')
        type = c;
      else
        report_error("unrecognized section type");
      // Neither step may leave the statement.
      skip_byte_within_statement();
      if (*input_pos == ',') {
        ++input_pos;
        skip_byte_within_statement();
      }
    }
  }
  expect_end_of_statement();
  return type;
}

void assign_statement(const char* name) {
  ++input_pos;
  if (*input_pos == '=') ++input_pos;
  skip_blanks_and_tabs();
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  if (std::strcmp(name, ".") == 0) {
    expression e;
    segment seg = expect_known_address(e);
    org_to(seg, e, 0);
  } else {
    assign_value(symbol_lookup_or_create(name));
  }
  if (settings.mri_mode) mri_field_end(field);
}

void assign_value(symbol* sym) {
  expression e;
  expr(0, e);
  switch (e.op) {
    case expr_kind::illegal:
    case expr_kind::absent:
    case expr_kind::big:
      if (e.op == expr_kind::illegal)
        report_error("illegal expression; zero assumed");
      else if (e.op == expr_kind::absent)
        report_error("missing expression; zero assumed");
      else
        report_error("%s number invalid; zero assumed", e.number > 0 ? "bignum" : "floating point");
      e = expression{};
      e.op = expr_kind::constant;
      [[fallthrough]];
    case expr_kind::constant:
      symbol_set_segment(sym, seg_absolute);
      sym->value = e;
      sym->frag = &zero_frag;
      return;
    case expr_kind::register_:
      // The register number is the symbol's value, like that of the
      // target's own register symbols.
      symbol_set_segment(sym, seg_register);
      sym->value = expression{};
      sym->value.op = expr_kind::constant;
      sym->value.number = e.number;
      sym->frag = &zero_frag;
      return;
    case expr_kind::symbol: {
      symbol* s = e.add_symbol;
      if (symbol_is_undefined(s) || e.number != 0) {
        sym->value = e;
        return;
      }
      sym->coff.scnum = s->coff.scnum;
      sym->value = s->value;
      sym->frag = s->frag;
      copy_segment_from(sym, s);
      return;
    }
    default:
      sym->value = e;
      return;
  }
}

void org_to(segment seg, expression& e, int fill) {
  if (seg != current_segment && seg != seg_absolute)
    report_error("invalid segment \"%s\"; segment \"%s\" assumed", segment_name(seg),
                 segment_name(current_segment));
  if (current_segment == seg_absolute) {
    if (fill) report_warning("ignoring fill value in absolute section");
    if (e.op != expr_kind::constant) {
      report_error("only constant offsets supported in absolute section");
      e.number = 0;
    }
    absolute_offset = e.number;
    return;
  }
  // A plain symbol plus an offset is the frag's own pair; anything more
  // complex (a difference of symbols in different frags) is kept whole in an
  // expression symbol.
  symbol* sym = e.add_symbol;
  std::int32_t offset = e.number;
  if (e.op != expr_kind::constant && e.op != expr_kind::symbol) {
    sym = expression_symbol_for(e);
    offset = 0;
  }
  char* p = frag_close_variable(frag_org, 1, 1, 0, sym, offset, nullptr);
  *p = static_cast<char>(fill);
}

void dir_abort(int) { report_fatal(".abort detected.  Abandoning ship."); }

namespace {
// The optional ", fill" and ", max" of the alignment directives; the fill
// may be left empty («.p2align 4,,15»). unit is the size of the fill pattern
// (1, 2 or 4 bytes).
void finish_alignment(int power, int unit) {
  auto operand_present = [] { return *input_pos != '\0' && *input_pos != ',' && !is_end_of_statement(*input_pos); };
  std::optional<std::int32_t> fill;
  std::int32_t max = -1;  // none
  if (*input_pos == ',') {
    ++input_pos;
    skip_blank();
    if (operand_present()) fill = expect_absolute();
    skip_blank();
    if (*input_pos == ',') {
      ++input_pos;
      skip_blank();
      // An empty maximum is none.
      if (operand_present()) {
        max = expect_absolute();
        if (max < 0) {
          report_error("Alignment maximum negative. 0 assumed.");
          max = 0;
        }
      }
    }
  }
  if (unit == 1 && max < 0) {
    align_current(power, fill ? *fill & 0xff : -1);
    return;
  }
  if (power == 0) return;
  const std::uint32_t mask = unit == 4 ? 0xffffffffu : unit == 2 ? 0xffffu : 0xffu;
  const std::uint32_t pattern = fill ? static_cast<std::uint32_t>(*fill) & mask : static_cast<std::uint32_t>(default_fill_byte());
  frag_align_limited(power, pattern, unit, max);
  note_segment_alignment(current_segment, static_cast<unsigned>(power));
}

// .balign, .balignw, .balignl: a byte count; default_count when the
// statement ends right away.
void align_bytes(std::uint32_t default_count, int unit) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  std::uint32_t count =
      is_end_of_statement(*input_pos) || *input_pos == '\0' ? default_count
                                                             : static_cast<std::uint32_t>(expect_absolute());
  if (count > 32768) {
    report_error("Alignment too large: %d. assumed.", 32768);
    count = 32768;
  }
  int n = 0;
  while (n < 32 && !((count >> n) & 1)) ++n;
  if (n >= 32 || (count >> n) != 1) report_error("Alignment not a power of 2");
  if (n >= 32) n = 0;
  finish_alignment(n, unit);
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}
}  // namespace

void dir_align_power(int) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  std::int32_t n = expect_absolute();
  if (n > 15) {
    report_error("Alignment too large: %d. assumed.", 15);
    n = 15;
  } else if (n < 0) {
    report_error("Alignment negative. 0 assumed.");
    n = 0;
  }
  finish_alignment(n, 1);
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_align_bytes(int arg) { align_bytes(static_cast<std::uint32_t>(arg), 1); }

void dir_align_bytes_pattern(int unit) { align_bytes(0, unit); }

void dir_comm(int) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  std::string name;
  if (!read_required_name(name)) {
    ignore_rest(field);
    return;
  }
  skip_blank();
  if (*input_pos != ',') {
    report_error("Expected comma after symbol-name: rest of line ignored.");
    ignore_rest(field);
    return;
  }
  ++input_pos;
  std::int32_t length = expect_absolute();
  if (length < 0) {
    report_warning(".COMMon length (%ld.) <0! Ignored.", static_cast<long>(length));
    ignore_rest(field);
    return;
  }
  symbol* sym = symbol_lookup_or_create(name);
  // A weak common symbol would read as a weak reference, its storage lost.
  if (sym->coff.obj_flags & is_weak) {
    report_error("symbol `%s' can not be both weak and common", name.c_str());
    ignore_rest(field);
    return;
  }
  if (symbol_is_defined(sym)) {
    report_error("Ignoring attempt to re-define symbol `%s'.", name.c_str());
    ignore_rest(field);
    return;
  }
  std::int32_t old = symbol_value(sym);
  if (old == 0) {
    symbol_set_value(sym, length);
    make_external(sym);
  } else if (old != length) {
    report_error("Length of .comm \"%s\" is already %ld. Not changed to %ld.", name.c_str(),
                 static_cast<long>(old), static_cast<long>(length));
  }
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_mri_common(int arg) {
  if (!settings.mri_mode) {
    dir_comm(arg);
    return;
  }
  mri_field field = mri_field_begin();
  skip_blank();
  std::string name;
  if (std::isdigit(static_cast<unsigned char>(*input_pos))) {
    while (std::isdigit(static_cast<unsigned char>(*input_pos))) name.push_back(*input_pos++);
    if (statement_label) name += statement_label->coff.name;
  } else if (!read_required_name(name)) {
    ignore_rest(field);
    return;
  }
  symbol* sym = symbol_lookup_or_create(name);
  if (*input_pos == ',') {
    ++input_pos;
    expect_absolute();
  }
  segment seg = symbol_segment(sym);
  if (symbol_is_defined(sym) && (segment_is_section(seg) || seg == seg_absolute)) {
    report_error("attempt to re-define symbol `%s'", name.c_str());
    ignore_rest(field);
    return;
  }
  make_external(sym);
  mri_common_pending = sym;
  if (statement_label) {
    statement_label->value = expression{};
    statement_label->value.op = expr_kind::symbol;
    statement_label->value.add_symbol = sym;
    statement_label->value.number = symbol_value(sym);
    statement_label->frag = &zero_frag;
    statement_label->coff.scnum = 0;
    // Like the labels inside the block: references to it become references
    // to the common symbol, and it leaves the symbol table.
    statement_label->mri_common = true;
  }
  // The type fields: a comma and one byte, twice at most, never beyond the
  // operand field.
  for (int i = 0; i < 2 && *input_pos == ','; ++i) {
    ++input_pos;
    skip_byte_within_statement();
  }
  mri_field_end(field);
  expect_end_of_statement();
}

void dir_end(int) {
  if (settings.mri_mode) {
    skip_blank();
    if (!is_end_of_statement(*input_pos) && *input_pos != '*' && *input_pos != '!')
      report_warning("start address not supported");
  }
}

void dir_set(int) {
  char* start = input_pos;
  char saved = read_symbol_name();
  std::string name(start, input_pos);
  restore_name_end(saved);
  skip_blank();
  if (*input_pos != ',') {
    report_error("Expected comma after name \"%s\"", name.c_str());
    skip_rest_silently();
    return;
  }
  ++input_pos;
  if (name == ".") {
    expression e;
    segment seg = expect_known_address(e);
    org_to(seg, e, 0);
    return;
  }
  symbol* sym = symbol_lookup(name);
  if (!sym) {
    sym = symbol_create_undefined(name);
    sym->coff.obj_flags |= not_written;
    symbol_enter(sym);
  }
  assign_value(sym);
  expect_end_of_statement();
}

void dir_err(int) {
  report_error(".err encountered");
  expect_end_of_statement();
}

void dir_fail(int) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  std::int32_t n = expect_absolute();
  if (n < 500)
    report_error(".fail %ld encountered", static_cast<long>(n));
  else
    report_warning(".fail %ld encountered", static_cast<long>(n));
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_file(int arg) {
  int length;
  char* name = read_quoted_string(&length);
  if (!name) return;
  set_logical_position(name, arg == 1 ? -2 : -1);
  expect_end_of_statement();
  make_file_symbol(name);
}

void dir_global(int weak) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  for (;;) {
    std::string name;
    if (!read_required_name(name)) {
      ignore_rest(field);
      return;
    }
    symbol* sym = symbol_lookup_or_create(name);
    if (weak && sym->coff.scnum == 0 && symbol_is_defined(sym)) {
      report_error("symbol `%s' can not be both weak and common", name.c_str());
      ignore_rest(field);
      return;
    }
    make_external(sym);
    // Weak stays weak whatever .globl says; the object writer gives the class.
    if (weak) sym->coff.obj_flags |= is_weak;
    skip_blank();
    if (*input_pos != ',') break;
    ++input_pos;
    skip_blank();
    // A comma at the end of the list (or of the MRI field) ends it.
    if (*input_pos == '\0' || is_end_of_statement(*input_pos)) break;
  }
  mri_field_end(field);
  expect_end_of_statement();
}

void dir_include(int) {
  std::string name;
  if (settings.mri_mode) {
    skip_blank();
    while (!is_end_of_statement(*input_pos) && *input_pos != ' ' && *input_pos != '\t')
      name.push_back(*input_pos++);
  } else {
    int length;
    char* quoted = read_quoted_string(&length);
    if (!quoted) return;
    name.assign(quoted, static_cast<std::size_t>(length));
  }
  while (!is_end_of_statement(*input_pos)) ++input_pos;
  if (name.empty()) {
    report_error("missing file name");
    return;
  }
  std::string path = name;
  if (!settings.include_dirs.empty()) {
    std::vector<std::string> dirs{"."};
    dirs.insert(dirs.end(), settings.include_dirs.begin(), settings.include_dirs.end());
    for (const std::string& dir : dirs) {
      std::string candidate = dir + "/" + name;
      if (std::FILE* f = std::fopen(candidate.c_str(), "r")) {
        std::fclose(f);
        path = candidate;
        break;
      }
    }
  }
  char* copy = static_cast<char*>(notes_pool.allocate(path.size() + 1));
  std::memcpy(copy, path.c_str(), path.size() + 1);
  // The include file's blocks come next; reading resumes here, at the end of
  // this statement, when it ends.
  input_push_file(copy, input_pos);
  read_pushed_input(input_pos);
}

void dir_lsym(int) {
  std::string name;
  if (!read_required_name(name)) {
    skip_rest_silently();
    return;
  }
  skip_blank();
  if (*input_pos != ',') {
    report_error("Expected comma after name \"%s\"", name.c_str());
    skip_rest_silently();
    return;
  }
  ++input_pos;
  expression e;
  expr(0, e);
  if (e.op != expr_kind::constant && e.op != expr_kind::register_) {
    report_error("bad expression");
    skip_rest_silently();
    return;
  }
  symbol* sym = symbol_lookup_or_create(name);
  if (symbol_segment(sym) == seg_unknown && symbol_value(sym) == 0) {
    symbol_set_segment(sym, e.op == expr_kind::register_ ? seg_register : seg_absolute);
    sym->value = expression{};
    sym->value.op = expr_kind::constant;
    sym->value.number = e.number;
    sym->frag = &zero_frag;
  } else {
    report_error("Symbol %s already defined", name.c_str());
  }
  expect_end_of_statement();
}

void dir_offset(int) {
  mri_field field;
  if (settings.mri_mode) field = mri_field_begin();
  std::int32_t offset = expect_absolute();
  note_section_switch();
  subseg_set_rest(seg_absolute, 0);
  absolute_offset = offset;
  if (settings.mri_mode) mri_field_end(field);
  expect_end_of_statement();
}

void dir_org(int) {
  if (settings.mri_mode) {
    report_error("MRI style ORG pseudo-op not supported");
    skip_rest_silently();
    return;
  }
  expression e;
  segment seg = expect_known_address(e);
  int fill = 0;
  if (*input_pos == ',') {
    ++input_pos;
    fill = expect_absolute();
  }
  org_to(seg, e, fill);
  expect_end_of_statement();
}

void dir_print(int) {
  int length;
  char* text = read_quoted_c_string(&length);
  // Without a string the statement is already finished.
  if (!text) return;
  std::printf("%s\n", text);
  expect_end_of_statement();
}

void dir_ignore(int) { skip_rest_silently(); }

// «.lcomm name,size»: a local block in .bss subsection 1.
void dir_lcomm(int) {
  std::string name;
  if (!read_required_name(name)) {
    skip_rest_silently();
    return;
  }
  skip_blank();
  if (*input_pos != ',') {
    report_error("Expected comma after name");
    skip_rest_silently();
    return;
  }
  ++input_pos;
  if (*input_pos == '\n') {
    report_error("Missing size expression");
    return;
  }
  std::int32_t size = expect_absolute();
  if (size < 0) {
    report_warning("BSS length (%d.) <0! Ignored.", static_cast<int>(size));
    skip_rest_silently();
    return;
  }
  symbol* sym = symbol_lookup_or_create(name);
  if (symbol_is_defined(sym) && symbol_segment(sym) != seg_bss) {
    report_error("Ignoring attempt to re-define symbol `%s'.", name.c_str());
    skip_rest_silently();
    return;
  }
  segment old_segment = current_segment;
  int old_subsection = current_subsection_number;
  subseg_set_rest(seg_bss, 1);
  sym->frag = current_frag;
  symbol_set_value(sym, frag_offset_now());
  symbol_set_segment(sym, seg_bss);
  if (sym->coff.sclass != 2) sym->coff.sclass = 3;
  char* p = frag_close_variable(frag_org, 1, 1, 0, sym, size, nullptr);
  *p = 0;
  subseg_set_rest(old_segment, old_subsection);
  expect_end_of_statement();
}
