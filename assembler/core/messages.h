// Diagnostics of the assembler: warnings, errors, fatal errors, system errors
// and internal errors, with the "Assembler messages:" header, the position
// prefix and the counts that decide the exit status and the object's fate.
#pragma once

#include <cstddef>
#include <string_view>

// Where the current statement comes from; the input layer installs the
// provider. `file` is null when no file has been opened yet.
struct source_position {
  const char* file = nullptr;
  unsigned line = 0;
};
using position_provider = source_position (*)();
void report_set_position_provider(position_provider provider);

// The listing receives every warning and error text (is_error tells which).
using listing_message_sink = void (*)(const char* text, bool is_error);
void report_set_listing_sink(listing_message_sink sink);

// Called once before the run ends early (fatal, system, internal and
// allocation failures): the driver installs the removal of the object file.
using fatal_cleanup = void (*)();
void report_set_fatal_cleanup(fatal_cleanup cleanup);

// -W: warnings are neither printed nor counted.
extern bool no_warnings;
// The program name as invoked (used by allocation-failure messages).
extern const char* program_name;

[[gnu::format(printf, 1, 2)]] void report_warning(const char* format, ...);
[[gnu::format(printf, 3, 4)]] void report_warning_at(const char* file, unsigned line,
                                                      const char* format, ...);
[[gnu::format(printf, 1, 2)]] void report_error(const char* format, ...);
[[gnu::format(printf, 3, 4)]] void report_error_at(const char* file, unsigned line,
                                                    const char* format, ...);
[[noreturn, gnu::format(printf, 1, 2)]] void report_fatal(const char* format, ...);
// `format` holds one "%s" for `name`; appends ": " and the text of errno, then
// clears errno.
void report_system_error(const char* format, const char* name);
// As report_system_error, and counted as an error: the run fails.
void report_counted_system_error(const char* format, const char* name);
// As report_system_error, then the run ends with status 1.
[[noreturn]] void report_fatal_system_error(const char* format, const char* name);

[[noreturn]] void internal_assert_failure(const char* source, int line, const char* function);
[[noreturn]] void internal_abort(const char* source, int line, const char* function);

int warnings_so_far();
int errors_so_far();

// The platform's text for a system error code, or "undocumented error #%d".
std::string_view system_error_text(int code);

// All memory of the assembler comes from here; it never returns without
// memory. A request of 0 bytes is treated as 1 byte.
void* xmalloc(std::size_t size);
void* xrealloc(void* block, std::size_t size);
// Bytes of data area obtained since the start of the run (statistics and
// allocation-failure messages).
std::size_t data_area_size();
