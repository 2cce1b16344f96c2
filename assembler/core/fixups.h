// Fixups (pending patches of fields whose value is not yet known) and the
// relaxation of a segment's frag chain: addresses of every frag and the
// final size of every variable part.
#pragma once

#include <cstdint>
#include <cstdio>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/messages.h"
#include "assembler/core/symbols.h"

struct fixup {
  // The fields are ordered so the record packs into 64 bytes without holes:
  // a large source has one for most of its instructions.
  signed char pcrel_adjust = 0;  // target correction of the pc-relative base
  unsigned char fx_size = 0;     // bytes of the field: 1, 2 or 4
  unsigned pcrel : 1 = 0;
  unsigned im_disp : 2 = 0;
  unsigned tcbit : 1 = 0;  // 4-byte field: negated relocation
  unsigned done : 1 = 0;   // set by the object writer when no relocation is needed
  std::int32_t where = 0;  // offset of the field in the frag's bytes
  ::frag* frag = nullptr;
  symbol* add_symbol = nullptr;
  symbol* sub_symbol = nullptr;
  fixup* next = nullptr;  // next fixup of the same segment
  const char* file = nullptr;  // source position at creation
  std::int32_t offset = 0;
  std::int32_t addnumber = 0;  // scratch of the target's field patcher
  unsigned line = 0;
};
static_assert(sizeof(void*) != 8 || sizeof(fixup) == 64, "fixup records pack into 64 bytes");

// The fixups of one section in creation order.
struct fixup_chain {
  fixup* root = nullptr;
  fixup* tail = nullptr;
};
// Chain of a section (1-10).
fixup_chain& segment_fixups(unsigned seg);
// The chain of current_fixup_segment, which new fixups join.
fixup_chain& current_fixup_chain();

// Where new fixups come from, for their messages; the input layer's
// provider is installed here as well as in the reporters.
void fixup_set_position_provider(position_provider provider);

// reloc_type is accepted for callers that pass one and ignored.
fixup* fix_new_internal(frag* f, std::int32_t where, int size, symbol* add, symbol* sub,
                        std::int32_t offset, bool pcrel, int reloc_type = 0);
fixup* fix_new_symbol(frag* f, std::int32_t where, int size, symbol* add, std::int32_t offset,
                      bool pcrel, int reloc_type = 0);
// The expression decides symbols and offset; an `add` expression is first
// turned into an expression symbol (and e becomes a plain symbol reference).
fixup* fix_new_expression(frag* f, std::int32_t where, int size, expression& e, bool pcrel,
                          int reloc_type = 0);

// A count outside 1-4 for number_to_chars_bigendian.
[[noreturn]] void number_to_chars_bad_count();
// Stores the low `count` (1-4) bytes of value, most significant first.
// (Inline: every instruction word goes through it.)
inline void number_to_chars_bigendian(char* buffer, std::uint32_t value, int count) {
  if (count < 1 || count > 4) number_to_chars_bad_count();
  for (int i = count - 1; i >= 0; --i) {
    buffer[i] = static_cast<char>(value & 0xff);
    value >>= 8;
  }
}

// Bytes from address up to the next multiple of 2^power.
std::int32_t relax_padding(std::uint32_t address, int power);
// The padding an alignment frag makes when its fixed part ends at address:
// relax_padding, or 0 where that exceeds the frag's maximum.
std::int32_t alignment_padding(const frag* f, std::uint32_t address);
// Largest alignment power requested for each segment (absolute never changes).
void note_segment_alignment(unsigned seg, unsigned power);
unsigned segment_alignment(unsigned seg);

// One relaxation state of the target's table.
struct relax_entry {
  std::int32_t forward_reach;
  std::int32_t backward_reach;
  std::uint8_t length;      // bytes of the variable part in this form
  std::uint8_t next_state;  // 0: none
};
// What relaxation needs from the target: its table (indexed by state) and
// the first size estimate of a machine-dependent frag (bytes beyond the old
// fixed size; may change the state, grow the fixed part, create fixups and
// settle the frag).
struct relax_target {
  const relax_entry* table = nullptr;
  unsigned table_size = 0;
  std::int32_t (*estimate_size_before_relax)(frag* f, segment seg) = nullptr;
};
void relax_set_target(const relax_target& target);

// Gives every frag of the chain starting at first (all subsections of seg
// joined) its address and settles every machine-dependent state.
void relax_segment(frag* first, segment seg);
// After a pass that changed sizes, the pass that would change nothing is
// left out when the distances measured before later growth in that pass
// still fit (the default); switched off, it is always made. The results are
// the same (the tests compare both).
void relax_use_forward_checks(bool on);
// Passes the last relax_segment made after its first one, the last of them
// changing nothing (for statistics and tests; a pass left out counts).
unsigned relax_last_pass_count();

// Debugging dump on standard error.
void dump_fixup(const fixup* f);
