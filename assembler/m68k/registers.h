// The 680x0 register names: their numbers, the register symbols entered at
// start-up, and the recognition of a register name in operand text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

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
std::int32_t register_at(const char* text, const char** after);
