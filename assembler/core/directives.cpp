#include "assembler/core/directives.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/location.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/section_history.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/statements.h"
#include "assembler/core/symbols.h"

namespace {

file_symbol_hook file_symbol_maker = nullptr;

// The general directives' part of the standard list. Names are lower case
// without the dot; the object format's and the target's lists come first
// when the table is built.
constexpr pseudo_entry standard_list[] = {
    {"abort", dir_abort, 0},
    {"align", dir_align_power, 0},
    {"p2align", dir_align_power, 0},
    {"balign", dir_align_bytes, 0},
    {"balignw", dir_align_bytes_pattern, 2},
    {"balignl", dir_align_bytes_pattern, 4},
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
    // Data, conditional assembly, macros, listing control and stabs join the
    // table with their modules.
};


// Reads a name at input_pos and returns a copy; input_pos is left on the
// byte after it (restored).
std::string read_name() {
  char* start = input_pos;
  char saved = read_symbol_name();
  std::string name(start, input_pos);
  restore_name_end(saved);
  return name;
}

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

// Steps over one byte unless it ends the statement or the MRI field.
void skip_byte_within_statement() {
  if (*input_pos != '\0' && !is_end_of_statement(*input_pos)) ++input_pos;
}

}  // namespace

// Selects the section named by the operand, which is a run of digits or a symbol name, and returns
// the type letter C, D, M or R in upper case, or 0 when none is given or it is not recognised.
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
    // Must follow section_by_name: current_segment has to be the section just named.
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

std::span<const pseudo_entry> standard_pseudo_list() { return standard_list; }

void directives_set_file_symbol_hook(file_symbol_hook hook) { file_symbol_maker = hook; }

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

// Outside MRI mode this is .comm. In MRI mode it opens a common block: the symbol goes into
// mri_common_pending, and dir_space then adds its counts to the symbol's value.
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
    // A numbered block takes the statement's label into its name: 1 with the label foo becomes
    // 1foo.
    if (statement_label) name += statement_label->coff.name;
  } else if (!read_required_name(name)) {
    ignore_rest(field);
    return;
  }
  symbol* sym = symbol_lookup_or_create(name);
  if (*input_pos == ',') {
    ++input_pos;
    // Evaluated only to step past the operand; the value is not used.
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
    // Ties the label to the end of what the block already holds: if the size so far is 8, the
    // label stands for sym + 8.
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

// Does no more than warn about an operand in MRI mode, where * and ! may start a comment. Other
// code recognises the directive through pseudo_is_end.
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
    // The mark keeps a symbol first seen here out of the object file; make_external clears it if
    // the symbol is declared global afterwards.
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

// Numbers below 500 are errors, 500 and above are warnings. A missing number reads as 0 and so is
// an error.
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
  if (file_symbol_maker) file_symbol_maker(name);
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
  // A string left open ends at the NUL that ends the block.
  while (*input_pos != '\0' && !is_end_of_statement(*input_pos)) ++input_pos;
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
  // Only an untouched symbol is accepted. A common symbol is undefined too, but its length makes
  // the value nonzero, so it is refused.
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
  // NUL bytes are refused because printf with %s would stop at the first one.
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
  // A symbol already in .bss may be given another block; one defined anywhere else is refused.
  if (symbol_is_defined(sym) && symbol_segment(sym) != seg_bss) {
    report_error("Ignoring attempt to re-define symbol `%s'.", name.c_str());
    skip_rest_silently();
    return;
  }
  segment old_segment = current_segment;
  int old_subsection = current_subsection_number;
  // The switch comes before current_frag and frag_offset_now are read, since the symbol must be
  // placed in .bss. The saved section and subsection are restored once the space is reserved.
  subseg_set_rest(seg_bss, 1);
  sym->frag = current_frag;
  symbol_set_value(sym, frag_offset_now());
  symbol_set_segment(sym, seg_bss);
  // Class 2, as set by make_external, is kept, so an earlier .global still holds.
  if (sym->coff.sclass != 2) sym->coff.sclass = 3;
  // The space is reserved by an origin at sym + size, so .lcomm buf,16 moves the position to buf +
  // 16. The symbol's frag and value must be set first, as the target depends on them.
  char* p = frag_close_variable(frag_org, 1, 1, 0, sym, size, nullptr);
  *p = 0;
  subseg_set_rest(old_segment, old_subsection);
  expect_end_of_statement();
}
