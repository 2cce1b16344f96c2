// Layout: which input sections go into which output section (script
// patterns, /DISCARD/, orphans), then run and load addresses for every
// output section and the values of script symbols.
#pragma once

#include "linker/context.h"

// Enters the symbols that --defsym and plain script assignments define, so
// archive members are not taken for them and object definitions yield.
void predefine_script_symbols(link_context& ctx);

// Places the common symbols in the linker's COMMON section (final links).
void allocate_commons(link_context& ctx);

// Lays out a final link by the script (or the default layout). False after an
// error (already reported).
bool layout_final(link_context& ctx);

// Lays out a relocatable link: one output section per input section name,
// in order of first appearance, addresses from 0.
bool layout_relocatable(link_context& ctx);

// Chooses the entry address by -e, ENTRY, `start`, `_start`, or .text.
void choose_entry(link_context& ctx);
