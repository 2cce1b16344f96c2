// Builds every output section's bytes and applies the relocations of its
// input sections, each field range-checked.
#pragma once

#include <cstdint>
#include <vector>

#include "linker/context.h"

// A relocation kept for relocatable output.
struct output_reloc {
  std::uint32_t offset = 0;  // within the output section
  const output_section* target_section = nullptr;  // against this section's symbol
  const symbol* target_symbol = nullptr;           // or against this external symbol
  bool absolute_target = false;  // pc-relative to an absolute address
  std::uint16_t type = 0;
};

// Fills `contents` of every output section. With `kept` (relocatable
// output), the relocations are rewritten for the output and stored there,
// one list per output section in `ctx.outputs` order.
bool relocate_sections(link_context& ctx, std::vector<std::vector<output_reloc>>* kept);

// The relocation kind's name for messages ("32", "DISP16", "-32" ...).
const char* reloc_kind_name(unsigned type);
