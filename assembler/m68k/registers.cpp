#include "assembler/m68k/registers.h"

#include <array>
#include <span>
#include <string>
#include <vector>

#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/lex.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k_options.h"

namespace register_index {

std::array<const symbol*, span * span> two_byte;
const hash_table* recorded_table = nullptr;
std::uint64_t recorded_version = 0;  // 0: none recorded

}  // namespace register_index

using namespace register_index;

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

// The register names as entered (up to 8 bytes each), with the symbol each
// one stood for once they were pinned in the symbol table, found by their
// bytes alone. The answer is the table's own while its pinned entries stay
// as they were (the same pinned version) and names are case-sensitive;
// otherwise, and for every other name, the symbol table is asked.
struct known_register {
  std::uint64_t key = 0;  // the name's bytes, zero-padded; 0: an empty place
  symbol* sym = nullptr;
};
// 4096 places for the 238 names: sparse enough that nearly every name is
// found (or found missing) at its first place.
constexpr unsigned known_log = 12;
std::array<known_register, std::size_t{1} << known_log> known_registers;

std::uint64_t name_key(const char* start, std::size_t n) { return little_endian_bytes(start, n); }

known_register& known_place(std::uint64_t key) {
  std::size_t i = static_cast<std::size_t>((key * 0x9e3779b97f4a7c15) >> (64 - known_log));
  while (known_registers[i].key != 0 && known_registers[i].key != key)
    i = (i + 1) & (known_registers.size() - 1);
  return known_registers[i];
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_letter_or_digit(char c) { return is_letter(c) || (c >= '0' && c <= '9'); }

// The place of two bytes, or -1 when either is outside '0'..'z'.
std::ptrdiff_t two_byte_place(char c0, char c1) {
  const auto i0 = static_cast<unsigned char>(c0 - first_byte);
  const auto i1 = static_cast<unsigned char>(c1 - first_byte);
  if (i0 >= span || i1 >= span) return -1;
  return static_cast<std::ptrdiff_t>(i0 * span + i1);
}

void record_known_registers(std::span<const std::string> names) {
  known_registers.fill(known_register{});
  two_byte.fill(nullptr);
  recorded_table = symbol_index;
  recorded_version = symbol_index->pinned_version();
  for (const std::string& name : names) {
    if (name.empty() || name.size() > 8) continue;
    // The entry just pinned, as a case-sensitive lookup finds it.
    auto* sym = static_cast<symbol*>(hash_lookup(symbol_index, name));
    if (!sym) continue;
    known_register& place = known_place(name_key(name.data(), name.size()));
    place.key = name_key(name.data(), name.size());
    place.sym = sym;
    const std::string_view letters = std::string_view(name).substr(reg_prefix_optional ? 0 : 1);
    // register_at relies on these names being letters and digits that
    // begin with a letter.
    if (letters.size() == 2 && is_letter(letters[0]) && is_letter_or_digit(letters[1]))
      if (std::ptrdiff_t i = two_byte_place(letters[0], letters[1]); i >= 0)
        two_byte[static_cast<std::size_t>(i)] = sym;
  }
}

// Whether the names recorded still stand for the symbols recorded with them.
bool known_registers_valid() { return recorded_valid(); }

std::int32_t register_number(const symbol* sym) {
  return sym && symbol_segment(sym) == seg_register ? sym->value.number : 0;
}

// The register number of the symbol named by [start, end), or 0.
std::int32_t lookup_register(const char* start, const char* end) {
  const auto n = static_cast<std::size_t>(end - start);
  symbol* sym = nullptr;
  bool known = false;
  if (n - 1 < 8 && known_registers_valid()) {
    const known_register& place = known_place(name_key(start, n));
    if (place.key != 0) {
      sym = place.sym;
      known = true;
    }
  }
  if (!known) sym = symbol_lookup(std::string_view(start, n));
  return register_number(sym);
}

// Name characters up to ".", ":" or "*".
const char* name_part_end(const char* p) {
  while (is_name_part_char(*p)) ++p;
  return p;
}

// lookup_register for a name whose part after the "%" is the two bytes at
// `letters`: the same answer, straight from the two-byte index when it
// holds the name.
std::int32_t lookup_two_byte_register(const char* start, const char* letters) {
  if (known_registers_valid()) {
    const std::ptrdiff_t i = two_byte_place(letters[0], letters[1]);
    if (i >= 0)
      if (const symbol* sym = two_byte[static_cast<std::size_t>(i)])
        return register_number(sym);
  }
  return lookup_register(start, letters + 2);
}

}  // namespace

std::span<const register_name> register_names() { return name_table; }

void register_symbols_setup() {
  std::vector<std::string> names;
  names.reserve(2 * name_table.size());
  for (const register_name& entry : name_table) {
    std::string name(reg_prefix_optional ? "" : "%");
    name.append(entry.name);
    enter_register(name, entry.number);
    names.push_back(name);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    enter_register(name, entry.number);
    names.push_back(std::move(name));
  }
  // Register names are looked up for nearly every operand: keep them apart
  // from the program's symbols, which may be millions.
  symbol_index->pin_entries();
  record_known_registers(names);
}

std::int32_t register_at_general(const char* text, const char** after) {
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
  std::int32_t number;
  if (is_name_part_char(p[1]) && !is_name_part_char(p[2])) {
    number = lookup_two_byte_register(start, p);
    p += 2;
  } else {
    p = name_part_end(p + 1);
    number = lookup_register(start, p);
  }
  if (number == 0 && settings.mri_mode && *p == '.') {
    p = name_part_end(p + 1);
    number = lookup_register(start, p);
  }
  if (number != 0) *after = p;
  return number;
}
