// Writes Motorola S-records: an S0 header, data records of the narrowest
// address width the image needs (S1, S2 or S3), the record count (S5 or
// S6) and the matching entry record (S9, S8 or S7).
#pragma once

#include <vector>

#include "linker/context.h"
#include "linker/file_image.h"

file_image write_srec(const link_context& ctx);
