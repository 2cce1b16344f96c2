// Branch and displacement relaxation of the 680x0: the relaxation states
// and their reaches, the first size estimate of a variable part, and the
// conversion of a settled variable part into bytes and fixups.
#pragma once

#include <cstdint>
#include <span>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"

// A state is 4 * group + size.
enum : unsigned {
  relax_size_byte = 0,
  relax_size_word = 1,
  relax_size_long = 2,
  relax_size_undecided = 3,
};
enum : unsigned {
  relax_group_branch = 1,        // jbsr, jra; jcc on the 68020 and later
  relax_group_fbranch = 2,       // coprocessor branches
  relax_group_pcrel_abs = 3,     // an absolute operand turned pc-relative
  relax_group_branch_68000 = 4,  // jcc on the 68000/68010, or without a symbol
  relax_group_dbcc = 5,          // decrement-and-branch
  relax_group_pcrel_disp = 6,    // d(pc) beyond the 16-bit form
  relax_group_pcindex = 7,       // d(pc,xn) with a symbolic displacement
};
constexpr unsigned relax_state(unsigned group, unsigned size) { return group * 4 + size; }
inline constexpr unsigned relax_state_count = 32;

// frag::target_mark of a variable part assembled for the 68000 or 68010:
// relaxation follows the processor of the statement, which ".chip" may
// change between statements.
inline constexpr unsigned char relax_mark_early_processor = 1;

// The table as the relaxation loop uses it.
std::span<const relax_entry> m68k_relax_table();

// Start-up: installs the table, the size estimate and the conversion in the
// relaxation loop and the object writer.
void m68k_relax_begin();

// The first size estimate of a machine-dependent frag in segment `seg`:
// bytes beyond its old fixed size. May change the state, grow the fixed
// part, create fixups and settle the frag (it becomes a fill frag).
std::int32_t md_estimate_size_before_relax(frag* f, segment seg);

// Writes the settled variable part of a machine-dependent frag into its
// bytes and grows its fixed part; may patch the instruction and create
// fixups.
void md_convert_frag(frag* f, segment seg);
