// Repairs of three condition-code faults of LLVM 19's 680x0 back end, on
// the translated text (ozm's dialect, one statement a line, as the dialect
// translator writes it):
//
// 1. s<cc> sets its byte to 0xff for true, but the back end takes the byte
//    for 0 or 1: each s<cc> is followed by "and.b #1" on the same byte.
// 2. After cmp or tst, which leave X alone, the back end turns the carry
//    into 0 or -1 with "subx.l %dN,%dN", which reads X: that becomes
//    "scs %dN; ext.w %dN; ext.l %dN", which reads C.
// 3. The back end places register copies, constant loads, spills and
//    reloads (move, moveq) between the instruction that sets the codes and
//    the branch or s<cc> that reads them, as if move left them alone (it
//    sets N and Z and clears V and C). Long register copies and constant
//    loads become flag-neutral movem/pea sequences; otherwise the reader's
//    condition is recorded with s<cc> on the stack before the first move and
//    the reader tests that byte.
//
// Every sequence written is valid on every processor from the 68000 to the
// 68060 and CPU32 (the status register is never read).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace compilers {

// Lines between these two (as the translator writes them around inline
// assembly) are left alone and taken for instructions that set the codes;
// the marks themselves are removed.
inline constexpr std::string_view inline_assembly_start = "|APP";
inline constexpr std::string_view inline_assembly_end = "|NO_APP";

// A window of clobbered codes the repair cannot bridge safely; the
// compilation must stop rather than produce wrong code.
class condition_codes_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The repaired text. Throws condition_codes_error.
std::string repair_condition_codes(std::string_view text);

}  // namespace compilers
