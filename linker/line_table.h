// The source lines of an input section, from its COFF line numbers: within
// a function, an entry's number counts from the function's first line,
// which the function's .bf symbol gives (1 is that line itself).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "linker/model.h"

struct line_row {
  std::uint32_t offset = 0;  // within the input section
  unsigned line = 0;         // in the source file
  std::string_view function;  // the function the entry belongs to, if known
  std::string_view source;    // its source file (the .file before it), if known
};

// The rows of `s` in the order of its line-number table; entries whose
// address lies outside the section are left out.
std::vector<line_row> line_rows(const input_section& s);

// The lines of each function's .bf and .ef symbols, per symbol index of the
// function, also set on the function's symbols that the object defines.
// Runs once the object's symbols are entered.
void find_function_lines(object_file& file);
