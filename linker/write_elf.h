// Writes a static big-endian ELF executable (elf32-m68k): program headers
// for loading, section headers, and a symbol table.
#pragma once

#include <vector>

#include "linker/context.h"
#include "linker/file_image.h"

file_image write_elf(link_context& ctx);
