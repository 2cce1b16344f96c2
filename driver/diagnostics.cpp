/*
 * Builds the driver's messages and ends the run on fatal ones. A format and its argument are
 * merged first, and the finished text then passes through the one-argument driver_error, which
 * puts the program name in front and writes it out. The fatal forms print the same way, then
 * remove the temporary files and throw driver_exit, so callers unwind normally. Internal errors
 * skip printing and cleanup and only throw.
 */
#include "driver/diagnostics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/run.h"

namespace vyr {

namespace {
std::string& name_storage() {
  static std::string name = "vyr";
  return name;
}
}  // namespace

const std::string& program_name() { return name_storage(); }

void set_program_name(std::string_view argv0) {
  auto slash = argv0.rfind('/');
  name_storage() = std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
}

// An argument is dropped when the format holds no placeholder, and a second placeholder stays in
// the text as written.
std::string format_message(std::string_view format, std::string_view arg) {
  for (size_t i = 0; i + 1 < format.size(); ++i) {
    if (format[i] == '%' && (format[i + 1] == 's' || format[i + 1] == 'd')) {
      std::string out(format.substr(0, i));
      out += arg;
      out += format.substr(i + 2);
      return out;
    }
  }
  return std::string(format);
}

void driver_error(std::string_view text) {
  std::string line = program_name();
  line += ": ";
  line += text;
  line += '\n';
  // Pushes out buffered standard output first, so that earlier output does not appear after this
  // message when both streams share a destination.
  std::fflush(stdout);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void driver_error(std::string_view format, std::string_view arg) {
  driver_error(format_message(format, arg));
}

void driver_fatal(std::string_view text) {
  driver_error(text);
  remove_active_temp_files();
  throw driver_exit{1};
}

void driver_fatal(std::string_view format, std::string_view arg) {
  driver_fatal(format_message(format, arg));
}

namespace {
std::string system_message(std::string_view name) {
  // errno is read before other library calls can change it, so callers must report right after the
  // failing call.
  int err = errno;
  const char* reason = err != 0 ? std::strerror(err) : nullptr;
  if (reason == nullptr || *reason == '\0') return format_message("cannot open `%s'", name);
  std::string text(name);
  text += ": ";
  text += reason;
  return text;
}
}  // namespace

void driver_system_error(std::string_view name) { driver_error(system_message(name)); }

void driver_system_fatal(std::string_view name) { driver_fatal(system_message(name)); }

void driver_internal_error(std::string_view what) { throw internal_error(std::string(what)); }

}  // namespace vyr
