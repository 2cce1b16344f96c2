// The link map: memory regions, output sections with their addresses and
// sizes, the input sections in each with their files and symbols, and the
// discarded sections.
#pragma once

#include <string>

#include "linker/context.h"

std::string map_text(const link_context& ctx);
