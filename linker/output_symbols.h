// The symbols an output file lists, in order: per object a file entry and
// its local symbols, then the global symbols. -s, -x and -X apply here.
#pragma once

#include <string_view>
#include <vector>

#include "linker/context.h"

struct output_symbol {
  std::string_view name;
  std::uint32_t value = 0;
  const output_section* section = nullptr;  // null: absolute (or undefined)
  bool is_file = false;
  bool global = false;
  bool weak = false;
  bool undefined = false;
  bool common = false;  // relocatable output only: value is the size
  bool is_function = false;
  std::uint32_t size = 0;
  const symbol* source = nullptr;
};

std::vector<output_symbol> collect_output_symbols(const link_context& ctx);
