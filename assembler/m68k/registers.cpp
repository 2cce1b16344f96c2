#include "assembler/m68k/registers.h"

#include <array>
#include <string>

#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/lex.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k_options.h"

namespace {

constexpr std::array<register_name, 119> name_table = {{
    {"d0", 1},      {"d1", 2},      {"d2", 3},      {"d3", 4},       {"d4", 5},
    {"d5", 6},      {"d6", 7},      {"d7", 8},      {"a0", 9},       {"a1", 10},
    {"a2", 11},     {"a3", 12},     {"a4", 13},     {"a5", 14},      {"a6", 15},
    {"a7", 16},     {"fp", 15},     {"sp", 16},     {"ssp", 16},     {"fp0", 17},
    {"fp1", 18},    {"fp2", 19},    {"fp3", 20},    {"fp4", 21},     {"fp5", 22},
    {"fp6", 23},    {"fp7", 24},    {"cop0", 25},   {"cop1", 26},    {"cop2", 27},
    {"cop3", 28},   {"cop4", 29},   {"cop5", 30},   {"cop6", 31},    {"cop7", 32},
    {"pc", 33},     {"zpc", 34},    {"sr", 35},     {"ccr", 36},     {"cc", 36},
    {"usp", 37},    {"isp", 38},    {"sfc", 39},    {"sfcr", 39},    {"dfc", 40},
    {"dfcr", 40},   {"cacr", 41},   {"vbr", 42},    {"caar", 43},    {"msp", 44},
    {"itt0", 45},   {"itt1", 46},   {"dtt0", 47},   {"dtt1", 48},    {"mmusr", 49},
    {"tc", 50},     {"srp", 51},    {"urp", 52},    {"buscr", 53},   {"pcr", 54},
    {"fpi", 55},    {"fpiar", 55},  {"iaddr", 55},  {"fps", 56},     {"fpsr", 56},
    {"status", 56}, {"fpc", 57},    {"fpcr", 57},   {"control", 57}, {"drp", 58},
    {"crp", 59},    {"cal", 60},    {"val", 61},    {"scc", 62},     {"ac", 63},
    {"bad0", 64},   {"bad1", 65},   {"bad2", 66},   {"bad3", 67},    {"bad4", 68},
    {"bad5", 69},   {"bad6", 70},   {"bad7", 71},   {"bac0", 72},    {"bac1", 73},
    {"bac2", 74},   {"bac3", 75},   {"bac4", 76},   {"bac5", 77},    {"bac6", 78},
    {"bac7", 79},   {"psr", 80},    {"acusr", 80},  {"pcsr", 81},    {"ic", 82},
    {"dc", 83},     {"nc", 84},     {"bc", 85},     {"tt0", 86},     {"ac0", 86},
    {"tt1", 87},    {"ac1", 87},    {"zd0", 88},    {"zd1", 89},     {"zd2", 90},
    {"zd3", 91},    {"zd4", 92},    {"zd5", 93},    {"zd6", 94},     {"zd7", 95},
    {"za0", 96},    {"za1", 97},    {"za2", 98},    {"za3", 99},     {"za4", 100},
    {"za5", 101},   {"za6", 102},   {"za7", 103},   {"fpc", 57},
}};

void enter_register(const std::string& name, std::int32_t number) {
  symbol_enter(symbol_make_chained(name, seg_register, number, &zero_frag));
}

// The register number of the symbol named by [start, end), or 0.
std::int32_t lookup_register(const char* start, const char* end) {
  symbol* sym = symbol_lookup(std::string_view(start, static_cast<std::size_t>(end - start)));
  if (sym && symbol_segment(sym) == seg_register) return sym->value.number;
  return 0;
}

// Name characters up to ".", ":" or "*".
const char* name_part_end(const char* p) {
  while (is_name_char(*p) && *p != '.' && *p != ':' && *p != '*') ++p;
  return p;
}

}  // namespace

std::span<const register_name> register_names() { return name_table; }

void register_symbols_setup() {
  std::string name;
  for (const register_name& entry : name_table) {
    name.assign(reg_prefix_optional ? "" : "%");
    name.append(entry.name);
    enter_register(name, entry.number);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    enter_register(name, entry.number);
  }
  // Register names are looked up for nearly every operand: keep them apart
  // from the program's symbols, which may be millions.
  symbol_index->pin_entries();
}

std::int32_t register_at(const char* text, const char** after) {
  const char* start = text;
  const char* p;
  if (reg_prefix_optional) {
    if (*start == '%') ++start;
    p = start;
  } else {
    if (*start != '%') return 0;
    p = start + 1;  // the "%" is part of the symbol's name
  }
  if (!is_name_beginner(*p)) return 0;
  p = name_part_end(p + 1);
  std::int32_t number = lookup_register(start, p);
  if (number == 0 && settings.mri_mode && *p == '.') {
    p = name_part_end(p + 1);
    number = lookup_register(start, p);
  }
  if (number != 0) *after = p;
  return number;
}
