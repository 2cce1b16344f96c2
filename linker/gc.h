// --gc-sections: keeps the input sections reachable through relocations from
// the entry symbol, the -u symbols, the symbols scripts name and the KEEP
// sections; the others are marked dead.
#pragma once

#include <set>
#include <string>

#include "linker/context.h"

// `script_names`: symbols named in script expressions.
void mark_live_sections(link_context& ctx, const std::set<std::string>& script_names);
