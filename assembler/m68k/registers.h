// The 680x0 register names: their numbers, the register symbols entered at
// start-up, and the recognition of a register name in operand text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/core/hash.h"
#include "assembler/core/lex.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k_options.h"

// Register numbers (the values of the register symbols). 0 is "no register".
enum : std::int32_t {
  reg_d0 = 1,  // d0..d7 are 1..8
  reg_d7 = 8,
  reg_a0 = 9,  // a0..a7 are 9..16; fp is a6, sp and ssp are a7
  reg_a6 = 15,
  reg_a7 = 16,
  reg_fp0 = 17,  // fp0..fp7 are 17..24
  reg_fp7 = 24,
  reg_cop0 = 25,  // cop0..cop7 are 25..32
  reg_cop1 = 26,
  reg_cop7 = 32,
  reg_pc = 33,
  reg_zpc = 34,
  reg_sr = 35,
  reg_ccr = 36,
  reg_usp = 37,
  reg_isp = 38,
  reg_sfc = 39,
  reg_dfc = 40,
  reg_cacr = 41,
  reg_vbr = 42,
  reg_caar = 43,
  reg_msp = 44,
  reg_itt0 = 45,
  reg_itt1 = 46,
  reg_dtt0 = 47,
  reg_dtt1 = 48,
  reg_mmusr = 49,
  reg_tc = 50,
  reg_srp = 51,
  reg_urp = 52,
  reg_buscr = 53,
  reg_pcr = 54,
  reg_fpiar = 55,
  reg_fpsr = 56,
  reg_fpcr = 57,
  reg_drp = 58,
  reg_crp = 59,
  reg_cal = 60,
  reg_val = 61,
  reg_scc = 62,
  reg_ac = 63,
  reg_bad0 = 64,  // bad0..bad7 are 64..71
  reg_bac0 = 72,  // bac0..bac7 are 72..79
  reg_psr = 80,
  reg_pcsr = 81,
  reg_ic = 82,
  reg_dc = 83,
  reg_nc = 84,
  reg_bc = 85,
  reg_tt0 = 86,
  reg_tt1 = 87,
  reg_zd0 = 88,  // zd0..zd7 (suppressed data registers) are 88..95
  reg_zd7 = 95,
  reg_za0 = 96,  // za0..za7 (suppressed address registers) are 96..103
  reg_za7 = 103,
};

inline constexpr bool is_data_reg(std::int32_t r) { return r >= reg_d0 && r <= reg_d7; }
inline constexpr bool is_addr_reg(std::int32_t r) { return r >= reg_a0 && r <= reg_a7; }
inline constexpr bool is_fp_reg(std::int32_t r) { return r >= reg_fp0 && r <= reg_fp7; }
inline constexpr bool is_fp_control_reg(std::int32_t r) { return r >= reg_fpiar && r <= reg_fpcr; }
inline constexpr bool is_suppressed_data_reg(std::int32_t r) { return r >= reg_zd0 && r <= reg_zd7; }
inline constexpr bool is_suppressed_addr_reg(std::int32_t r) { return r >= reg_za0 && r <= reg_za7; }

struct register_name {
  std::string_view name;
  std::int32_t number;
};
// The register names in the order they are entered (lower case, without
// "%"); "fpc" comes once more at the end, so the entry that stays is 57.
std::span<const register_name> register_names();

// Enters every register name as a symbol of the register segment whose value
// is the register number, in lower and in upper case, each with a leading
// "%" unless register prefixes are optional; an entry replaces an existing
// symbol of the same name. Run once, at the end of the target start-up.
void register_symbols_setup();

// Recognises a register name at `text`: the register number, with `*after`
// set to the byte after the name; or 0 when the text does not begin with a
// register name (`*after` is then left alone). Without optional prefixes
// the name must begin with "%"; with them a "%" is allowed. The name stops
// at ".", ":" and "*" so that a size or scale may follow; in MRI mode a name
// not found is tried again extended over one "." (dotted register names).
// (Inline, below: the common names are answered without a call.)
inline std::int32_t register_at(const char* text, const char** after);

// register_at for every text, through the symbol table and the index of
// the names entered at start-up.
std::int32_t register_at_general(const char* text, const char** after);

namespace register_index {

// The known names of two letters or digits after the "%" (which is part of
// the name unless register prefixes are optional), by those two bytes: the
// symbol each one stood for when it was pinned in the symbol table, or
// null. The most common register names (d0, a7, sp, fp, pc ...) are found
// with one look.
inline constexpr char first_byte = '0', last_byte = 'z';
inline constexpr std::size_t span = last_byte - first_byte + 1;
extern std::array<const symbol*, span * span> two_byte;
// The table and its pinned version when the names were recorded (null and
// 0 before): the symbols above stand for the names while the symbol table
// is that table with that version (versions are never given twice) and
// names are case-sensitive.
extern const hash_table* recorded_table;
extern std::uint64_t recorded_version;

inline bool recorded_valid() {
  return case_sensitive && recorded_table && recorded_table == symbol_index &&
         recorded_table->pinned_version() == recorded_version;
}

// Name characters that are not ".", ":" or "*": the bytes that would make a
// name longer.
inline bool is_name_part_char(char c) {
  return is_name_char(c) && c != '.' && c != ':' && c != '*';
}

}  // namespace register_index

// register_at for a caller that has just found
// register_index::recorded_valid() true (with nothing since that could
// change the symbol table or the case rule). A known name of two bytes is
// answered here, with nothing to save or call; every other text, and a name
// that stands for no register now, goes the general way, which gives these
// the same answer. The known names are letters and digits, beginning with a
// letter, so a name found in the two-byte index meets the name rules the
// general way checks; only the byte after it is left to look at. The
// symbol's segment and value are read as they are now: an assignment may
// have changed them.
inline std::int32_t register_at_known(const char* text, const char** after) {
  using namespace register_index;
  const bool percent = *text == '%';
  if (!percent && !reg_prefix_optional) return 0;
  const char* p = text + (percent ? 1 : 0);
  // Each byte is read only when the one before it is no NUL.
  const auto i0 = static_cast<unsigned char>(p[0] - first_byte);
  if (i0 < span) {
    const auto i1 = static_cast<unsigned char>(p[1] - first_byte);
    if (i1 < span) {
      const symbol* sym = two_byte[i0 * span + i1];
      if (sym && !is_name_part_char(p[2]) && symbol_segment(sym) == seg_register &&
          sym->value.number != 0) {
        *after = p + 2;
        return sym->value.number;
      }
    }
  }
  return register_at_general(text, after);
}

inline std::int32_t register_at(const char* text, const char** after) {
  return register_index::recorded_valid() ? register_at_known(text, after)
                                          : register_at_general(text, after);
}
