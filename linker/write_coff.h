// Writes a COFF file for the m68k: an executable (relocations resolved, the
// executable flags, an optional header with sizes, entry and start
// addresses), or with `relocs` a relocatable object that links like the
// assembler's own.
#pragma once

#include <vector>

#include "linker/context.h"
#include "linker/file_image.h"
#include "linker/relocate.h"

file_image write_coff(link_context& ctx,
                                      const std::vector<std::vector<output_reloc>>* relocs);
