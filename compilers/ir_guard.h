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

// A second fault: the back end reads a double in variable arguments at an
// 8-byte aligned address, while callers (and the 680x0 System V ABI) pass
// it in the next 4-byte argument slot, so va_arg(ap, double) skips 4 bytes
// and loses the value. Each "va_arg ptr %ap, double" becomes the explicit
// load from the current slot and an advance by 8.
std::string guard_double_arguments(std::string_view ir);

// A third: for the overflow-checking multiplies of 32-bit values
// (__builtin_mul_overflow) the back end writes muls.l/mulu.l, which the
// 68000 and 68010 lack. Each llvm.smul/umul.with.overflow.i32 becomes a
// 64-bit multiply of the extended operands (a helper call there) and a
// compare of the product with its low 32 bits extended again.
std::string lower_overflow_multiplies(std::string_view ir);

}  // namespace compilers
