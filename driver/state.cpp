/*
 * Splits an input's name into the base, stem length and suffix that the spec escapes read.
 */
#include "driver/state.h"

namespace vyr {

void driver_state::set_current_input(size_t index, std::string_view name) {
  current.index = index;
  current.input = std::string(name);
  auto slash = name.rfind('/');
  current.base = std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
  auto dot = current.base.rfind('.');
  // A leading dot starts no suffix: ".profile" keeps base_length 8, while "a.b.c" gives 3 and "c".
  if (dot != std::string::npos && dot != 0) {
    current.base_length = dot;
    current.suffix = current.base.substr(dot + 1);
  } else {
    current.base_length = current.base.size();
    current.suffix.clear();
  }
}

}  // namespace vyr
