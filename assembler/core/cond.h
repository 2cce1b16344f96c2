// Conditional assembly: the .if family, .ifdef, .ifc, .ifeqs, .else and
// .endif, and the test the statement reader makes before every statement.
#pragma once

#include <span>

struct pseudo_entry;

// The directive rows of conditional assembly (part of the standard list).
std::span<const pseudo_entry> cond_pseudo_list();

// Is the statement whose first byte was just read (input_pos is after it)
// skipped? Conditional directives themselves never are, so nesting is
// followed inside false branches.
bool cond_should_skip();

// Statements are being skipped now (an open conditional is false).
bool cond_skipping();

// The flag that some conditional is open. While it is false
// cond_should_skip is false for every statement (nothing can be skipped),
// so the statement reader need not ask.
const bool* cond_open_flag();

// Leaving a macro expansion early (.exitm): the conditionals opened inside
// the expansion being abandoned are closed with it.
void cond_exit_expansion();

void s_if(int kind);
void cond_ifdef(int negate);
void cond_ifc(int negate);
void cond_ifeqs(int negate);
void cond_else(int);
void cond_endif(int);
