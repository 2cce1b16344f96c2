/*
 * Formats printf-style messages and writes each as one line to standard error. The message
 * functions and format_text share vformat; only diag_error raises the count, and nothing here
 * resets it.
 */
#include "linker/diag.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

unsigned error_count = 0;

std::string vformat(const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  // The first pass only measures, on a copy because a va_list cannot be read twice. The length
  // leaves out the terminating NUL, hence the extra byte below; a formatting error gives an empty
  // string.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return {};
  std::vector<char> buffer(static_cast<std::size_t>(n) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return {buffer.data(), static_cast<std::size_t>(n)};
}

void emit(const char* prefix, const char* format, std::va_list args) {
  std::string text = vformat(format, args);
  std::fprintf(stderr, "zelk: %s%s\n", prefix, text.c_str());
}

}  // namespace

void diag_error(const char* format, ...) {
  ++error_count;
  std::va_list args;
  va_start(args, format);
  emit("", format, args);
  va_end(args);
}

void diag_warning(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  emit("warning: ", format, args);
  va_end(args);
}

void diag_info(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  emit("", format, args);
  va_end(args);
}

unsigned diag_error_count() { return error_count; }

std::string format_text(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = vformat(format, args);
  va_end(args);
  return text;
}
