// The layout used without a script that places sections: a static program
// for the default run-time environment (Linux user mode under qemu-m68k).
#pragma once

#include <cstdint>
#include <string>

#include "linker/options.h"

// Where the default layout starts .text.
inline constexpr std::uint32_t default_text_address = 0x80000000;
// The page size the data segment is aligned to.
inline constexpr std::uint32_t default_page_size = 0x2000;

// The default layout as script text.
std::string default_script_text(const link_options& options);
