// Translation of long options ("--output=x", "--verb") into the driver's
// single-dash forms, before the command line is scanned.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyr {

struct long_option {
  std::string_view name;      // "--output"
  std::string_view short_form;  // "-o"
  // "a" needs an argument, "o" optional argument after "=", "*" argument
  // joined to the name, "j" argument joined to the short form.
  std::string_view kinds;
};

// The 70 rows, in the order they are tried.
const std::vector<long_option>& long_option_table();

// Returns the new argument vector (program name first). Messages about
// ambiguous, incomplete, missing or extraneous arguments are reported as
// errors; they do not change the exit status.
std::vector<std::string> expand_long_options(const std::vector<std::string>& argv);

}  // namespace vyr
