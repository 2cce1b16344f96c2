#include "assembler/core/frags.h"

#include <climits>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "assembler/core/messages.h"
#include "assembler/core/settings.h"

segment current_segment = seg_absolute;
segment current_fixup_segment = seg_text;
int current_subsection_number = 0;
subsection* current_subsection = nullptr;
frag* current_frag = nullptr;
subsection* subsection_list = nullptr;
frag zero_frag;
frag bss_frag;
subsection absolute_subsection;
std::int32_t absolute_offset = 0;
symbol* mri_common_pending = nullptr;

namespace {

// Subsection records; a deque keeps their addresses stable.
std::deque<subsection> subsection_records;
// Indexed by segment number and filled once by subsections_begin.
subsection* section_subsection_zero[seg_e9 + 1] = {};
// Current before the first selection.
frag dummy_frag;
listing_line_provider listing_provider = nullptr;
section_name_hooks section_hooks;

// A zeroed frag header in pool, with the pool's open object (the frag's
// bytes) starting right after it.
frag* frag_alloc(memory_pool& pool) {
  // Ends the bytes of the previous frag, so that the header becomes a separate object. It is
  // allocated unaligned because bytes() expects the data at exactly this + 1, with no padding.
  pool.finish();
  void* mem = pool.allocate_unaligned(sizeof(frag));
  return std::construct_at(static_cast<frag*>(mem));
}

// Closes the current frag as a fill frag and opens the next one.
void close_as_fill() {
  frag_make_fill(current_frag);
  frag_new(0);
}

}  // namespace

void frag_start() {
  zero_frag.kind = frag_fill;
  bss_frag.kind = frag_fill;
}

void frag_set_listing_line_provider(listing_line_provider provider) { listing_provider = provider; }

subsection* section_first_subsection(unsigned seg) {
  return segment_is_section(seg) ? section_subsection_zero[seg] : nullptr;
}

void subsections_begin() {
  subsection_records.clear();
  subsection_list = nullptr;
  // The old records are gone by now, so the pointer must be null before the loop: the first
  // subseg_set_rest would otherwise save current_frag through it.
  current_subsection = nullptr;
  current_frag = &dummy_frag;
  current_segment = seg_absolute;
  current_subsection_number = INT_MIN;  // no real subsection has it: the first selection creates
  for (unsigned s = seg_e0; s <= seg_e9; ++s) {
    subseg_set_rest(static_cast<segment>(s), 0);
    // subseg_set_rest has just made the new record current. When the loop ends, subsection 0 of
    // seg_e9 is still selected.
    section_subsection_zero[s] = current_subsection;
  }
  absolute_subsection.first_frag = &zero_frag;
  absolute_subsection.last_frag = &zero_frag;
  absolute_subsection.current_frag = &zero_frag;
  absolute_subsection.segment = seg_absolute;
  absolute_subsection.number = 0;
}

void subseg_set_rest(segment seg, int number) {
  mri_common_pending = nullptr;
  if (current_subsection) current_subsection->current_frag = current_frag;
  auto check_chain = [](int line) {
    if (current_subsection && current_segment != seg_unknown && current_segment != seg_absolute &&
        current_subsection->last_frag != current_frag)
      internal_assert_failure("subsegs", line, "subseg_set_rest");
  };
  check_chain(223);
  current_segment = seg;
  current_subsection_number = number;
  if (segment_is_section(seg)) current_fixup_segment = seg;
  if (seg == seg_absolute) {
    current_subsection = &absolute_subsection;
    current_frag = &zero_frag;
    return;
  }
  check_chain(236);

  // The list is sorted by (segment, number); find the record or the place
  // for a new one.
  subsection** link = &subsection_list;
  while (*link && ((*link)->segment < seg || ((*link)->segment == seg && (*link)->number < number)))
    link = &(*link)->next;
  subsection* sub = *link;
  if (!sub || sub->segment != seg || sub->number != number) {
    sub = &subsection_records.emplace_back();
    sub->segment = seg;
    sub->number = number;
    sub->pool.begin(pool_block_size, memory_pool::default_alignment);
    frag* first = frag_alloc(sub->pool);
    first->kind = frag_fill;
    sub->first_frag = sub->last_frag = sub->current_frag = first;
    sub->next = *link;
    *link = sub;
  }
  current_subsection = sub;
  current_frag = sub->current_frag;
  if (sub->last_frag != current_frag) internal_assert_failure("subsegs", 309, "subseg_set_rest");
}

void subsections_close_last_frags() {
  const segment saved_segment = current_segment;
  const int saved_number = current_subsection_number;
  for (subsection* sub = subsection_list; sub; sub = sub->next) {
    // Selecting a listed pair finds its existing record, so the list does not change during the
    // walk.
    subseg_set_rest(static_cast<segment>(sub->segment), sub->number);
    close_as_fill();
    frag_make_fill(current_frag);  // the empty frag that ends the chain
  }
  subseg_set_rest(saved_segment, saved_number);
}

frag* subsections_join(segment seg) {
  frag* first = nullptr;
  frag* last = nullptr;
  for (subsection* sub = subsection_list; sub; sub = sub->next) {
    if (sub->segment != seg) continue;
    if (last)
      last->next = sub->first_frag;
    else
      first = sub->first_frag;
    // Joining overwrites the next pointer of each last frag but the final one. A frag_new in an
    // earlier subsection afterwards would overwrite that link and cut off the later chains, so the
    // chains must be closed first.
    last = sub->last_frag;
  }
  return first;
}

void subsection_select(segment seg, int number) {
  // Returning early also leaves mri_common_pending set, which subseg_set_rest would clear.
  if (current_subsection && seg == current_segment && number == current_subsection_number) return;
  subseg_set_rest(seg, number);
}

void subseg_set_section_hooks(const section_name_hooks& hooks) { section_hooks = hooks; }

segment section_by_name(const char* name, int number) {
  // Fixed names are compared without one leading ".", so ".text" and "text" are treated alike. The
  // object format is asked for the exact spelling first, and a new section gets the name as
  // written.
  const char* bare = name[0] == '.' ? name + 1 : name;
  for (unsigned s = 0; s < seg_register; ++s) {
    if (std::strcmp(bare, segment_name(s)) == 0) {
      subseg_set_rest(static_cast<segment>(s), number);
      return static_cast<segment>(s);
    }
  }
  if (!section_hooks.find || !section_hooks.create)
    internal_abort("subsegs", __LINE__, "section_by_name");
  int found = section_hooks.find(name);
  if (found < 0) {
    // The other spelling: with the leading "." added or removed.
    std::string other = name[0] == '.' ? std::string(bare) : "." + std::string(name);
    found = section_hooks.find(other.c_str());
  }
  segment seg = found >= 0 ? static_cast<segment>(found) : section_hooks.create(name);
  subseg_set_rest(seg, number);
  return seg;
}

std::int32_t frag_offset_now() {
  if (current_segment == seg_absolute) return absolute_offset;
  // Works because the bytes of the open frag run without a gap from its header to the pool's free
  // position.
  return static_cast<std::int32_t>(current_subsection->pool.next_free() - current_frag->bytes());
}

void frag_new(std::int32_t var_size) {
  // Nothing is stored while the absolute segment is current; its only frag
  // is the shared zero-address frag.
  if (current_segment == seg_absolute) return;
  if (current_subsection->last_frag != current_frag) internal_assert_failure("frags", 117, "frag_new");
  current_frag->fixed_size = frag_offset_now() - var_size;
  if (current_frag->kind == frag_dummy) internal_assert_failure("frags", 122, "frag_new");
  if (!current_subsection->last_frag) internal_assert_failure("frags", 130, "frag_new");
  if (current_subsection->last_frag != current_frag) internal_assert_failure("frags", 131, "frag_new");
  // frag_alloc closes the frag's bytes as the pool's open object.
  frag* f = frag_alloc(current_subsection->pool);
  current_frag->next = f;
  current_subsection->last_frag = f;
  current_frag = f;
  f->list_line = listing_provider ? listing_provider() : nullptr;
  if (f->next) internal_assert_failure("frags", 148, "frag_new");
}

void frag_make_fill(frag* f) {
  f->kind = frag_fill;
  f->var_offset = 0;
  f->var_size = 0;
}

void frag_reserve(std::int32_t n) {
  if (current_segment == seg_absolute) return;
  if (n < 0) report_fatal("Can't extend frag %d. chars", n);
  const auto need = static_cast<std::size_t>(n);
  memory_pool& pool = current_subsection->pool;
  if (pool.room() >= need) return;
  // A frag's bytes cannot continue in another block, so lack of room means starting a new frag,
  // even if the closed one is left empty.
  close_as_fill();
  // Each closing uses up room for a header; once the header no longer fits,
  // the next one is taken from a new block of twice the request.
  std::size_t saved_block_size = pool.block_size();
  pool.set_block_size(2 * need + sizeof(frag));
  std::size_t previous_room = SIZE_MAX;
  // Room shrinks by a header per round while the old block lasts. It grows once a new block is
  // taken, which ends the loop; the test against previous_room also stops it when closing makes no
  // progress.
  while (pool.room() < need && pool.room() < previous_room) {
    previous_room = pool.room();
    close_as_fill();
  }
  // Later blocks go back to the usual size; only this request needed a larger one.
  pool.set_block_size(saved_block_size);
  if (pool.room() < need) report_fatal("Can't extend frag %d. chars", n);
}

namespace {

// Appending bytes is refused in the absolute segment (the bytes go to text
// subsection 0 instead) and ends a pending MRI common block.
void check_data_allowed() {
  if (current_segment == seg_absolute) {
    report_error("attempt to allocate data in absolute section");
    // The switch also clears mri_common_pending, so the second error is not reported on top of
    // this one.
    subseg_set_rest(seg_text, 0);
  }
  if (mri_common_pending) {
    report_error("attempt to allocate data in common section");
    mri_common_pending = nullptr;
  }
}

}  // namespace

char* frag_append_checked(std::int32_t n) {
  check_data_allowed();
  frag_reserve(n);
  return current_subsection->pool.advance(static_cast<std::size_t>(n));
}

void frag_append_byte(char byte) {
  check_data_allowed();
  // With fewer than 2 bytes left a frag header does not fit either, so the new frag starts in a
  // new block and no loop is needed.
  if (current_subsection->pool.room() < 2) close_as_fill();
  *current_subsection->pool.advance(1) = byte;
}

char* frag_close_variable(frag_kind kind, std::int32_t max_size, std::int32_t var_size,
                          unsigned subkind, symbol* sym, std::int32_t offset, char* opcode) {
  // A variable part needs a real frag; the absolute segment has none.
  if (current_segment == seg_absolute) {
    report_error("attempt to allocate data in absolute section");
    subseg_set_rest(seg_text, 0);
  }
  frag_reserve(max_size);
  char* start = current_subsection->pool.advance(static_cast<std::size_t>(max_size));
  // Read only after frag_reserve, which may have closed the earlier frag and opened another.
  frag* f = current_frag;
  f->var_size = var_size;
  f->kind = kind;
  f->subkind = static_cast<unsigned char>(subkind);
  f->var_symbol = sym;
  f->var_offset = offset;
  f->opcode_ptr = opcode;
  f->pcrel_adjust = 0;
  f->bsr = 0;
  // The whole reservation is kept out of fixed_size, even where var_size is smaller. The frag is
  // closed but its bytes stay in place, so callers can still fill them through the returned
  // pointer.
  frag_new(max_size);
  return start;
}

namespace {

// In the absolute segment alignment only rounds up the location counter.
bool align_absolute_offset(int power) {
  if (current_segment != seg_absolute) return false;
  if (power <= 0) return true;
  // A shift by 32 would be undefined for a 32-bit value, so larger powers count as 31.
  if (power > 31) power = 31;
  // Power 3 gives mask 7, and offset 13 becomes (13 + 7) & ~7 = 16; an offset of 16 stays 16.
  const std::uint32_t mask = (std::uint32_t{1} << power) - 1;
  absolute_offset =
      static_cast<std::int32_t>((static_cast<std::uint32_t>(absolute_offset) + mask) & ~mask);
  return true;
}

}  // namespace

void frag_align_to(int power, int fill) {
  if (align_absolute_offset(power)) return;
  // The power travels in var_offset and one fill byte is stored; the amount of padding is not
  // known yet.
  char* p = frag_close_variable(frag_align, 1, 1, 0, nullptr, power, nullptr);
  *p = static_cast<char>(fill);
}

void frag_align_limited(int power, std::uint32_t pattern, int length, std::int32_t max_skip) {
  if (align_absolute_offset(power)) return;
  // Room for the pattern and for the zeros that may come to precede it.
  frag_reserve(2 * length);
  frag* f = current_frag;
  char* p = frag_close_variable(frag_align, 2 * length, length, 0, nullptr, power, nullptr);
  for (int i = 0; i < length; ++i) p[i] = static_cast<char>(pattern >> (8 * (length - 1 - i)));
  f->align_max = max_skip;
  f->align_lead_zero = true;
}

void frag_align_with_pattern(int power, const char* pattern, std::int32_t length) {
  if (align_absolute_offset(power)) return;
  // Stores the whole pattern, with its length as var_size, where frag_align_to stores a single
  // byte.
  char* p = frag_close_variable(frag_align, length, length, 0, nullptr, power, nullptr);
  std::memcpy(p, pattern, static_cast<std::size_t>(length));
}
