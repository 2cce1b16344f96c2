// The object-file library's process-wide last-error code with its fixed
// messages, and the reporting routine for the library's internal messages.
// Every other module of the library sets errors through here; this module
// depends on nothing else in the library.
#pragma once

#include <cstdarg>

// Last-error codes; the index into the message table.
enum dax_error_code : int {
  dax_error_none = 0,
  dax_error_system_call = 1,
  dax_error_invalid_target = 2,
  dax_error_wrong_format = 3,
  dax_error_invalid_operation = 4,
  dax_error_no_memory = 5,
  dax_error_no_symbols = 6,
  dax_error_no_armap = 7,
  dax_error_no_more_archived_files = 8,
  dax_error_malformed_archive = 9,
  dax_error_file_not_recognized = 10,
  dax_error_file_ambiguously_recognized = 11,
  dax_error_no_contents = 12,
  dax_error_nonrepresentable_section = 13,
  dax_error_no_debug_section = 14,
  dax_error_bad_value = 15,
  dax_error_file_truncated = 16,
  dax_error_file_too_big = 17,
  dax_error_invalid_error_code = 18,
};

dax_error_code dax_last_error();
void dax_set_error(dax_error_code code);

// The message of a code; code 1 gives the system's text for errno.
const char* dax_error_text(int code);

// Prints the current error on standard error, prefixed by `text` when it is
// non-empty.
void dax_report_error(const char* text);

// Reporting routine for the library's internal messages; the default prints
// "<program>: " (when a name is registered), the message and a newline on
// standard error.
using dax_error_handler_fn = void (*)(const char* format, std::va_list args);
// Installs `handler` (null: the default) and returns the previous one.
dax_error_handler_fn dax_set_error_handler(dax_error_handler_fn handler);
[[gnu::format(printf, 1, 2)]] void dax_error_handler(const char* format, ...);
void dax_set_program_name(const char* name);

// Reports an internal inconsistency of the library and returns.
void dax_assertion_failed(const char* source, int line);
