// The COFF debugging-symbol directives.
#pragma once

#include <span>

struct pseudo_entry;

// This module's rows of the directive table.
std::span<const pseudo_entry> coff_debug_pseudo_list();
