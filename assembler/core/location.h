// The statements that set symbols and the location counter: assignments
// («name = expr», «name == expr», MRI «name EQU expr»), «. = expr», .org,
// and the alignment of the current frag.
#pragma once

#include "assembler/core/expr.h"

struct symbol;

// The fill byte of alignment padding where the source gives none.
int default_fill_byte();
// Aligns the current frag to 2^power (fill < 0: the segment's default fill
// byte) and records the power as the segment's minimum alignment.
void align_current(int power, int fill);

// «name = expr», «name == expr», MRI «name EQU expr»: input_pos is at the
// byte that ended the name (already replaced by a NUL).
void assign_statement(const char* name);
void assign_value(symbol* sym);
void org_to(segment seg, expression& e, int fill);
