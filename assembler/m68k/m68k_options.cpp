/*
 * Turns command-line options into the processor bits and flags that the instruction matcher and
 * the MRI directives read. Each option passes through md_parse_option, which sets a flag or
 * updates selected_processors by way of a table lookup. Once the options are read,
 * m68k_init_after_args fills in a default processor and coprocessors, reports contradictions and
 * picks the list of MOVEC registers. That list depends on selected_processors, so code that
 * changes the processor later must call select_control_registers again, as the chip and restore
 * directives do.
 */
#include "assembler/m68k/m68k_options.h"

#include <array>
#include <cstring>

#include "assembler/core/messages.h"

unsigned selected_processors = 0;
bool short_refs = false;
bool no_jbsr_relax = false;
bool pic_requested = false;
bool reg_prefix_optional = false;
// Together with the coprocessor bit, each flag tells three cases apart: bit set, refused, or not
// mentioned. Only in the last case may m68k_init_after_args add the coprocessor by default.
bool no_68881_requested = false;
bool no_68851_requested = false;

namespace {

// Several names share one bit, so a bit does not lead back to a single name. The matcher's "needs
// ..." message lists matching names in this order.
constexpr std::array<processor_name, 25> processors{{
    {"68000", 0x001},   {"68010", 0x002},   {"68020", 0x004},   {"68030", 0x008},
    {"68040", 0x010},   {"68060", 0x020},   {"cpu32", 0x100},   {"68881", 0x040},
    {"68851", 0x080},   {"68k", 0x004},     {"68302", 0x001},   {"68008", 0x001},
    {"68ec000", 0x001}, {"68hc000", 0x001}, {"68hc001", 0x001}, {"68ec020", 0x004},
    {"68ec030", 0x008}, {"68ec040", 0x010}, {"68330", 0x100},   {"68331", 0x100},
    {"68332", 0x100},   {"68333", 0x100},   {"68340", 0x100},   {"68360", 0x100},
    {"68882", 0x040},
}};

constexpr std::array<md_long_option, 2> long_options{{
    {"pic", false, option_pic},
    {"register-prefix-optional", false, option_register_prefix_optional},
}};

constexpr std::array<std::string_view, 4> regs_68010{"sfc", "dfc", "usp", "vbr"};
constexpr std::array<std::string_view, 8> regs_68020{"sfc", "dfc", "usp",  "vbr",
                                                     "cacr", "caar", "msp", "isp"};
constexpr std::array<std::string_view, 15> regs_68040{
    "sfc", "dfc", "cacr", "tc", "itt0", "itt1", "dtt0", "dtt1",
    "usp", "vbr", "msp",  "isp", "mmusr", "urp", "srp"};
constexpr std::array<std::string_view, 14> regs_68060{
    "sfc", "dfc", "cacr", "tc", "itt0", "itt1", "dtt0", "dtt1",
    "buscr", "usp", "vbr", "urp", "srp", "pcr"};

// The matcher rebuilds its register set when this span's pointer or size changes, so a different
// list must be a different array, not one edited in place.
std::span<const std::string_view> control_regs;

// "c6..." names a processor like "6...": the "c" is dropped.
const char* skip_c_before_6(const char* name) {
  return name[0] == 'c' && name[1] == '6' ? name + 1 : name;
}

bool select_processor(const char* text) {
  if (std::strncmp(text, "no-", 3) == 0) {
    const char* name = text + 3;
    // Drops an optional "m", then the "c": "no-mc68882" becomes "68882", whose bits equal
    // fpu_68881.
    if (*name == 'm') ++name;
    name = skip_c_before_6(name);
    const processor_name* p = find_processor(name);
    // Only the refusal is recorded here. A coprocessor bit that is already set stays set, and
    // m68k_init_after_args then reports the conflict.
    if (p && p->bits == fpu_68881) {
      no_68881_requested = true;
      return true;
    }
    if (p && p->bits == mmu_68851) {
      no_68851_requested = true;
      return true;
    }
    report_error("unrecognized option `%s'", text);
    return false;
  }
  const char* name = skip_c_before_6(text);
  const processor_name* p = find_processor(name);
  if (!p) {
    report_error("unrecognized architecture name `%s'", name);
    return false;
  }
  // A processor replaces the earlier one but keeps the coprocessors: 0x044 followed by "68040"
  // gives 0x050. A coprocessor name adds its bit and withdraws an earlier refusal.
  if (p->bits & cpu_processor_bits) {
    selected_processors = (selected_processors & ~cpu_processor_bits) | p->bits;
  } else if (p->bits == fpu_68881) {
    selected_processors |= fpu_68881;
    no_68881_requested = false;
  } else if (p->bits == mmu_68851) {
    selected_processors |= mmu_68851;
    no_68851_requested = false;
  }
  return true;
}

}  // namespace

std::span<const processor_name> processor_table() { return processors; }

const processor_name* find_processor(std::string_view name) {
  for (const processor_name& p : processors)
    if (p.name == name) return &p;
  return nullptr;
}

std::span<const std::string_view> control_reg_list() { return control_regs; }

std::span<const md_long_option> md_long_options() { return long_options; }

bool md_parse_option(int code, const char* argument) {
  switch (code) {
    case 'l':
      short_refs = true;
      return true;
    case 'S':
      no_jbsr_relax = true;
      return true;
    case 'k':
    case option_pic:
      pic_requested = true;
      return true;
    case option_register_prefix_optional:
      reg_prefix_optional = true;
      return true;
    case 'Q':
    case 'V':
      return true;
    case 'A':
      // One leading "m" is optional here, so "m68020" and "68020" select the same processor.
      if (*argument == 'm') ++argument;
      return select_processor(argument);
    case 'm':
      return select_processor(argument);
    default:
      return false;
  }
}

void md_show_usage(std::FILE* stream) {
  std::fputs(
      "680X0 options:\n"
      "-l\t\t\tuse 1 word for refs to undefined symbols [default 2]\n"
      "-m68000 | -m68008 | -m68010 | -m68020 | -m68030 | -m68040 | -m68060\n"
      " | -m68302 | -m68331 | -m68332 | -m68333 | -m68340 | -m68360\n"
      " | -mcpu32\n"
      "\t\t\tspecify variant of 680X0 architecture [default 68020]\n"
      "-m68881 | -m68882 | -mno-68881 | -mno-68882\n"
      "\t\t\ttarget has/lacks floating-point coprocessor\n"
      "\t\t\t[default yes for 68020, 68030, and cpu32]\n",
      stream);
  std::fputs(
      "-m68851 | -mno-68851\n"
      "\t\t\ttarget has/lacks memory-management unit coprocessor\n"
      "\t\t\t[default yes for 68020 and up]\n"
      "-pic, -k\t\tgenerate position independent code\n"
      "-S\t\t\tturn jbsr into jsr\n"
      "--register-prefix-optional\n"
      "\t\t\trecognize register names without prefix character\n",
      stream);
}

void m68k_init_after_args() {
  // This also holds when only a coprocessor was named: 0x040 becomes 0x044. It must come before
  // the coprocessor defaults, which depend on the processor.
  if (!(selected_processors & cpu_processor_bits)) {
    // The default processor is "m68k" without its first character.
    constexpr const char* default_cpu = "m68k";
    if (const processor_name* p = find_processor(default_cpu + 1)) {
      selected_processors |= p->bits;
    } else {
      report_error("unrecognized default cpu `%s' ???", default_cpu);
      selected_processors |= cpu_68020;
    }
  }
  if ((selected_processors & mmu_68851) && (selected_processors & cpu_68040))
    report_warning("68040 and 68851 specified; mmu instructions may assemble incorrectly");
  if (!no_68881_requested && (selected_processors & (cpu_68020 | cpu_68030 | cpu_cpu32)))
    selected_processors |= fpu_68881;
  // The two masks leave just the 68020 and 68030. A plain 68020 thus goes from 0x004 to 0x044
  // above and to 0x0c4 here.
  if (!no_68851_requested && (selected_processors & 0x03c) && !(selected_processors & 0x030))
    selected_processors |= mmu_68851;
  // The default above respects the refusal, so both can be present only if the coprocessor was
  // selected explicitly.
  if (no_68881_requested && (selected_processors & fpu_68881))
    report_error("options for 68881 and no-68881 both given");
  if (no_68851_requested && (selected_processors & mmu_68851))
    report_error("options for 68851 and no-68851 both given");

  const unsigned processor = selected_processors & cpu_processor_bits;
  // Clearing the lowest set bit must leave zero, which proves that exactly one processor is
  // selected: 0x014 & 0x013 leaves 0x010 and aborts.
  if (processor == 0 || (processor & (processor - 1)) != 0) internal_abort("targ-cpu", __LINE__, "m68k_init_after_args");
  select_control_registers();
}

void select_control_registers() {
  // Coprocessor bits are masked off first, since with them no case would match.
  switch (selected_processors & cpu_processor_bits) {
    case cpu_68010:
    case cpu_cpu32:
      control_regs = regs_68010;
      break;
    case cpu_68020:
    case cpu_68030:
      control_regs = regs_68020;
      break;
    case cpu_68040:
      control_regs = regs_68040;
      break;
    case cpu_68060:
      control_regs = regs_68060;
      break;
    default:
      // The 68000, or no processor at all (a selection naming only a
      // coprocessor): no control registers.
      control_regs = {};
      break;
  }
}
