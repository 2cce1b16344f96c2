/*
 * Turns stab directives into 12-byte entries in one section and their strings in another. A
 * directive enters through dir_stab or dir_xstab, which settle the two section names.
 * s_stab_generic then parses the operands, selects the stab section, writes its header if it has
 * none yet, and stores the string before the entry. The operands are read before the section
 * changes, and the statement's own section is selected again before the listing is updated.
 * Remembered section names and numbers last between directives, so stabs_begin has to clear them
 * when a run starts.
 */
#include "assembler/object/stabs.h"

#include <algorithm>
#include <string>

#include "assembler/core/data.h"
#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/listing.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/object/coff_sections.h"

namespace {

constexpr pseudo_entry stab_list[] = {
    {"stabs", dir_stab, 's'},
    {"stabn", dir_stab, 'n'},
    {"stabd", dir_stab, 'd'},
    {"xstabs", dir_xstab, 's'},
};

constexpr const char* default_stab_section = ".stab";
constexpr const char* default_string_section = ".stabstr";
// Four bytes of string offset, one of type, one of other, two of descriptor and four of value.
constexpr std::int32_t stab_entry_size = 12;

// Stab types the listing follows.
constexpr int stab_type_source_file = 100;
constexpr int stab_type_include_file = 132;
constexpr int stab_type_source_line = 68;

// The stab section of the last stab directive, so that a run of them skips
// the lookup by name.
std::string last_stab_name;
segment last_stab_segment = seg_absolute;
// The section .xstabs named last and its string section.
std::string last_xstab_name;
std::string last_xstab_strings;

// The section selection a stab directive leaves as it found it.
struct saved_position {
  // The initializers capture the position at construction, so the object must be created before
  // any section switch.
  segment seg = current_segment;
  int number = current_subsection_number;
  void restore() const { subseg_set_rest(seg, number); }
};

void select_stab_section(const char* name) {
  // An empty name means nothing is remembered yet. Both paths leave subsection 0 of the stab
  // section selected, which the caller relies on when it reads current_segment.
  if (!last_stab_name.empty() && last_stab_name == name) {
    subseg_set_rest(last_stab_segment, 0);
    return;
  }
  last_stab_segment = section_by_name(name, 0);
  last_stab_name = name;
}

// Returns true when the statement has been abandoned. A comma that is found is not consumed; the
// caller steps over it.
bool missing_comma(int kind) {
  if (*input_pos == ',') return false;
  report_warning(".stab%c: Missing comma", kind);
  skip_rest_silently();
  return true;
}

}  // namespace

std::span<const pseudo_entry> stabs_pseudo_list() { return stab_list; }

void stabs_begin() {
  last_stab_name.clear();
  last_stab_segment = seg_absolute;
  last_xstab_name.clear();
  last_xstab_strings.clear();
}

std::uint32_t get_stab_string_offset(std::string_view text, const char* string_section) {
  if (text.empty()) return 0;
  const saved_position saved;
  segment seg = section_by_name(string_section, 0);
  section_entry& section = section_table_entry(seg);
  // The leading NUL makes offset 0 read as the empty string, so the first text lands at offset 1.
  // After "main.c" the count is 1 + 6 + 1 = 8, which is the next text's offset.
  if (section.string_bytes == 0) {
    frag_append_byte(0);
    section.string_bytes = 1;
  }
  const std::uint32_t offset = section.string_bytes;
  const auto length = static_cast<std::int32_t>(text.size());
  char* at = frag_append(length + 1);
  text.copy(at, text.size());
  at[length] = '\0';
  section.string_bytes += static_cast<std::uint32_t>(length) + 1;
  saved.restore();
  return offset;
}

void stab_section_start(segment seg) {
  const std::string strings = std::string(section_name_of(seg)) + "str";
  const char* file = current_source_file();
  const std::uint32_t offset = get_stab_string_offset(file ? file : "", strings.c_str());
  char* header = frag_append(stab_entry_size);
  std::fill_n(header, stab_entry_size, 0);
  number_to_chars_bigendian(header, offset, 4);
}

void s_stab_generic(int kind, const char* stab_section, const char* string_section) {
  // The string lives in the notes pool to the end of the run.
  const char* string = "";
  std::string_view text;
  if (kind == 's') {
    int length = 0;
    string = read_quoted_string(&length);
    if (!string) return;
    text = std::string_view(string, static_cast<std::size_t>(length));
    skip_blank();
    if (*input_pos != ',') {
      report_warning(".stabs: Missing comma");
      skip_rest_silently();
      return;
    }
    ++input_pos;
  }
  const std::int32_t type = expect_absolute();
  if (missing_comma(kind)) return;
  ++input_pos;
  const std::int32_t other = expect_absolute();
  if (missing_comma(kind)) return;
  ++input_pos;
  const std::int32_t descriptor = expect_absolute();
  expression value;
  if (kind == 's' || kind == 'n') {
    if (missing_comma(kind)) return;
    ++input_pos;
    skip_blank();
    // The value is read where the directive stands, so that "." in it is
    // the directive's location rather than one inside the stab section.
    expr(0, value);
  }

  const saved_position saved;
  frag* const here_frag = current_frag;
  const std::int32_t here_offset = frag_offset_now();
  // .stabd has no value operand and takes the current location instead. In the absolute section
  // that is a plain number; elsewhere a symbol tied to the frag stands for it, since the final
  // address is not known yet.
  if (kind == 'd') {
    if (saved.seg == seg_absolute) {
      value.op = expr_kind::constant;
      value.number = here_offset;
    } else {
      value.op = expr_kind::symbol;
      value.add_symbol = symbol_make_chained(std::string_view(".L0\1", 4), saved.seg, here_offset,
                                             here_frag);
      value.number = 0;
    }
  }

  select_stab_section(stab_section);
  // Section names are cut to 8 characters, so a long stab section name and
  // its string section's name can fall on one section: the strings would
  // be mixed into the entries.
  const std::string header_strings = std::string(section_name_of(current_segment)) + "str";
  // For example, ".stabxyz" gives ".stabxyzstr", which is cut back to ".stabxyz". The test comes
  // before the header is written, because that already stores a string.
  for (const char* strings : {string_section, header_strings.c_str()}) {
    if (coff_section_find(strings) == static_cast<int>(current_segment)) {
      report_error("stab string section \"%s\" is the stab section itself", strings);
      saved.restore();
      skip_rest_silently();
      return;
    }
  }
  section_entry& section = section_table_entry(current_segment);
  // The flag belongs to the section, so directives that alternate between stab sections still give
  // each one a single header.
  if (!section.stab_started) {
    stab_section_start(current_segment);
    section.stab_started = true;
  }
  // The string goes first because storing it switches sections for a while; the entry's 8 + 4
  // bytes then follow each other without a break.
  const std::uint32_t offset = get_stab_string_offset(text, string_section);
  char* entry = frag_append(8);
  number_to_chars_bigendian(entry, offset, 4);
  number_to_chars_bigendian(entry + 4, static_cast<std::uint32_t>(type), 1);
  number_to_chars_bigendian(entry + 5, static_cast<std::uint32_t>(other), 1);
  number_to_chars_bigendian(entry + 6, static_cast<std::uint32_t>(descriptor), 2);
  // Appends the last four bytes of the entry, so it must run before the section is restored. The
  // value may be a symbol, which number_to_chars_bigendian could not store.
  store_value(value, 4);
  saved.restore();

  if (settings.listing_flags) {
    if (type == stab_type_source_file || type == stab_type_include_file)
      listing_mark_source_file(string);
    if (type == stab_type_source_line) listing_mark_source_line(static_cast<unsigned>(descriptor));
  }
  expect_end_of_statement();
}

void dir_stab(int kind) {
  s_stab_generic(kind, default_stab_section, default_string_section);
}

void dir_xstab(int kind) {
  int length = 0;
  char* name = read_quoted_string(&length);
  if (!name) return;
  skip_blank();
  if (*input_pos != ',') {
    report_error("comma missing in .xstabs");
    skip_rest_silently();
    return;
  }
  ++input_pos;
  if (last_xstab_name.empty() || last_xstab_name != name) {
    last_xstab_name = name;
    last_xstab_strings = last_xstab_name + "str";
  }
  s_stab_generic(kind, last_xstab_name.c_str(), last_xstab_strings.c_str());
}
