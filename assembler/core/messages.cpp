/*
 * Formats diagnostics, writes them to stderr, counts warnings and errors, and supplies the
 * allocation routines that end the run when memory is exhausted. Ordinary warnings and errors pass
 * through one routine, which formats the text, bumps a counter, prints the position prefix and
 * hands the bare text to the listing sink. Fatal messages skip the counters and the sink and
 * finish in a common exit path that runs the registered cleanup first. The three hooks start out
 * null and each is tested before use, so messages work before anything is registered.
 */
#include "assembler/core/messages.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Suppressed warnings are dropped before formatting, so they neither raise the warning count nor
// reach the listing sink.
bool no_warnings = false;
const char* program_name = "ozm";

namespace {

int warnings_reported = 0;
int errors_reported = 0;
bool header_printed = false;
position_provider current_position = nullptr;
listing_message_sink listing_sink = nullptr;
fatal_cleanup cleanup_before_exit = nullptr;

// A formatted message is at most 199 characters; longer texts are cut.
constexpr std::size_t message_buffer_size = 200;

// A running total of bytes requested, not of bytes in use: freeing subtracts nothing, and a resize
// adds the whole new size. Allocating 100 bytes and growing them to 150 leaves 250 here.
std::size_t bytes_allocated = 0;

// Every run that ends early goes through here, so that the cleanup (removal
// of the object file) happens whatever stopped the run.
[[noreturn]] void exit_failed() {
  if (fatal_cleanup cleanup = cleanup_before_exit) {
    // Cleared before the call, so a fatal error raised inside the cleanup exits directly instead
    // of entering the cleanup again.
    cleanup_before_exit = nullptr;
    cleanup();
  }
  std::exit(1);
}

source_position where_now() {
  return current_position ? current_position() : source_position{};
}

// Printed once per run, ahead of the first message, and naming the file of that message only.
void print_header(const char* file) {
  if (header_printed) return;
  header_printed = true;
  if (file) std::fprintf(stderr, "%s: ", file);
  std::fputs("Assembler messages:\n", stderr);
}

// Header, then "file:line: " when a file is known.
void print_prefix(const char* file, unsigned line) {
  if (!file) {
    // A null file means the caller gave no position; its line is then replaced too, so file and
    // line always come from the same source.
    source_position pos = where_now();
    file = pos.file;
    line = pos.line;
  }
  print_header(file);
  if (file) std::fprintf(stderr, "%s:%u: ", file, line);
}

void report(bool is_error, const char* file, unsigned line, const char* format, va_list args) {
  char text[message_buffer_size];
  std::vsnprintf(text, sizeof text, format, args);
  ++(is_error ? errors_reported : warnings_reported);
  print_prefix(file, line);
  std::fprintf(stderr, "%s%s\n", is_error ? "Error: " : "Warning: ", text);
  if (listing_sink) listing_sink(text, is_error);
}

// The failed request is not part of the total printed, because callers add a size only after
// success.
[[noreturn]] void out_of_memory(const char* verb, std::size_t size) {
  const char* name = program_name ? program_name : "";
  std::fprintf(stderr, "\n%s%sCan not %s %lu bytes after allocating %lu bytes\n", name,
               *name ? ": " : "", verb, static_cast<unsigned long>(size),
               static_cast<unsigned long>(bytes_allocated));
  exit_failed();
}

}  // namespace

void report_set_position_provider(position_provider provider) { current_position = provider; }
void report_set_listing_sink(listing_message_sink sink) { listing_sink = sink; }
void report_set_fatal_cleanup(fatal_cleanup cleanup) { cleanup_before_exit = cleanup; }

void report_warning(const char* format, ...) {
  if (no_warnings) return;
  va_list args;
  va_start(args, format);
  report(false, nullptr, 0, format, args);
  va_end(args);
}

void report_warning_at(const char* file, unsigned line, const char* format, ...) {
  if (no_warnings) return;
  va_list args;
  va_start(args, format);
  report(false, file, line, format, args);
  va_end(args);
}

void report_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(true, nullptr, 0, format, args);
  va_end(args);
}

void report_error_at(const char* file, unsigned line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(true, file, line, format, args);
  va_end(args);
}

void report_fatal(const char* format, ...) {
  char text[message_buffer_size];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  print_prefix(nullptr, 0);
  std::fprintf(stderr, "Fatal error: %s\n", text);
  exit_failed();
}

void report_system_error(const char* format, const char* name) {
  // Saved first, since the position provider and the stdio calls below may change errno.
  int code = errno;
  print_prefix(nullptr, 0);
  char text[message_buffer_size];
  std::snprintf(text, sizeof text, format, name);
  std::fprintf(stderr, "%s: %.*s\n", text, static_cast<int>(system_error_text(code).size()),
               system_error_text(code).data());
  errno = 0;
}

// Adds to the error count, which the plain variant leaves alone.
void report_counted_system_error(const char* format, const char* name) {
  ++errors_reported;
  report_system_error(format, name);
}

void report_fatal_system_error(const char* format, const char* name) {
  report_system_error(format, name);
  exit_failed();
}

void internal_assert_failure(const char* source, int line, const char* function) {
  print_prefix(nullptr, 0);
  std::fputs("Internal error!\nAssertion failure", stderr);
  if (function) std::fprintf(stderr, " in %s", function);
  std::fprintf(stderr, " at %s line %d.\nPlease report this bug.\n", source, line);
  exit_failed();
}

void internal_abort(const char* source, int line, const char* function) {
  print_prefix(nullptr, 0);
  std::fprintf(stderr, "Internal error, aborting at %s line %d", source, line);
  if (function) std::fprintf(stderr, " in %s", function);
  std::fputs("\nPlease report this bug.\n", stderr);
  exit_failed();
}

int warnings_so_far() { return warnings_reported; }
int errors_so_far() { return errors_reported; }

// The view may point into a static buffer, so use or copy it before the next call. The 13
// characters compared are exactly "Unknown error", whatever number follows.
std::string_view system_error_text(int code) {
  static char unknown[40];
  const char* text = std::strerror(code);
  // glibc answers unknown codes with "Unknown error N"; those have no text.
  if (!text || std::strncmp(text, "Unknown error", 13) == 0) {
    std::snprintf(unknown, sizeof unknown, "undocumented error #%d", code);
    return unknown;
  }
  return text;
}

void* xmalloc(std::size_t size) {
  // malloc(0) may return null, which would be mistaken for running out of memory.
  if (size == 0) size = 1;
  void* block = std::malloc(size);
  if (!block) out_of_memory("allocate", size);
  bytes_allocated += size;
  return block;
}

// A null block makes this a fresh allocation. After it returns, only the returned pointer may be
// used, as the block may have moved.
void* xrealloc(void* block, std::size_t size) {
  if (size == 0) size = 1;
  void* grown = std::realloc(block, size);
  if (!grown) out_of_memory("reallocate", size);
  bytes_allocated += size;
  return grown;
}

std::size_t data_area_size() { return bytes_allocated; }

// Containers and records of the assembler get their memory through operator
// new; route it through the same routine so running out of memory always ends
// with the message above. Sanitizer builds keep their own operator new.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OZM_KEEP_OPERATOR_NEW 1
#endif
#endif
#ifndef OZM_KEEP_OPERATOR_NEW
// Exhaustion ends the process here instead of throwing std::bad_alloc, so handlers for that
// exception never run. The deletes below must stay paired with malloc through std::free.
void* operator new(std::size_t size) { return xmalloc(size); }
void* operator new[](std::size_t size) { return xmalloc(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif
