// Messages of the linker: every line starts with "zelk: "; errors are
// counted so that each stage can stop the link once something failed.
#pragma once

#include <string>

[[gnu::format(printf, 1, 2)]] void diag_error(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void diag_warning(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void diag_info(const char* format, ...);
unsigned diag_error_count();

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string format_text(const char* format, ...);
