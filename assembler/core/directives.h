// The general directives: alignment, common and local symbols, .set and
// .equ, .org, file markers, .include and the directives that end or stop the
// assembly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/core/statement_parse.h"

struct symbol;

// The rows of the general directives (the standard list without the data,
// conditional, macro, listing and stab rows, which their modules hand over).
std::span<const pseudo_entry> standard_pseudo_list();

// The object format's symbol for the source file that «.file "name"» names
// (the program's top installs it).
using file_symbol_hook = symbol* (*)(const char* name);
void directives_set_file_symbol_hook(file_symbol_hook hook);

// MRI «SECTION name[,align][,type]»; returns the type letter or 0.
int mri_section();

// Directive routines of the standard list (also used by other lists).
void dir_abort(int);
void dir_align_power(int);
void dir_align_bytes(int arg);
void dir_align_bytes_pattern(int unit);  // .balignw (2), .balignl (4)
void dir_comm(int);
void dir_mri_common(int arg);
void dir_end(int);
void dir_set(int);
void dir_err(int);
void dir_fail(int);
void dir_file(int arg);
void dir_global(int weak);  // .globl, .global, xdef; .weak with 1
void dir_include(int);
void dir_lsym(int);
void dir_offset(int);
void dir_org(int);
void dir_print(int);
void dir_ignore(int);
void dir_lcomm(int);
