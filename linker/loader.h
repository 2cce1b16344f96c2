// Reads the inputs in command-line order: objects are loaded, archives give
// the members that define a symbol still undefined (a group is searched
// again until nothing changes), other files are read as linker scripts.
#pragma once

#include "linker/context.h"

// Reads the -T scripts (before the inputs, so their INPUT and GROUP files
// join the list).
bool load_scripts(link_context& ctx);

bool load_inputs(link_context& ctx);
