// The state of one driver run: the command line as switches and inputs, the
// specs, the search lists, the deletion lists and the per-input context the
// spec escapes read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/builtin_specs.h"
#include "driver/options.h"
#include "driver/run.h"
#include "driver/search.h"

namespace vyr {

// The input file being compiled, as the escapes %i, %b and the suffix
// conditionals see it.
struct input_context {
  std::string input;         // as the user wrote it
  std::string base;          // after the last "/"
  size_t base_length = 0;    // characters of base before its last "."
  std::string suffix;        // after that ".", or empty
  size_t index = 0;          // position in the input list
};

struct driver_state {
  std::vector<switch_entry> switches;
  std::vector<input_entry> inputs;
  std::vector<std::string> output_names;
  std::vector<bool> linker_only_inputs;
  input_context current;

  spec_set specs = spec_set::builtin();
  language_table languages = builtin_languages();
  search_state search;
  temp_files temps;
  command_runner runner;

  std::vector<std::string> link_extras;
  std::vector<std::string> assembler_passthrough;
  std::vector<std::string> preprocessor_passthrough;

  int verbose = 0;
  bool keep_temps = false;
  std::string target_machine = "m68k";
  std::string target_version;
  std::string tool_version;
  int error_total = 0;

  driver_state() { runner.search = &search; }
  driver_state(const driver_state&) = delete;
  driver_state& operator=(const driver_state&) = delete;

  // Sets the per-input context for input `index` named `name`.
  void set_current_input(size_t index, std::string_view name);
};

}  // namespace vyr
