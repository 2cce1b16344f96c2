// Byte-order routines of the library's targets: read and write 16-, 32- and
// 64-bit values most significant byte first.
#pragma once

#include "objlib/dax_handle.h"

extern const dax_byte_order_ops dax_big_endian_ops;
