// DWARF line tables for the ELF output, made from the objects' COFF line
// numbers, so that debuggers and llvm-addr2line map addresses to source
// lines: one compilation unit (with its own line program) per input section
// that has line numbers.
#pragma once

#include <vector>

#include "linker/context.h"

struct dwarf_line_sections {
  std::vector<unsigned char> line, info, abbrev;  // .debug_line, .debug_info, .debug_abbrev
};

// Empty sections when no placed input section has line numbers.
dwarf_line_sections build_dwarf_lines(const link_context& ctx);
