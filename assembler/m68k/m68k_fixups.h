// The 680x0's part of fixup folding and object output: the address a
// pc-relative field is counted from, the field patcher that stores a folded
// value and checks its range, the COFF size of a variable part, and the
// relocation type of a fixup.
#pragma once

#include <cstdint>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"

struct writer_target;

// frag address + where - pcrel_adjust (64 stands for -1, set for byte
// branches, whose base is the end of the opcode word).
std::int32_t m68k_pcrel_from(const fixup* f);

// Stores value big-endian in the fixup's field; a fixup left with only a
// subtract symbol becomes one against that symbol with tcbit set; then
// "value out of range" and "invalid byte branch offset" checks.
void m68k_apply_fix(fixup* f, std::int32_t value);

// Size of a machine-dependent frag's variable part by the size part of its
// state: 1, 2 or 4; an undecided state is an internal abort.
std::int32_t tc_coff_sizemachdep(const frag* f);

// 69 for a 4-byte field with tcbit; 18/19/20 pc-relative and 15/16/17
// absolute, for 1, 2 and other sizes.
std::uint16_t m68k_reloc_type(const fixup* f);

// The four operations above as the object writer's target interface.
writer_target m68k_writer_target();
