/*
 * Keeps one last-error code for the whole process and turns it into text, next to a replaceable
 * handler for internal messages. Reading or printing the code does not clear it. A system call
 * error has its text looked up from errno only when it is printed, so errno must survive until
 * then.
 */
#include "objlib/dax_errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

dax_error_code last_error = dax_error_none;
const char* registered_program_name = nullptr;

constexpr const char* error_messages[] = {
    "No error",
    "System call error",
    "Invalid dax target",
    "File in wrong format",
    "Invalid operation",
    "Memory exhausted",
    "No symbols",
    "Archive has no index; run ranlib to add one",
    "No more archived files",
    "Malformed archive",
    "File format not recognized",
    "File format is ambiguous",
    "Section has no contents",
    "Nonrepresentable section on output",
    "Symbol needs debug section which does not exist",
    "Bad value",
    "File truncated",
    "File too big",
    "#<Invalid error code>",
};
// Ties the table's length to the enum: codes 0 to 18 need 19 texts. It checks the count, not the
// order.
static_assert(std::size(error_messages) == dax_error_invalid_error_code + 1);

void default_error_handler(const char* format, std::va_list args) {
  if (registered_program_name) std::fprintf(stderr, "%s: ", registered_program_name);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
}

dax_error_handler_fn error_handler = &default_error_handler;

}  // namespace

dax_error_code dax_last_error() { return last_error; }

void dax_set_error(dax_error_code code) { last_error = code; }

const char* dax_error_text(int code) {
  if (code == dax_error_system_call) return std::strerror(errno);
  // Codes outside the table, such as -1 or 40, take the last entry instead of indexing past it.
  if (code < 0 || code > dax_error_invalid_error_code) code = dax_error_invalid_error_code;
  return error_messages[code];
}

void dax_report_error(const char* text) {
  if (last_error == dax_error_system_call) {
    std::perror(text);
  } else if (text && *text) {
    std::fprintf(stderr, "%s: %s\n", text, dax_error_text(last_error));
  } else {
    std::fprintf(stderr, "%s\n", dax_error_text(last_error));
  }
}

dax_error_handler_fn dax_set_error_handler(dax_error_handler_fn handler) {
  dax_error_handler_fn previous = error_handler;
  // The pointer is never null, so dax_error_handler can call it unchecked.
  error_handler = handler ? handler : &default_error_handler;
  return previous;
}

void dax_error_handler(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  error_handler(format, args);
  va_end(args);
}

// Only the pointer is kept, so the text must stay valid; null drops the prefix.
void dax_set_program_name(const char* name) { registered_program_name = name; }

void dax_assertion_failed(const char* source, int line) {
  dax_error_handler("dax assertion fail %s:%d", source, line);
}
