// Argument translation: the command lines the driver's specs give vorp and
// the compilers proper, turned into the command lines of Clang.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compilers/dialect.h"

namespace compilers {

// The Clang target: 680x0, no operating system, ELF-flavoured assembly that
// the dialect translator turns into ours.
inline constexpr std::string_view clang_target = "--target=m68k-unknown-none-elf";

enum class source_language { c, cxx, objc, assembler };

struct preprocess_plan {
  std::vector<std::string> clang_args;  // after the program name; no -o when filtered
  // Assembler sources: Clang's output goes through
  // drop_pseudo_file_markers on its way to `output`.
  bool filter_markers = false;
  std::string output;  // the output file when filtered; empty: standard output
  std::vector<std::string> errors;
};

// vorp's arguments. `include_dirs` are the tool chain's own header
// directories, put first on the system list.
preprocess_plan plan_preprocess(const std::vector<std::string>& args, const std::vector<std::string>& include_dirs);

// The compilers run Clang twice: to optimised LLVM IR (clang_args), and,
// after ir_guard, from that IR to assembly (codegen_args followed by the
// optimisation level).
struct compile_plan {
  std::vector<std::string> clang_args;    // options; input and output are added by the caller
  std::vector<std::string> codegen_args;  // options; level, input and output are added by the caller
  std::string opt_level = "-O0";          // the last -O option
  std::string input;
  std::string output;        // empty: standard output
  std::string display_name;  // the source file's name for messages
  dialect_options dialect;
  bool optimised = false;    // an -O level other than -O0 was asked for
  bool long_multiply = true; // the processor has muls.l/mulu.l (not the 68000 and 68010)
  bool print_version = false;
  std::vector<std::string> warnings;
  std::vector<std::string> errors;
};

// zorn's, zornik's and zornet's arguments.
compile_plan plan_compile(source_language language, const std::vector<std::string>& args);

// The processor Clang is asked for, from one driver option ("-m68000"...);
// empty when the option names none.
std::string_view cpu_for_option(std::string_view option);

}  // namespace compilers
