// Choice of the library variant directory from the switches given, and the
// -print-multi-lib listing. The "multilib" spec is a sequence of entries
// "DIR COND COND...;" where a condition is a switch name or "!" and a name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/options.h"

namespace vyr {

// The directory of the first entry whose conditions all hold; empty when
// none holds or the entry's directory is ".". A malformed entry throws
// malformed_spec for the spec "multilib".
std::string pick_multilib(std::string_view multilib, const std::vector<switch_entry>& switches);

// The -print-multi-lib lines: "DIR;@name@name" for each variant.
std::string list_multilibs(std::string_view multilib);

}  // namespace vyr
