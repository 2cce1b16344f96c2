/*
 * Carries out the directives that select an output section, store .ident text and record source
 * line numbers. Each routine reads its operands from the shared cursor input_pos, and the number
 * in its object_list row arrives as its argument, which is how .ln and .appline share one routine.
 * Header flags go into the section table, and line entries join whichever section is current when
 * the directive is met.
 */
#include "assembler/object/coff_directives.h"

#include <cstring>
#include <string>

#include "assembler/core/data.h"
#include "assembler/core/directives.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/settings.h"
#include "assembler/core/statements.h"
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
    {"ABORT", dir_abort, 0},
};

// Section attribute letters of «.section name,"flags"».
std::uint32_t attribute_bits(char letter) {
  // Zero doubles as the sign of an unknown letter, so a known letter needs a non-zero value. The
  // caller ORs the results: "wx" gives 0x40 | 0x20 = 0x60.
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

// Told of the high-level source line a line-number directive names.
void (*ln_listener)(unsigned line) = nullptr;

}  // namespace

std::span<const pseudo_entry> object_pseudo_list() { return object_list; }

void coff_section(int) {
  if (settings.mri_mode) {
    int type = mri_section();
    if (type == 'C') section_table_entry(current_segment).header.flags |= 0x20;
    if (type == 'D') section_table_entry(current_segment).header.flags |= 0x40;
    return;
  }
  char* start = input_pos;
  char delimiter = read_symbol_name();
  std::string name(start, input_pos);
  restore_name_end(delimiter);
  if (name.empty()) {
    // Bytes sent to a section without a name would never be written.
    report_error("missing section name");
    skip_rest_silently();
    return;
  }
  bool argument = false;
  // The comma may touch the name or follow blanks: in «foo ,"x"» the delimiter is the blank, and
  // the comma is found after skipping.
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
      // Stopping at the end of the statement as well keeps a missing closing quote from running
      // into the next one.
      while (*input_pos != '"' && !is_end_of_statement(*input_pos)) {
        std::uint32_t bits = attribute_bits(*input_pos);
        if (!bits) report_warning("unknown section attribute '%c'", *input_pos);
        flags |= bits;
        ++input_pos;
      }
      if (*input_pos == '"') ++input_pos;
    } else {
      number = expect_absolute();
    }
  }
  // The local string dies on return, so section_by_name is given a pool copy, final NUL included.
  char* copy = static_cast<char*>(notes_pool.allocate(name.size() + 1));
  std::memcpy(copy, name.c_str(), name.size() + 1);
  segment seg = section_by_name(copy, number);
  // ORed in, so naming a section again can add attributes but leaves earlier ones set.
  section_table_entry(seg).header.flags |= flags;
}

void coff_text(int) {
  std::int32_t number = expect_absolute();
  subseg_set_rest(seg_text, number);
  expect_end_of_statement();
}

void coff_data(int) {
  // With data_in_text set, .data 2 selects text subsection 1002.
  std::int32_t number = expect_absolute();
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

void coff_set_ln_listener(void (*listener)(unsigned line)) { ln_listener = listener; }

void coff_ln(int appline) {
  if (!appline && coff_def_in_progress()) {
    report_warning(".ln pseudo-op inside .def/.endef: ignored.");
    skip_rest_silently();
    return;
  }
  std::int32_t line = expect_absolute();
  // Line number 0 marks a function's entry and names the function's symbol
  // (.endef makes those); a line-number directive has no function, so a
  // number whose 16-bit entry would read 0 makes no entry.
  if (static_cast<std::uint16_t>(line) != 0)
    add_line_entry(nullptr, frag_offset_now(), static_cast<unsigned>(line), current_frag);
  if (settings.listing_flags && ln_listener) {
    auto listed = static_cast<std::uint32_t>(line);
    if (!appline) listed += static_cast<std::uint32_t>(coff_function_first_line()) - 1u;
    ln_listener(listed);
  }
  expect_end_of_statement();
}
