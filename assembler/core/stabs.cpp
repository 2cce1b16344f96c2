#include "assembler/core/stabs.h"

#include "assembler/core/directives.h"

// The rows join the table as the module's directives are written.
std::span<const pseudo_entry> stabs_pseudo_list() { return {}; }
