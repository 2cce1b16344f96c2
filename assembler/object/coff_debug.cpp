#include "assembler/object/coff_debug.h"

#include "assembler/core/directives.h"

// The rows join the table as the module's directives are written.
std::span<const pseudo_entry> coff_debug_pseudo_list() { return {}; }
