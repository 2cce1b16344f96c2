// Messages of the compiler driver: every message is the program name, ": "
// and the text on the standard error stream. Fatal errors remove the run's
// temporary files and end the run with status 1; internal errors end it at
// once without removing anything.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// Thrown to end the run with an exit status; the program entry catches it.
struct driver_exit {
  int status;
};

// Thrown by internal consistency checks (a malformed spec or multilib
// entry). The program entry prints it and exits with status 1, leaving the
// temporary files alone.
struct internal_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown where a spec text (a named spec, a language row, the link command,
// the multilib list) is malformed; `spec` names the text, `within` the specs
// whose expansion inserted it, outermost first. The driver turns it into a
// message naming the specs file and the line the text came from (or, for a
// built-in text, the innermost enclosing spec that came from there).
struct malformed_spec : std::runtime_error {
  malformed_spec(std::string spec_name, const std::string& what, std::vector<std::string> enclosing = {})
      : std::runtime_error(what), spec(std::move(spec_name)), within(std::move(enclosing)) {}
  std::string spec;
  std::vector<std::string> within;
};

// The name used in front of every message: the last component of argv[0].
const std::string& program_name();
void set_program_name(std::string_view argv0);

// Replaces the first "%s" or "%d" of a message format by the argument.
std::string format_message(std::string_view format, std::string_view arg);

void driver_error(std::string_view text);
void driver_error(std::string_view format, std::string_view arg);
[[noreturn]] void driver_fatal(std::string_view text);
[[noreturn]] void driver_fatal(std::string_view format, std::string_view arg);
// name, ": " and the system's reason for errno (or "cannot open `name'").
void driver_system_error(std::string_view name);
[[noreturn]] void driver_system_fatal(std::string_view name);
[[noreturn]] void driver_internal_error(std::string_view what);

}  // namespace vyr
