// The object format's rows of the directive table: section selection,
// .lcomm, .ident and the line-number directives.
#pragma once

void coff_section(int);
void coff_text(int);
void coff_data(int);
void coff_bss(int);
void coff_ident(int);
void coff_ln(int appline);
