// The bytes a ROM image holds: every allocated section with contents, at its
// load address, in address order. Overlapping load addresses are an error.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "linker/context.h"

struct image_piece {
  std::uint32_t address;
  std::span<const unsigned char> bytes;
  const output_section* section;
};

std::vector<image_piece> load_image(const link_context& ctx);
