#include "assembler/core/frags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/core/symbols.h"

namespace {

#define EXPECT_MESSAGE(output, text) \
  EXPECT_NE((output).find(text), std::string::npos) << "output: " << (output)

class frags_test : public testing::Test {
 protected:
  void SetUp() override {
    symbol_begin();
    frag_start();
    subsections_begin();
    subseg_set_rest(seg_text, 0);
    mri_common_pending = nullptr;
  }

  // Reserves the whole length in one request and fills it through the returned pointer. The length
  // comes from the string, so embedded NUL bytes are kept.
  static void emit(const std::string& bytes) {
    std::memcpy(frag_append(static_cast<std::int32_t>(bytes.size())), bytes.data(), bytes.size());
  }

  // The contents of a segment as the object writer sees them: subsections
  // joined in order, each frag's fixed part then its repeated part.
  static std::string contents(segment seg) {
    subsections_close_last_frags();
    std::string out;
    for (frag* f = subsections_join(seg); f; f = f->next) {
      out.append(f->bytes(), static_cast<std::size_t>(f->fixed_size));
      // var_offset is a repeat count only in a fill frag: var_size 2 and var_offset 3 add six
      // bytes. In an align frag it holds the power of two, so other kinds add just their fixed
      // part.
      for (std::int32_t i = 0; i < f->var_offset && f->kind == frag_fill; ++i)
        out.append(f->bytes() + f->fixed_size, static_cast<std::size_t>(f->var_size));
    }
    return out;
  }
};

TEST_F(frags_test, subsections_come_out_in_order) {
  subseg_set_rest(seg_text, 1);
  emit("B1");
  subseg_set_rest(seg_text, 0);
  emit("A");
  subseg_set_rest(seg_text, 1);
  emit("B2");
  subseg_set_rest(seg_data, 0);
  emit("D");
  subseg_set_rest(seg_text, 0);
  EXPECT_EQ(contents(seg_text), "AB1B2");
  EXPECT_EQ(contents(seg_data), "D");

  // The list is sorted by segment, then number.
  unsigned last_segment = 0;
  // Starting at -1 lets subsection 0 of segment value 0 pass; the strict comparison also rejects
  // two entries for the same pair.
  int last_number = -1;
  for (subsection* s = subsection_list; s; s = s->next) {
    EXPECT_TRUE(s->segment > last_segment || (s->segment == last_segment && s->number > last_number));
    last_segment = s->segment;
    last_number = s->number;
  }
  EXPECT_EQ(section_first_subsection(seg_text)->number, 0);
  EXPECT_EQ(section_first_subsection(seg_text)->next->number, 1);
}

TEST_F(frags_test, request_beyond_block_room_starts_a_new_frag) {
  std::string expected;
  // Fill the first block until little room is left.
  while (current_subsection->pool.room() > 300) {
    emit("xyz");
    expected += "xyz";
  }
  frag* before = current_frag;
  // The loop above leaves at most 300 bytes, so 400 can't fit and the request has to move to
  // another frag.
  std::string big(400, 'q');
  emit(big);
  expected += big;
  EXPECT_NE(current_frag, before);
  EXPECT_EQ(before->kind, frag_fill);
  // Frags closed on the way to a new block are empty fill frags.
  for (frag* f = before->next; f != current_frag; f = f->next) {
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, frag_fill);
    EXPECT_EQ(f->fixed_size, 0);
  }
  // Much more than a block.
  std::string huge(20000, 'h');
  emit(huge);
  expected += huge;
  // Single bytes up to and across a block end.
  for (int i = 0; i < 6000; ++i) {
    frag_append_byte(static_cast<char>('a' + i % 26));
    expected += static_cast<char>('a' + i % 26);
  }
  EXPECT_EQ(contents(seg_text), expected);
}

TEST_F(frags_test, absolute_segment_rules) {
  subseg_set_rest(seg_absolute, 0);
  EXPECT_EQ(current_frag, &zero_frag);
  absolute_offset = 5;
  EXPECT_EQ(frag_offset_now(), 5);
  // Alignment is given as a power of two: 2 means a multiple of 4, so 5 becomes 8; the 4 below
  // means 16, so 8 becomes 16.
  frag_align_to(2, 0);
  EXPECT_EQ(absolute_offset, 8);
  frag_align_with_pattern(4, "\x4e\x71", 2);
  EXPECT_EQ(absolute_offset, 16);

  testing::internal::CaptureStderr();
  // The request is reported, the target switches to text subsection 0, and the bytes land there.
  // The shared zero_frag must stay empty and unlinked, which the last two checks confirm.
  emit("ab");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_MESSAGE(out, "Error: attempt to allocate data in absolute section");
  EXPECT_EQ(current_segment, seg_text);
  EXPECT_EQ(current_subsection_number, 0);
  EXPECT_EQ(contents(seg_text), "ab");
  EXPECT_EQ(zero_frag.fixed_size, 0);
  EXPECT_EQ(zero_frag.next, nullptr);
}

TEST_F(frags_test, common_block_refuses_data) {
  symbol* common = symbol_make_detached("blk", seg_unknown, 0, &zero_frag);
  mri_common_pending = common;
  testing::internal::CaptureStderr();
  emit("x");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_MESSAGE(out, "Error: attempt to allocate data in common section");
  EXPECT_EQ(mri_common_pending, nullptr);
  mri_common_pending = common;
  subsection_select(seg_text, 0);  // already current: nothing happens
  EXPECT_EQ(mri_common_pending, common);
  // Unlike subsection_select(), this clears the pending block even when the target is already
  // current.
  subseg_set_rest(seg_text, 0);
  EXPECT_EQ(mri_common_pending, nullptr);
}

TEST_F(frags_test, variable_parts_and_alignment) {
  emit(std::string("\x60\x00", 2));
  char opcode_marker = 0;
  frag* branch = current_frag;
  // The 2, 7 and 12 end up in var_size, subkind and var_offset. Two bytes were emitted before, so
  // the variable part starts at bytes() + 2. Closing moves current_frag on, hence the pointer
  // saved beforehand.
  char* reserved = frag_close_variable(frag_machine_dependent, 4, 2, 7, nullptr, 12, &opcode_marker);
  EXPECT_EQ(reserved, branch->bytes() + 2);
  EXPECT_EQ(branch->fixed_size, 2);  // the reserved bytes are not part of it
  EXPECT_EQ(branch->var_size, 2);
  EXPECT_EQ(branch->kind, frag_machine_dependent);
  EXPECT_EQ(branch->subkind, 7);
  EXPECT_EQ(branch->var_offset, 12);
  EXPECT_EQ(branch->opcode_ptr, &opcode_marker);
  ASSERT_NE(current_frag, branch);
  EXPECT_EQ(branch->next, current_frag);

  // A label right after the variable part belongs to the new frag.
  symbol* after = define_label_here("after");
  EXPECT_EQ(after->frag, current_frag);
  EXPECT_EQ(after->value.number, 0);

  emit("z");
  frag* aligned = current_frag;
  // The frag holds just "z", so the fill byte sits at index 1, right behind the fixed part, and
  // var_offset keeps the power 3 for an 8-byte boundary.
  frag_align_to(3, 0x4e);
  EXPECT_EQ(aligned->kind, frag_align);
  EXPECT_EQ(aligned->fixed_size, 1);
  EXPECT_EQ(aligned->var_offset, 3);
  EXPECT_EQ(aligned->var_size, 1);
  EXPECT_EQ(aligned->bytes()[1], 0x4e);

  frag* patterned = current_frag;
  frag_align_with_pattern(2, "\x4e\x71", 2);
  EXPECT_EQ(patterned->kind, frag_align);
  EXPECT_EQ(patterned->fixed_size, 0);
  EXPECT_EQ(patterned->var_size, 2);
  EXPECT_EQ(std::string(patterned->bytes(), 2), "\x4e\x71");
}

TEST_F(frags_test, sections_by_name) {
  // Static because the hooks are lambdas without captures and couldn't reach an ordinary local.
  static int created = 0;
  section_name_hooks hooks;
  hooks.find = [](const char* name) -> int {
    if (std::strcmp(name, ".text") == 0) return seg_text;
    if (std::strcmp(name, ".data") == 0) return seg_data;
    return -1;
  };
  hooks.create = [](const char*) -> segment {
    ++created;
    return seg_e3;
  };
  subseg_set_section_hooks(hooks);
  EXPECT_EQ(section_by_name(".data", 2), seg_data);
  EXPECT_EQ(current_segment, seg_data);
  EXPECT_EQ(current_subsection_number, 2);
  EXPECT_EQ(section_by_name("text", 0), seg_text);  // without the dot
  // The find hook knows neither ".e5" nor "absolute", yet both resolve without the create hook, as
  // the unchanged counter shows.
  EXPECT_EQ(section_by_name(".e5", 0), seg_e5);
  EXPECT_EQ(section_by_name("absolute", 0), seg_absolute);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(section_by_name(".mine", 0), seg_e3);
  EXPECT_EQ(created, 1);
  subseg_set_section_hooks(section_name_hooks{});
}

// The inline frag_append takes bytes that fit straight from the pool and
// leaves everything else to the checked path: the same random program of
// appends (sizes from nothing to beyond a block, single bytes, the absolute
// segment, pending MRI common blocks, subsection switches) run through
// either gives the same frags, byte for byte and field by field, and the
// same messages.
struct frag_record {
  std::int32_t fixed_size;
  std::int32_t var_size;
  std::int32_t var_offset;
  frag_kind kind;
  std::string bytes;
  bool operator==(const frag_record&) const = default;
};

std::vector<frag_record> run_append_program(std::uint32_t seed, char* (*append)(std::int32_t),
                                            std::string& messages) {
  symbol_begin();
  frag_start();
  subsections_begin();
  subseg_set_rest(seg_text, 0);
  mri_common_pending = nullptr;
  symbol* common = symbol_make_detached("blk", seg_unknown, 0, &zero_frag);
  std::uint32_t state = seed;
  auto next = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;  // a linear congruential generator
    return (state >> 8) % bound;
  };
  testing::internal::CaptureStderr();
  for (int step = 0; step < 3000; ++step) {
    switch (next(20)) {
      case 0: subseg_set_rest(seg_absolute, 0); break;
      case 1: mri_common_pending = common; break;
      case 2: subseg_set_rest(next(2) ? seg_data : seg_text, static_cast<int>(next(3))); break;
      case 3: frag_append_byte(static_cast<char>(next(256))); break;
      default: {
        const std::uint32_t kind = next(10);
        const auto n = static_cast<std::int32_t>(kind == 0 ? next(12000) : kind < 3 ? 0 : next(40));
        char* p = append(n);
        for (std::int32_t i = 0; i < n; ++i) p[i] = static_cast<char>('a' + (step + i) % 26);
        break;
      }
    }
  }
  messages = testing::internal::GetCapturedStderr();
  // The heading comes with the first message of the process, whichever run
  // that is.
  const std::string heading = "Assembler messages:\n";
  if (messages.starts_with(heading)) messages.erase(0, heading.size());
  subsections_close_last_frags();
  std::vector<frag_record> frags;
  for (segment seg : {seg_text, seg_data})
    for (frag* f = subsections_join(seg); f; f = f->next)
      frags.push_back({f->fixed_size, f->var_size, f->var_offset, f->kind,
                       std::string(f->bytes(), static_cast<std::size_t>(f->fixed_size))});
  return frags;
}

TEST(frags_append_test, inline_path_equals_checked_path) {
  for (std::uint32_t seed : {1u, 2u, 77u, 1234567u}) {
    SCOPED_TRACE(seed);
    std::string inline_messages;
    std::string checked_messages;
    const auto by_inline = run_append_program(seed, [](std::int32_t n) { return frag_append(n); },
                                              inline_messages);
    const auto by_checked = run_append_program(seed, &frag_append_checked, checked_messages);
    ASSERT_EQ(by_inline.size(), by_checked.size());
    for (std::size_t i = 0; i < by_inline.size(); ++i)
      EXPECT_EQ(by_inline[i], by_checked[i]) << "frag " << i;
    EXPECT_EQ(inline_messages, checked_messages);
    // The program did reach the refusals it was meant to.
    EXPECT_MESSAGE(inline_messages, "attempt to allocate data in absolute section");
    EXPECT_MESSAGE(inline_messages, "attempt to allocate data in common section");
  }
}

}  // namespace
