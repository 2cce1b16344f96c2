#include "assembler/object/coff_directives.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>

#include "assembler/core/data.h"
#include "assembler/core/directives.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/section_history.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/object/coff_debug.h"
#include "assembler/object/coff_sections.h"

namespace {

constexpr pseudo_entry object_list[] = {
    {"ln", coff_ln, 0},
    {"appline", coff_ln, 1},
    {"section", coff_section, 0},
    {"sect", coff_section, 0},
    {"section.s", coff_section, 0},
    {"sect.s", coff_section, 0},
    {"use", coff_section, 0},
    {"text", coff_text, 0},
    {"data", coff_data, 0},
    {"bss", coff_bss, 0},
    {"lcomm", dir_lcomm, 0},
    {"ident", coff_ident, 0},
    {"previous", coff_previous, 0},
    {"pushsection", coff_pushsection, 0},
    {"popsection", coff_popsection, 0},
    {"ABORT", dir_abort, 0},
};

// Section attribute letters of «.section name,"flags"». The letters a, M and S
// of other object formats (allocated, mergeable, strings) have no COFF
// meaning and are accepted without bits.
std::uint32_t attribute_bits(char letter) {
  switch (letter) {
    case 'b': return 0x80;
    case 'd':
    case 'w': return 0x40;
    case 'i': return 0x200;
    case 'l': return 0x800;
    case 'n': return 0x02;
    case 'o': return 0x400;
    case 'x': return 0x20;
    default: return 0;
  }
}
bool attribute_without_bits(char letter) { return letter == 'a' || letter == 'M' || letter == 'S'; }

// Unknown letters and section types are reported once each per run.
std::set<std::string> reported_attributes;

// «@progbits» (or %progbits) after the flags: the section type; the COFF
// bss bit for nobits, else 0.
std::uint32_t read_section_type() {
  if (*input_pos != '@' && *input_pos != '%') return 0;
  ++input_pos;
  std::string type;
  while (std::isalnum(static_cast<unsigned char>(*input_pos)) || *input_pos == '_') type.push_back(*input_pos++);
  if (type == "progbits") return 0;
  if (type == "nobits") return 0x80;
  if (type.empty()) {
    report_warning("missing section type");
    return 0;
  }
  if (reported_attributes.insert("@" + type).second) report_warning("unknown section type `%s'", type.c_str());
  return 0;
}

// The section name: a quoted text or a name up to its delimiter. Leaves
// input_pos on the delimiter; empty when there is none.
std::string read_section_name() {
  if (*input_pos != '"') {
    char* start = input_pos;
    char delimiter = read_symbol_name();
    std::string name(start, input_pos);
    restore_name_end(delimiter);
    return name;
  }
  ++input_pos;
  std::string name;
  while (*input_pos != '"' && !is_end_of_statement(*input_pos)) name.push_back(*input_pos++);
  if (*input_pos == '"') ++input_pos;
  return name;
}

// .section and .pushsection in the normal syntax.
void select_named_section() {
  std::string name = read_section_name();
  if (name.empty()) {
    // Bytes sent to a section without a name would never be written.
    report_error("missing section name");
    skip_rest_silently();
    return;
  }
  const char delimiter = *input_pos;
  bool argument = false;
  if (!is_end_of_statement(delimiter)) {
    ++input_pos;
    skip_blank();
    argument = delimiter == ',';
    if (!argument && *input_pos == ',') {
      ++input_pos;
      skip_blank();
      argument = true;
    }
  }
  std::uint32_t flags = 0;
  int number = 0;
  if (argument) {
    if (*input_pos == '"') {
      ++input_pos;
      while (*input_pos != '"' && !is_end_of_statement(*input_pos)) {
        const char letter = *input_pos++;
        std::uint32_t bits = attribute_bits(letter);
        if (!bits && !attribute_without_bits(letter) && reported_attributes.insert(std::string(1, letter)).second)
          report_warning("unknown section attribute '%c'", letter);
        flags |= bits;
      }
      if (*input_pos == '"') ++input_pos;
      // Then the type; what follows it (an entry size, a group) has no COFF
      // meaning and is passed over.
      skip_blank();
      if (*input_pos == ',') {
        ++input_pos;
        skip_blank();
        // nobits: uninitialised, so bss rather than data.
        if (read_section_type() == 0x80) flags = (flags & ~std::uint32_t{0x40}) | 0x80;
      }
      skip_rest_silently();
    } else {
      number = expect_absolute();
    }
  }
  char* copy = static_cast<char*>(notes_pool.allocate(name.size() + 1));
  std::memcpy(copy, name.c_str(), name.size() + 1);
  note_section_switch();
  segment seg = section_by_name(copy, number);
  section_table_entry(seg).header.flags |= flags;
}

}  // namespace

std::span<const pseudo_entry> object_pseudo_list() { return object_list; }

void coff_section(int) {
  if (settings.mri_mode) {
    note_section_switch();
    int type = mri_section();
    if (type == 'C') section_table_entry(current_segment).header.flags |= 0x20;
    if (type == 'D') section_table_entry(current_segment).header.flags |= 0x40;
    return;
  }
  select_named_section();
}

void coff_pushsection(int) {
  push_section_place();
  select_named_section();
}

void coff_popsection(int) {
  if (!pop_section_place()) report_warning(".popsection without corresponding .pushsection; ignored");
  expect_end_of_statement();
}

void coff_previous(int) {
  if (!switch_to_previous()) report_warning(".previous without corresponding .section; ignored");
  expect_end_of_statement();
}

void coff_text(int) {
  std::int32_t number = expect_absolute();
  note_section_switch();
  subseg_set_rest(seg_text, number);
  expect_end_of_statement();
}

void coff_data(int) {
  std::int32_t number = expect_absolute();
  note_section_switch();
  // -R: data goes to text, behind text's own subsections (the number wraps
  // like every value).
  if (settings.data_in_text)
    subseg_set_rest(seg_text, static_cast<std::int32_t>(static_cast<std::uint32_t>(number) + 1000u));
  else
    subseg_set_rest(seg_data, number);
  expect_end_of_statement();
}

void coff_bss(int) {
  if (*input_pos == '\n') {
    note_section_switch();
    subseg_set_rest(seg_bss, 0);
    expect_end_of_statement();
    return;
  }
  dir_lcomm(0);
}

void coff_ident(int) {
  // Saved before section_by_name switches away, so that the statements after .ident continue where
  // they were.
  segment old_segment = current_segment;
  int old_subsection = current_subsection_number;
  section_by_name(".comment", 0);
  dir_string(1);
  subseg_set_rest(old_segment, old_subsection);
}
