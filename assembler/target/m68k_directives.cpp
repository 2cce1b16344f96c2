/*
 * Maps the target's directive names to handlers through a table of name, function and integer
 * argument. The argument lets one handler serve both data1 and data2: it arrives as the subsection
 * number.
 */
#include "assembler/target/m68k_directives.h"

#include "assembler/core/data.h"
#include "assembler/core/directives.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/statements.h"

namespace {

constexpr pseudo_entry target_list[] = {
    {"data1", m68k_dir_data_subsection, 1},
    {"data2", m68k_dir_data_subsection, 2},
    {"bss", m68k_dir_bss, 0},
    {"even", m68k_dir_even, 0},
    {"skip", dir_space, 0},
    {"comline", dir_space, 1},
    {"proc", m68k_dir_proc, 0},
    {"mask2", dir_ignore, 0},
};

}  // namespace

std::span<const pseudo_entry> target_pseudo_list() { return target_list; }

void m68k_dir_data_subsection(int subsection) {
  subseg_set_rest(seg_data, subsection);
  expect_end_of_statement();
}

void m68k_dir_bss(int) {
  subseg_set_rest(seg_bss, 0);
  expect_end_of_statement();
}

void m68k_dir_even(int) {
  // The fill operand is optional, so a bare "even" fills with 0 instead of demanding an
  // expression.
  int fill = at_end_of_statement() ? 0 : expect_absolute();
  align_current(1, fill);
  expect_end_of_statement();
}

void m68k_dir_proc(int) { expect_end_of_statement(); }
