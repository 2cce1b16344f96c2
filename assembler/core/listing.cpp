#include "assembler/core/listing.h"

#include "assembler/core/directives.h"

// The rows join the table as the module's directives are written.
std::span<const pseudo_entry> listing_pseudo_list() { return {}; }
