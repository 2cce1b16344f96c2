#include "assembler/core/macros.h"

#include "assembler/core/directives.h"

// The rows join the table as the module's directives are written.
std::span<const pseudo_entry> macro_pseudo_list() { return {}; }
