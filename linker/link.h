// One whole link, stage after stage: scripts, inputs, layout, relocation,
// output and map. A failed link leaves no output file.
#pragma once

#include "linker/options.h"

bool run_link(const link_options& options);
