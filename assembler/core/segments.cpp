/*
 * Maps segments to display names and, in both directions, to 16-bit section numbers; values
 * outside the known ones get a fallback, not an error.
 */
#include "assembler/core/segments.h"

namespace {

// Indexed by segment value, so the order must follow the enum.
constexpr const char* segment_names[segment_count] = {
    "absolute", "e0", "e1", "e2", "e3", "e4", "e5", "e6", "e7", "e8", "e9", "unknown",
    "ASSEMBLER-INTERNAL-LOGIC-ERROR!", "expr", "debug", "transfert vector preload",
    "transfert vector postload", "register",
};

}  // namespace

const char* segment_name(unsigned seg) {
  return seg < segment_count ? segment_names[seg] : "ASSEMBLER-INTERNAL-LOGIC-ERROR!";
}

std::int16_t segment_section_number(unsigned seg) {
  switch (seg) {
    case seg_absolute: return -1;
    // These three share 0, which section_number_segment reads back as seg_unknown, so seg_goof and
    // seg_expr do not survive a round trip.
    case seg_unknown:
    case seg_goof:
    case seg_expr: return 0;
    case seg_debug: return -2;
    case seg_trans_preload: return -3;
    case seg_trans_postload: return -4;
    case seg_register: return 20;
    default: return segment_is_section(seg) ? static_cast<std::int16_t>(seg) : 0;
  }
}

segment section_number_segment(std::int16_t scnum) {
  if (scnum >= 1 && scnum <= 10) return static_cast<segment>(scnum);
  switch (scnum) {
    case -1: return seg_absolute;
    case -2: return seg_debug;
    case -3: return seg_trans_preload;
    case -4: return seg_trans_postload;
    case 20: return seg_register;
    default: return seg_unknown;
  }
}
