// Processor selection and the target's command-line options.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

// Processor bits.
enum : unsigned {
  cpu_68000 = 0x001,
  cpu_68010 = 0x002,
  cpu_68020 = 0x004,
  cpu_68030 = 0x008,
  cpu_68040 = 0x010,
  cpu_68060 = 0x020,
  fpu_68881 = 0x040,
  mmu_68851 = 0x080,
  cpu_cpu32 = 0x100,
  cpu_processor_bits = 0x13f,  // the bits that name a processor
};

struct processor_name {
  std::string_view name;
  unsigned bits;
};
// The 25 processor names with their bits, in table order (also used by the
// MRI "chip" directive and by the "needs ..." message).
std::span<const processor_name> processor_table();
// Null when `name` is not in the table (names are compared exactly).
const processor_name* find_processor(std::string_view name);

extern unsigned selected_processors;
extern bool short_refs;           // -l
extern bool no_jbsr_relax;        // -S
extern bool pic_requested;        // -k, --pic (no effect on the output)
extern bool reg_prefix_optional;  // --register-prefix-optional
extern bool no_68881_requested;   // -mno-68881
extern bool no_68851_requested;   // -mno-68851

// Control registers MOVEC accepts on the selected processor, in order;
// fixed by m68k_init_after_args.
std::span<const std::string_view> control_reg_list();

// The target's short options (appended to the assembler's own) and long
// options. Long option codes are above 255 so they never clash with a short
// option letter.
inline constexpr const char* md_shortopts = "lSA:m:k";
enum : int {
  option_pic = 256 + 40,
  option_register_prefix_optional,
};
struct md_long_option {
  const char* name;
  bool has_argument;
  int code;
};
std::span<const md_long_option> md_long_options();

// Offered every option code the command line does not handle itself; true
// when the target takes it.
bool md_parse_option(int code, const char* argument);
void md_show_usage(std::FILE* stream);

// After all options: defaults, checks, control registers. (The relaxation
// table reads the processor bits itself when the target starts.)
void m68k_init_after_args();
// control_reg_list for the processor now in selected_processors; run by
// m68k_init_after_args and again whenever "chip" or «opt p=» changes it.
void select_control_registers();
