// The spec language: a spec is a sequence of commands separated by
// newlines, with %-escapes that insert file names, temporary names, option
// lists, other specs and text that depends on the switches given. Every
// completed command is run at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/state.h"

namespace vyr {

class spec_interpreter {
 public:
  explicit spec_interpreter(driver_state& state) : st_(state) {}

  // Interprets a whole spec text: 0 when every command ran and succeeded,
  // -1 when an error was reported or a command failed. `name` is the spec's
  // name (or a language row's suffix) for the malformed_spec thrown on a
  // malformed text.
  int run_spec(std::string_view text, std::string_view name = {});

  // Expands text into the command being built. `literal` appends every
  // character unchanged; `star_text` is what %* substitutes.
  int expand_spec(std::string_view text, bool literal, std::optional<std::string_view> star_text);

  // Whether a switch is still in force given the switches after it; the
  // first answer is remembered in the switch.
  bool switch_is_live(size_t index, int prefix_length);

  // Appends a switch (with its name unless omit_name) and its arguments.
  void emit_switch(size_t index, bool omit_name);

  // Marks as consumed every switch that a conditional of some spec names.
  void mark_spec_switches();

  const std::vector<std::string>& command_args() const { return args_; }

 private:
  struct temp_association {
    std::string key;
    bool unique;
    std::string file;
  };

  static constexpr size_t failed = std::string_view::npos;
  static constexpr int max_spec_nesting = 200;

  void clear_marks();
  void append_ordinary(char c);
  void end_pending_arg();
  void append_command_arg(const std::string& text, bool delete_always, bool delete_on_failure);
  int end_of_command();
  int expand_escape(std::string_view text, size_t& p, std::optional<std::string_view> star_text);
  size_t expand_conditional(std::string_view text, size_t pos);
  void temporary_name(char escape, std::string_view text, size_t& p);
  void library_dir_options();
  void include_prefix_options();
  int expand_predefines(bool full);
  int expand_bracketed(std::string_view text, size_t& p, bool rewrite);
  void expand_version(std::string_view text, size_t& p);
  void mark_switches_in(std::string_view text);
  void expand_one_argument(std::string_view word);
  // Throws malformed_spec for the innermost spec being expanded.
  [[noreturn]] void malformed(const std::string& what) const;
  // Expands the text of a spec inserted by name.
  int expand_named(std::string_view name, std::string_view text);

  driver_state& st_;
  std::vector<std::string> args_;
  std::string pending_;
  bool arg_open_ = false;
  int delete_mark_ = 0;
  bool output_mark_ = false;
  bool library_mark_ = false;
  bool piped_input_ = false;
  std::vector<temp_association> temp_names_;  // oldest first
  std::vector<std::string> spec_names_;       // the specs being expanded, innermost last
  int nesting_ = 0;                           // expand_spec calls under way
};

}  // namespace vyr
