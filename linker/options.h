// The linker's command line: Unix linker conventions, read through a table of
// option rows into one `link_options` record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class output_format { elf, coff, srec, binary };

// One entry of the input list, in command-line order.
struct input_item {
  enum class kind { file, library, group_start, group_end };
  kind what = kind::file;
  std::string name;  // file name, or NAME of -lNAME
};

struct defsym_item {
  std::string name;
  std::string expression;
};

struct link_options {
  std::string output = "a.out";
  std::string entry;  // -e; empty: the default rule
  std::vector<std::string> library_dirs;
  std::vector<input_item> inputs;
  std::vector<std::string> scripts;  // -T files, in order
  std::optional<std::uint32_t> text_address, data_address, bss_address;
  std::vector<defsym_item> defsyms;
  std::vector<std::string> undefined;  // -u
  std::optional<output_format> format;
  std::string map_file;  // -Map
  bool map_stdout = false;  // -M
  bool relocatable = false;
  bool strip_all = false;
  bool strip_debug = false;
  bool discard_all = false;     // -x
  bool discard_locals = false;  // -X: only the assembler's temporary labels
  bool trace = false;
  bool omagic = false;  // -N
  bool nmagic = false;  // -n
  bool gc_sections = false;
  bool print_gc_sections = false;
  bool verbose = false;
  int gap_fill = 0;
};

enum class option_action { link, help, version, fail };

// Reads argv[1..]. On failure the message is already printed.
option_action parse_options(int argc, char** argv, link_options& options);

// "elf32-m68k", "coff-m68k", "srec", "binary" (also a few common aliases).
std::optional<output_format> output_format_by_name(const std::string& name);

// Reads an address in C notation (0x hex, leading 0 octal, decimal), with an
// optional K or M suffix.
std::optional<std::uint32_t> parse_address(const std::string& text);

void print_help();
void print_version();
