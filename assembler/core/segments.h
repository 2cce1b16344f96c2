// Segment numbers: the output sections and the pseudo-segments (absolute,
// undefined, expression, debugging, register) that a value can belong to,
// their names and their COFF section numbers.
#pragma once

#include <cstdint>

// Segment numbers. 1-10 are the output sections (1 text, 2 data, 3 bss).
enum segment : unsigned {
  seg_absolute = 0,
  seg_e0 = 1,
  seg_e1 = 2,
  seg_e2 = 3,
  seg_e3 = 4,
  seg_e4 = 5,
  seg_e5 = 6,
  seg_e6 = 7,
  seg_e7 = 8,
  seg_e8 = 9,
  seg_e9 = 10,
  seg_unknown = 11,  // undefined
  seg_goof = 12,
  seg_expr = 13,  // expression symbols
  seg_debug = 14,
  seg_trans_preload = 15,
  seg_trans_postload = 16,
  seg_register = 17,
  seg_text = seg_e0,
  seg_data = seg_e1,
  seg_bss = seg_e2,
};
inline constexpr unsigned segment_count = 18;
inline constexpr bool segment_is_section(unsigned s) { return s >= seg_e0 && s <= seg_e9; }

// "absolute", "e0" ... "register".
const char* segment_name(unsigned seg);
// Section number a symbol created in seg gets, and the segment read back
// from a section number.
std::int16_t segment_section_number(unsigned seg);
segment section_number_segment(std::int16_t scnum);
