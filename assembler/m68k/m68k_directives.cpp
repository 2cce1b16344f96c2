/*
 * Supplies the target's directive rows, each pairing a spelling with a handler and the integer
 * passed to it, so related spellings can share one handler. The handlers defined here switch
 * sections or align the current one, and finish by requiring the end of the statement. The
 * remaining rows point at handlers that live in other modules.
 */
#include "assembler/m68k/m68k_directives.h"

#include "assembler/core/data.h"
#include "assembler/core/directives.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/location.h"
#include "assembler/core/section_history.h"
#include "assembler/core/statement_parse.h"
#include "assembler/m68k/mri.h"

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
    {"chip", dir_chip, 0},
    {"fopt", dir_fopt, 0},
    {"opt", dir_opt, 0},
    {"reg", dir_reg, 0},
    {"restore", dir_restore, 0},
    {"save", dir_save, 0},
    // Structured control; a size suffix passes its letter as the argument.
    {"if", dir_mri_if, 0},
    {"if.b", dir_mri_if, 'b'},
    {"if.w", dir_mri_if, 'w'},
    {"if.l", dir_mri_if, 'l'},
    {"else", dir_mri_else, 0},
    {"else.s", dir_mri_else, 's'},
    {"else.l", dir_mri_else, 'l'},
    {"endi", dir_mri_endi, 0},
    {"break", dir_mri_break, 0},
    {"break.s", dir_mri_break, 's'},
    {"break.l", dir_mri_break, 'l'},
    {"next", dir_mri_next, 0},
    {"next.s", dir_mri_next, 's'},
    {"next.l", dir_mri_next, 'l'},
    {"for", dir_mri_for, 0},
    {"for.b", dir_mri_for, 'b'},
    {"for.w", dir_mri_for, 'w'},
    {"for.l", dir_mri_for, 'l'},
    {"endf", dir_mri_endf, 0},
    {"repeat", dir_mri_repeat, 0},
    {"until", dir_mri_until, 0},
    {"until.b", dir_mri_until, 'b'},
    {"until.w", dir_mri_until, 'w'},
    {"until.l", dir_mri_until, 'l'},
    {"while", dir_mri_while, 0},
    {"while.b", dir_mri_while, 'b'},
    {"while.w", dir_mri_while, 'w'},
    {"while.l", dir_mri_while, 'l'},
    {"endw", dir_mri_endw, 0},
};

}  // namespace

std::span<const pseudo_entry> target_pseudo_list() { return target_list; }

void m68k_dir_data_subsection(int subsection) {
  // Called while the section being left is still current, so it has to stay ahead of
  // subseg_set_rest.
  note_section_switch();
  subseg_set_rest(seg_data, subsection);
  expect_end_of_statement();
}

void m68k_dir_bss(int) {
  note_section_switch();
  subseg_set_rest(seg_bss, 0);
  expect_end_of_statement();
}

void m68k_dir_even(int) {
  // The fill operand is optional. It is parsed only when something follows the directive, and
  // otherwise the fill is 0.
  int fill = at_end_of_statement() ? 0 : expect_absolute();
  align_current(1, fill);
  expect_end_of_statement();
}

// Accepted without any effect on the output; an operand after it is still checked as trailing
// text.
void m68k_dir_proc(int) { expect_end_of_statement(); }
