// The places the section directives left: the one ".previous" returns to and
// the stack of ".pushsection"/".popsection". Directives that select a section
// on the source's behalf note it here first; switches made internally (a
// stab section, ".lcomm", ".ident") are not noted and leave the history alone.
#pragma once

#include "assembler/core/symbols.h"

struct section_place {
  segment seg = seg_text;
  int number = 0;
};

// Start of a run: no previous place, an empty stack.
void section_history_reset();
// Called by a section directive before it selects its section: the current
// place becomes the previous one.
void note_section_switch();
// Back to the previous place, which becomes the previous one in turn (two in
// a row return); false when no directive has switched yet.
bool switch_to_previous();
// Saves the current and the previous place; pop restores both. false when
// the stack is empty.
void push_section_place();
bool pop_section_place();
