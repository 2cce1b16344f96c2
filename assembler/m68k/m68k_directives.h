// The m68k target's rows of the directive table: section and alignment
// shorthands and the storage spellings of the MRI dialect.
#pragma once

void m68k_dir_data_subsection(int subsection);
void m68k_dir_bss(int);
void m68k_dir_even(int);
void m68k_dir_proc(int);
