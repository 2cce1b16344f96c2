// Writes the raw image from the lowest load address to the highest, gaps
// filled with the --gap-fill byte.
#pragma once

#include <vector>

#include "linker/context.h"
#include "linker/file_image.h"

file_image write_binary(const link_context& ctx);
