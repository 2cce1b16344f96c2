// The object format's rows of the directive table: section selection,
// .lcomm, .ident and the line-number directives.
#pragma once

#include <span>

struct pseudo_entry;

// This module's rows of the directive table.
std::span<const pseudo_entry> object_pseudo_list();

void coff_section(int);
// .pushsection NAME[,FLAGS]: .section after saving the current place;
// .popsection returns there; .previous returns to the section before the
// last switch.
void coff_pushsection(int);
void coff_popsection(int);
void coff_previous(int);
void coff_text(int);
void coff_data(int);
void coff_bss(int);
void coff_ident(int);
