// Frags and subsections. All section contents accumulate in frags: a header
// directly followed by its bytes, a fixed part already known and optionally a
// variable part settled later by relaxation. Each (segment, subsection
// number) pair has its own frag chain and pool, so text subsection 1 may be
// emitted between pieces of text subsection 0 and still come out after it.
#pragma once

#include <cstdint>
#include <string_view>

#include "assembler/core/pool.h"
#include "assembler/core/segments.h"

struct listing_line;
struct symbol;

enum frag_kind : unsigned char {
  frag_dummy = 0,  // never valid when a frag is closed
  frag_fill = 1,   // var_size bytes repeated var_offset times (repeat 0: nothing variable)
  frag_align = 2,  // pad to a multiple of 2^var_offset with the one stored fill byte
  frag_align_code = 3,  // relaxed like frag_align
  frag_org = 4,         // pad up to var_symbol + var_offset with the stored fill byte
  frag_machine_dependent = 6,  // target relaxation; the state is subkind
  frag_space = 7,              // a gap of the value of var_symbol bytes
};

struct frag {
  std::uint32_t address = 0;  // set by relaxation
  frag* next = nullptr;
  std::int32_t fixed_size = 0;
  std::int32_t var_size = 0;
  symbol* var_symbol = nullptr;
  std::int32_t var_offset = 0;
  char* opcode_ptr = nullptr;  // the instruction owning the variable part
  listing_line* list_line = nullptr;
  frag_kind kind = frag_dummy;
  unsigned char subkind = 0;   // the target's relaxation state
  signed char pcrel_adjust = 0;
  unsigned char bsr = 0;
  unsigned char target_mark = 0;  // the target's note on its variable part
  std::uint32_t relax_sequence = 0;  // position in the chain, set by relax_segment
  // Alignment frags: the largest padding allowed (-1: any; more needed means
  // none at all), and whether the bytes a repeated pattern leaves at the
  // start of the gap are zeros (otherwise an uneven gap is an error).
  std::int32_t align_max = -1;
  bool align_lead_zero = false;

  // The bytes follow the header directly.
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
  const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

struct subsection {
  frag* first_frag = nullptr;
  frag* last_frag = nullptr;
  subsection* next = nullptr;  // next in subsection_list
  unsigned segment = 0;
  int number = 0;
  memory_pool pool;  // this subsection's frags and bytes
  frag* current_frag = nullptr;  // the frag being filled while not current
};

// Current position.
extern segment current_segment;
// The section whose fixup chain new fixups join: the section made current
// last (absolute and the other segments leave it).
extern segment current_fixup_segment;
extern int current_subsection_number;
extern subsection* current_subsection;
extern frag* current_frag;
// All subsection records, sorted by segment then number.
extern subsection* subsection_list;
// The zero-address frag: absolute, undefined and expression symbols point to
// it. bss_frag is a second fill frag for the object writer's bss handling.
extern frag zero_frag;
extern frag bss_frag;
// Stands for segment 0: while absolute is current nothing is stored and
// absolute_offset is the location counter.
extern subsection absolute_subsection;
extern std::int32_t absolute_offset;
// The MRI common symbol whose labels follow (set by the MRI "common"
// directive); cleared by every subsection switch and when bytes are appended.
extern symbol* mri_common_pending;

// Start-up: marks zero_frag and bss_frag as fill frags.
void frag_start();
// Start-up: creates subsection 0 of the sections 1-10 in order.
void subsections_begin();
// Subsection 0 record of a section (1-10), for the object writer.
subsection* section_first_subsection(unsigned seg);

// End of the statement pass: the open frag of every subsection is closed as
// a fill frag and followed by an empty fill frag, so every fixed size is
// final and every frag of the chains has a valid kind.
void subsections_close_last_frags();
// The frag chains of seg's subsections joined in subsection order; the
// first frag, or null when seg has no subsection.
frag* subsections_join(segment seg);

void subseg_set_rest(segment seg, int number);
// As subseg_set_rest, but nothing happens when (seg, number) is current.
void subsection_select(segment seg, int number);

// Section names belong to the object format. find: the segment of an
// existing section of that name (the leading "." included), or -1. create: a
// new section of that name; its segment.
struct section_name_hooks {
  int (*find)(const char* name) = nullptr;
  segment (*create)(const char* name) = nullptr;
};
void subseg_set_section_hooks(const section_name_hooks& hooks);
// Finds the segment named name (with or without a leading "."): the fixed
// segment names, then the object format's sections, else a new section;
// selects (segment, number) and returns the segment.
segment section_by_name(const char* name, int number);

// Offset of the next byte within the current frag (absolute: absolute_offset).
std::int32_t frag_offset_now();
// Makes sure n bytes can be appended to the current frag.
void frag_reserve(std::int32_t n);
// Appends n bytes to the fixed part; returns where to write them.
char* frag_append_checked(std::int32_t n);
// (Inline: every instruction and data statement appends. Bytes that fit
// the current frag of a section with no MRI common block pending go in
// directly; everything else takes the checked path.)
inline char* frag_append(std::int32_t n) {
  if (current_segment == seg_absolute || mri_common_pending || n < 0) return frag_append_checked(n);
  memory_pool& pool = current_subsection->pool;
  if (pool.room() < static_cast<std::size_t>(n)) return frag_append_checked(n);
  return pool.advance(static_cast<std::size_t>(n));
}
void frag_append_byte(char byte);
// Reserves max bytes, sets the variable part, closes the frag; returns the
// start of the reserved bytes.
char* frag_close_variable(frag_kind kind, std::int32_t max_size, std::int32_t var_size,
                          unsigned subkind, symbol* sym, std::int32_t offset, char* opcode);
// Closes the current frag (var_size: bytes of the variable part just
// appended) and opens a new one.
void frag_new(std::int32_t var_size);
// Turns f into a fill frag with nothing variable.
void frag_make_fill(frag* f);
void frag_align_to(int power, int fill);
void frag_align_with_pattern(int power, const char* pattern, std::int32_t length);
// Alignment to 2**power with a fill pattern of 1, 2 or 4 bytes (big-endian)
// repeated up to the aligned address, zeros before it where the gap is not a
// multiple of its length; with max_skip >= 0 nothing is padded where more
// than max_skip bytes would be needed.
void frag_align_limited(int power, std::uint32_t pattern, int length, std::int32_t max_skip);

// The listing's current line, recorded in every new frag. The listing
// installs the provider; without one frags record none.
using listing_line_provider = listing_line* (*)();
void frag_set_listing_line_provider(listing_line_provider provider);
