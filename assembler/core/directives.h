// The pseudo-op table and the general directives: alignment, common and
// local symbols, assignments, .org, file markers, .include and the
// directives that end or stop the assembly; plus the small parsing routines
// every directive shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/core/expr.h"

struct symbol;

using directive_routine = void (*)(int arg);
struct pseudo_entry {
  const char* name;  // lower case, without the leading dot
  directive_routine routine;
  int arg;
};

// The target's rows and the object format's rows (each module defines its
// own list).
std::span<const pseudo_entry> target_pseudo_list();
std::span<const pseudo_entry> object_pseudo_list();

// Builds the table from the target's, the object format's and the standard
// list, in that precedence.
void pseudo_table_build();
const pseudo_entry* pseudo_lookup(const char* name);
// Entries after which pending MRI byte alignment waits (1-byte values and
// 1-byte storage), and the ".end" entry.
bool pseudo_keeps_byte_packing(const pseudo_entry* entry);
bool pseudo_is_end(const pseudo_entry* entry);
// The floating-point value directives (".float", ".double", "dc.s" ...).
bool pseudo_stores_floats(const pseudo_entry* entry);

// Shared parsing routines.
std::int32_t expect_absolute();
segment expect_address(expression& e);
segment expect_known_address(expression& e);
bool at_end_of_statement();
// A double-quoted string copied into the notes pool, NUL-terminated; null
// (after a message) when there is none.
char* read_quoted_string(int* length);
char* read_quoted_c_string(int* length);

// MRI comment field: the operands end at the first blank outside
// apostrophes.
struct mri_field {
  char* stop = nullptr;
  char saved = 0;
};
mri_field mri_field_begin();
void mri_field_end(const mri_field& field);

// Aligns the current frag to 2^power (fill < 0: the segment's default fill
// byte) and records the power as the segment's minimum alignment.
void align_current(int power, int fill);
// MRI «SECTION name[,align][,type]»; returns the type letter or 0.
int mri_section();

// «name = expr», «name == expr», MRI «name EQU expr»: input_pos is at the
// byte that ended the name (already replaced by a NUL).
void assign_statement(const char* name);
void assign_value(symbol* sym);
void org_to(segment seg, expression& e, int fill);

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
