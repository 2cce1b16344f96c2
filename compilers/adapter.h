// The main flows of vorp and of the compilers proper: plan the Clang run
// from the arguments, run it, and (for the compilers) translate its
// assembly into ozm's dialect.
#pragma once

#include <string>
#include <vector>

#include "compilers/clang_args.h"

namespace compilers {

// argv[0] is the program's name as called.
int vorp_main(const std::vector<std::string>& argv);
int compiler_main(source_language language, const std::vector<std::string>& argv);

}  // namespace compilers
