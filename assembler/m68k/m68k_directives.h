// The m68k target's rows of the directive table: section and alignment
// shorthands and the storage spellings of the MRI dialect.
#pragma once

#include <span>

struct pseudo_entry;

// This module's rows of the directive table, entered before every other list.
std::span<const pseudo_entry> target_pseudo_list();

void m68k_dir_data_subsection(int subsection);
void m68k_dir_bss(int);
void m68k_dir_even(int);
void m68k_dir_proc(int);
