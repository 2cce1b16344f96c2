// A guard against a code-generation fault of LLVM 19's 680x0 back end:
// when a local (stack) array or structure is indexed with a register, the
// back end folds the stack slot into the address and drops the index, so
// a[i] reads and writes a[0]. The guard passes the address of every such
// stack object through an empty inline assembly statement, so that the
// back end sees an ordinary pointer in a register and indexes from it.
// It works on the textual LLVM IR between Clang's optimiser and its code
// generator.
#pragma once

#include <string>
#include <string_view>

namespace compilers {

std::string guard_frame_arrays(std::string_view ir);

}  // namespace compilers
