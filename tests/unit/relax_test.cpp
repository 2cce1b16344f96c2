#include "assembler/core/fixups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assembler/core/frags.h"
#include "assembler/core/symbols.h"

namespace {

#define EXPECT_MESSAGE(output, text) \
  EXPECT_NE((output).find(text), std::string::npos) << "output: " << (output)

// A toy branch table: 4 byte, 5 word, 6 long (reaches and lengths of a
// 680x0 branch), and 8 a form that can only grow once (to 9).
constexpr relax_entry toy_table[] = {
    {1, 1, 0, 0},           {1, 1, 0, 0},          {1, 1, 0, 0}, {1, 1, 0, 0},
    {127, -128, 0, 5},      {32767, -32768, 2, 6}, {0, 0, 4, 0}, {1, 1, 0, 0},
    {10, -10, 0, 9},        {0, 0, 4, 0},
};

int estimates = 0;

// The first estimate keeps the state and reports its length.
std::int32_t toy_estimate(frag* f, segment) {
  ++estimates;
  return toy_table[f->subkind].length;
}

class relax_test : public testing::Test {
 protected:
  void SetUp() override {
    symbol_begin();
    frag_start();
    subsections_begin();
    subseg_set_rest(seg_text, 0);
    relax_set_target({toy_table, sizeof toy_table / sizeof toy_table[0], toy_estimate});
    estimates = 0;
  }

  static void emit(std::size_t n, char byte = 0) { std::memset(frag_append(static_cast<std::int32_t>(n)), byte, n); }

  // A two-byte branch opcode and its variable part aimed at target.
  static frag* branch(symbol* target, unsigned state = 4) {
    char* opcode = frag_append(2);
    opcode[0] = 0x60;
    opcode[1] = 0;
    frag* f = current_frag;
    frag_close_variable(frag_machine_dependent, 4, 0, state, target, 0, opcode);
    return f;
  }

  static std::uint32_t address_of(symbol* label) {
    return label->frag->address + static_cast<std::uint32_t>(label->value.number);
  }

  static std::string relax_text() {
    subsections_close_last_frags();
    testing::internal::CaptureStderr();
    relax_segment(subsections_join(seg_text), seg_text);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(relax_test, branch_forms_by_distance) {
  const struct {
    // Bytes between the branch's variable part and its target; the distance
    // counts from the end of the fixed part, so it includes the variable part.
    std::size_t gap;
    unsigned state;   // final state
  } cases[] = {{1, 4}, {127, 4}, {128, 5}, {32765, 5}, {32766, 6}, {40000, 6}};
  for (const auto& c : cases) {
    SetUp();
    symbol* target = symbol_lookup_or_create("target");
    frag* b = branch(target);
    emit(c.gap);
    define_label_here("target");
    EXPECT_EQ(relax_text(), "");
    EXPECT_EQ(b->subkind, c.state) << c.gap;
    // The target is at the branch end plus the variable part plus the gap.
    EXPECT_EQ(address_of(target), 2 + toy_table[c.state].length + c.gap) << c.gap;
  }
  EXPECT_EQ(estimates, 1);
}

TEST_F(relax_test, backward_branches) {
  const struct {
    std::size_t gap;
    unsigned state;
  } cases[] = {{126, 4}, {127, 5}, {32766, 5}, {32767, 6}};
  for (const auto& c : cases) {
    SetUp();
    symbol* target = define_label_here("back");
    emit(c.gap);
    frag* b = branch(target);  // distance -(gap + 2)
    EXPECT_EQ(relax_text(), "");
    EXPECT_EQ(b->subkind, c.state) << c.gap;
  }
}

TEST_F(relax_test, zero_distance_in_byte_state_takes_the_next_form) {
  symbol* next = symbol_lookup_or_create("next");
  frag* b = branch(next);
  define_label_here("next");
  emit(2);
  relax_text();
  EXPECT_EQ(b->subkind, 5);
  EXPECT_EQ(address_of(next), 4u);

  // Only state 4 has that rule: the other byte-like state stays.
  SetUp();
  next = symbol_lookup_or_create("next");
  b = branch(next, 8);
  define_label_here("next");
  relax_text();
  EXPECT_EQ(b->subkind, 8);
}

TEST_F(relax_test, forward_branch_over_a_growing_frag_settles_in_the_same_pass) {
  // grow: a branch 200 bytes ahead (grows in the first pass). over: a
  // branch behind it whose target lies past everything, at exactly 127 from
  // its end before the growth, so it needs the word form afterwards... but
  // it moves by the same growth, so the distance is unchanged.
  symbol* far = symbol_lookup_or_create("far");
  symbol* near = symbol_lookup_or_create("near");
  frag* grow = branch(far);
  frag* over = branch(near);
  emit(127);
  define_label_here("near");
  emit(100);
  define_label_here("far");
  EXPECT_EQ(relax_text(), "");
  EXPECT_EQ(grow->subkind, 5);
  EXPECT_EQ(over->subkind, 4);

  // A branch before the growing one, over it, sees the grown distance in
  // the same pass: one pass that changes, one that confirms.
  SetUp();
  symbol* target = symbol_lookup_or_create("t");
  far = symbol_lookup_or_create("far");
  frag* outer = branch(target);  // over the growing branch to t
  emit(10);
  grow = branch(far);
  emit(114);  // outer's distance: 10 + 2 + 114 = 126, 128 once grow has grown
  define_label_here("t");
  emit(200);
  define_label_here("far");
  relax_text();
  EXPECT_EQ(grow->subkind, 5);
  EXPECT_EQ(outer->subkind, 5);
  EXPECT_EQ(address_of(target), 2u + 2 + 10 + 2 + 2 + 114);
  // Pass 1: grow grows; outer (earlier) still fits. Pass 2: outer grows.
  // Pass 3 confirms.
  EXPECT_EQ(relax_last_pass_count(), 3u);

  // The target past a frag that grows earlier in the same pass: the stretch
  // is added to the target, so both grow in pass 1.
  SetUp();
  far = symbol_lookup_or_create("far");
  target = symbol_lookup_or_create("t2");
  grow = branch(far);
  frag* after = branch(target);
  emit(128);
  define_label_here("t2");
  emit(300);
  define_label_here("far");
  relax_text();
  EXPECT_EQ(grow->subkind, 5);
  EXPECT_EQ(after->subkind, 5);
  EXPECT_EQ(relax_last_pass_count(), 2u);
}

TEST_F(relax_test, alignment_padding) {
  emit(5);
  frag* align = current_frag;
  frag_align_with_pattern(3, "\x4e\x71", 2);
  symbol* after = define_label_here("after");
  std::string out = relax_text();
  EXPECT_MESSAGE(out, "Error: alignment padding (3 bytes) not a multiple of 2");
  EXPECT_EQ(align->next->address, 7u);
  EXPECT_EQ(address_of(after), 7u);

  // A growing branch before an alignment frag moves what follows by the
  // padding change only.
  SetUp();
  symbol* far = symbol_lookup_or_create("far");
  branch(far);  // 2 bytes, then 0 or 2 more
  emit(2);
  frag_align_to(3, 0);  // to 8
  symbol* aligned = define_label_here("aligned");
  emit(200);
  define_label_here("far");
  EXPECT_EQ(relax_text(), "");
  EXPECT_EQ(address_of(aligned), 8u);
  EXPECT_EQ(relax_padding(5, 3), 3);
  EXPECT_EQ(relax_padding(8, 3), 0);
  EXPECT_EQ(relax_padding(9, 0), 0);
  EXPECT_EQ(relax_padding(1, 32), -1);  // 2^32 - 1, as 32 bits
}

TEST_F(relax_test, org_frags) {
  emit(10);
  char* fill = frag_close_variable(frag_org, 1, 1, 0, nullptr, 0x20, nullptr);
  *fill = 0x55;
  symbol* after = define_label_here("after");
  EXPECT_EQ(relax_text(), "");
  EXPECT_EQ(address_of(after), 0x20u);

  SetUp();
  emit(10);
  frag_close_variable(frag_org, 1, 1, 0, nullptr, 4, nullptr);
  after = define_label_here("after");
  std::string out = relax_text();
  EXPECT_MESSAGE(out, "Error: attempt to .org backwards ignored");
  EXPECT_EQ(address_of(after), 10u);  // not moved backwards

  // A branch before the .org grows by 2 in the same pass and pushes the
  // .org frag (fixed part empty) from 2 to 4, past its target 3: that is a
  // backward .org as well, and what follows stays after the frag's end
  // instead of landing at 3 inside the grown branch.
  for (std::int32_t org_target : {3, 8}) {
    SetUp();
    symbol* far = symbol_lookup_or_create("far");
    frag* grow = branch(far);
    frag* org = current_frag;
    frag_close_variable(frag_org, 1, 1, 0, nullptr, org_target, nullptr);
    after = define_label_here("after");
    emit(300);
    define_label_here("far");
    out = relax_text();
    EXPECT_EQ(grow->subkind, 5);
    EXPECT_EQ(org->address, 4u);
    if (org_target == 3) {
      EXPECT_MESSAGE(out, "Error: attempt to .org backwards ignored");
      EXPECT_EQ(address_of(after), 4u);
    } else {
      EXPECT_EQ(out, "");
      EXPECT_EQ(address_of(after), 8u);
    }
  }
}

TEST_F(relax_test, space_known_only_during_relaxation) {
  symbol* count = symbol_lookup_or_create("count");
  emit(3);
  frag* space = current_frag;
  frag_close_variable(frag_space, 1, 1, 0, count, 0, nullptr);
  symbol* after = define_label_here("after");
  // Defined after the .space statement.
  symbol_set_value(count, 10);
  symbol_set_segment(count, seg_absolute);
  EXPECT_EQ(relax_text(), "");
  EXPECT_EQ(space->var_offset, 10);
  EXPECT_EQ(space->var_symbol, nullptr);
  EXPECT_EQ(address_of(after), 13u);

  SetUp();
  symbol* negative = symbol_define_absolute("negative", -4);
  frag_close_variable(frag_space, 1, 1, 0, negative, 0, nullptr);
  after = define_label_here("after");
  std::string out = relax_text();
  EXPECT_MESSAGE(out, "Warning: .space or .fill with negative value, ignored");
  EXPECT_EQ(address_of(after), 0u);

  SetUp();
  symbol* label = define_label_here("label");  // a text address, not absolute
  emit(2);
  frag_close_variable(frag_space, 1, 1, 0, label, 0, nullptr);
  out = relax_text();
  EXPECT_MESSAGE(out, "Error: .space specifies non-absolute value");
}

// One statement of a generated chain.
struct chain_step {
  enum kind_t { bytes, label, branch, expression_branch, align, org } kind;
  // bytes: count; label, branch: label number; expression_branch: to the
  // label plus 2, through a symbol whose value is that expression; align:
  // power; org: target.
  int n = 0;
  unsigned state = 4;  // branch: the first state
  int offset = 0;      // branch: added to the target
};

// What relaxation left of every frag of the text chain, and its messages.
struct relaxed_chain {
  std::vector<std::uint32_t> addresses;
  std::vector<unsigned> states;
  std::vector<std::int32_t> fixed_sizes;
  std::string messages;
  unsigned passes = 0;
};

// Builds the chain of `steps` in text (labels past the last one are in data)
// and relaxes it, leaving out the confirming pass where it is known to
// change nothing or always making it.
relaxed_chain relax_steps(const std::vector<chain_step>& steps, int labels, bool forward_checks) {
  symbol_begin();
  frag_start();
  subsections_begin();
  relax_set_target({toy_table, sizeof toy_table / sizeof toy_table[0], toy_estimate});
  subseg_set_rest(seg_data, 0);
  std::memset(frag_append(3), 0, 3);
  define_label_here("in_data");
  subseg_set_rest(seg_text, 0);
  auto name = [](int n) { return "l" + std::to_string(n); };
  for (const chain_step& st : steps) {
    switch (st.kind) {
      case chain_step::bytes:
        std::memset(frag_append(st.n), 0, static_cast<std::size_t>(st.n));
        break;
      case chain_step::label: define_label_here(name(st.n)); break;
      case chain_step::branch: {
        symbol* target = symbol_lookup_or_create(st.n < labels ? name(st.n) : "in_data");
        char* opcode = frag_append(2);
        opcode[0] = 0x60;
        opcode[1] = 0;
        frag_close_variable(frag_machine_dependent, 4, 0, st.state, target, st.offset, opcode);
        break;
      }
      case chain_step::expression_branch: {
        symbol* sum = symbol_lookup_or_create("sum" + std::to_string(st.n));
        sum->value = expression{};
        sum->value.op = expr_kind::symbol;
        sum->value.add_symbol = symbol_lookup_or_create(name(st.n));
        sum->value.number = 2;
        char* opcode = frag_append(2);
        opcode[0] = 0x60;
        opcode[1] = 0;
        frag_close_variable(frag_machine_dependent, 4, 0, st.state, sum, 0, opcode);
        break;
      }
      case chain_step::align: frag_align_to(st.n, 0); break;
      case chain_step::org: frag_close_variable(frag_org, 1, 1, 0, nullptr, st.n, nullptr); break;
    }
  }
  subsections_close_last_frags();
  frag* first = subsections_join(seg_text);
  relax_use_forward_checks(forward_checks);
  testing::internal::CaptureStderr();
  relax_segment(first, seg_text);
  relaxed_chain out;
  out.messages = testing::internal::GetCapturedStderr();
  // The heading comes before the first message of the process only.
  const std::string heading = "Assembler messages:\n";
  if (out.messages.starts_with(heading)) out.messages.erase(0, heading.size());
  relax_use_forward_checks(true);
  out.passes = relax_last_pass_count();
  for (const frag* f = first; f; f = f->next) {
    out.addresses.push_back(f->address);
    out.states.push_back(f->subkind);
    out.fixed_sizes.push_back(f->fixed_size);
  }
  return out;
}

void expect_same_relaxation(const std::vector<chain_step>& steps, int labels,
                            const std::string& what) {
  const relaxed_chain checked = relax_steps(steps, labels, true);
  const relaxed_chain full = relax_steps(steps, labels, false);
  EXPECT_EQ(checked.addresses, full.addresses) << what;
  EXPECT_EQ(checked.states, full.states) << what;
  EXPECT_EQ(checked.fixed_sizes, full.fixed_sizes) << what;
  EXPECT_EQ(checked.messages, full.messages) << what;
  EXPECT_EQ(checked.passes, full.passes) << what;
}

TEST_F(relax_test, leaving_out_the_confirming_pass_changes_nothing) {
  using s = chain_step;
  // Hand-made chains: a forward branch that fits only until a branch
  // between it and its target grows later in the same pass (the next pass
  // must be made), one that still fits afterwards (it may be left out), a
  // branch that reaches its own next frag, a growth pushing a target across
  // an alignment, and .org frags (always the full passes).
  const struct {
    const char* what;
    std::vector<chain_step> steps;
  } cases[] = {
      {"outer branch pushed out of reach by a later growth",
       {{s::branch, 0}, {s::bytes, 10}, {s::branch, 1}, {s::bytes, 114},
        {s::label, 0}, {s::bytes, 200}, {s::label, 1}}},
      {"outer branch still in reach after a later growth",
       {{s::branch, 0}, {s::bytes, 10}, {s::branch, 1}, {s::bytes, 100},
        {s::label, 0}, {s::bytes, 200}, {s::label, 1}}},
      {"word reach crossed by a later growth",
       {{s::branch, 0}, {s::bytes, 32700}, {s::branch, 1}, {s::bytes, 60},
        {s::label, 0}, {s::bytes, 300}, {s::label, 1}}},
      {"zero distance",
       {{s::branch, 0}, {s::label, 0}, {s::branch, 1}, {s::bytes, 130}, {s::label, 1}}},
      {"alignment between",
       {{s::branch, 0}, {s::bytes, 3}, {s::branch, 1}, {s::align, 3},
        {s::bytes, 110}, {s::label, 0}, {s::bytes, 200}, {s::label, 1}}},
      {"org after a growth",
       {{s::branch, 0}, {s::bytes, 10}, {s::branch, 1}, {s::org, 40},
        {s::bytes, 100}, {s::label, 0}, {s::bytes, 200}, {s::label, 1}}},
      {"target in another section",
       {{s::branch, 9}, {s::branch, 0}, {s::bytes, 130}, {s::label, 0}}},
      // Reading the sum resolves it, which makes the label's value an
      // address: from then on the label's branches aim elsewhere.
      {"target through an expression",
       {{s::branch, 1}, {s::branch, 0}, {s::bytes, 60}, {s::expression_branch, 0},
        {s::bytes, 2}, {s::label, 0}, {s::bytes, 200}, {s::label, 1}}},
      {"growing once",
       {{s::branch, 0, 8}, {s::bytes, 9}, {s::branch, 1, 8}, {s::bytes, 20},
        {s::label, 0}, {s::label, 1}}},
  };
  for (const auto& c : cases) expect_same_relaxation(c.steps, 2, c.what);

  // Random chains: branches to labels before and after them (and past the
  // last label, into data), of both state groups, with offsets; gaps near
  // the byte reach and now and then one near the word reach; alignments,
  // and in some chains an .org.
  std::mt19937 random(16);
  for (int round = 0; round < 300; ++round) {
    const int labels = 4 + static_cast<int>(random() % 40);
    std::vector<chain_step> steps;
    int defined = 0;
    const bool with_org = round % 10 == 9;
    while (defined < labels) {
      switch (random() % 8) {
        case 0:
        case 1: steps.push_back({s::bytes, static_cast<int>(random() % 130)}); break;
        case 2:
          steps.push_back(
              {s::bytes, random() % 12 == 0 ? 32600 + static_cast<int>(random() % 200) : 2});
          break;
        case 3: steps.push_back({s::label, defined++}); break;
        case 4:
        case 5: {
          chain_step b{s::branch, static_cast<int>(random() % (labels + 1))};
          if (random() % 6 == 0) b.state = 8;
          if (random() % 5 == 0) b.offset = static_cast<int>(random() % 9) - 4;
          steps.push_back(b);
          break;
        }
        case 6:
          if (random() % 8 == 0)
            steps.push_back({s::expression_branch, static_cast<int>(random() % labels)});
          else
            steps.push_back({s::align, 1 + static_cast<int>(random() % 4)});
          break;
        case 7:
          if (with_org) steps.push_back({s::org, static_cast<int>(random() % 70000)});
          break;
      }
    }
    expect_same_relaxation(steps, labels, "random chain " + std::to_string(round));
    if (HasFailure()) break;
  }
}

TEST_F(relax_test, unknown_frag_kind_is_fatal) {
  emit(1);
  frag_close_variable(static_cast<frag_kind>(5), 0, 0, 0, nullptr, 0, nullptr);
  subsections_close_last_frags();
  EXPECT_EXIT(relax_segment(subsections_join(seg_text), seg_text), testing::ExitedWithCode(1),
              "Case value 5 unexpected at line [0-9]+ of file \"write\"");
}

source_position test_position() { return {"f.s", 12}; }

TEST_F(relax_test, fixups_from_expressions) {
  fixup_set_position_provider(test_position);
  symbol* a = define_label_here("a");
  symbol* b = symbol_lookup_or_create("b");
  frag* f = current_frag;
  fixup_chain& chain = segment_fixups(seg_text);
  fixup* before = chain.tail;

  expression e;
  e.op = expr_kind::constant;
  e.number = 42;
  fixup* c = fix_new_expression(f, 0, 4, e, false);
  EXPECT_EQ(c->add_symbol, nullptr);
  EXPECT_EQ(c->sub_symbol, nullptr);
  EXPECT_EQ(c->offset, 42);
  EXPECT_STREQ(c->file, "f.s");
  EXPECT_EQ(c->line, 12u);
  EXPECT_EQ(c->fx_size, 4);
  if (before)
    EXPECT_EQ(before->next, c);
  else
    EXPECT_EQ(chain.root, c);
  EXPECT_EQ(chain.tail, c);

  e = expression{};
  e.op = expr_kind::absent;
  e.number = 9;
  EXPECT_EQ(fix_new_expression(f, 0, 2, e, false)->offset, 0);

  e = expression{};
  e.op = expr_kind::add;
  e.add_symbol = a;
  e.op_symbol = b;
  e.number = 3;
  fixup* sum = fix_new_expression(f, 2, 4, e, true);
  ASSERT_NE(sum->add_symbol, nullptr);
  EXPECT_NE(sum->add_symbol, a);
  EXPECT_NE(sum->add_symbol, b);
  EXPECT_EQ(sum->add_symbol->value.op, expr_kind::add);
  EXPECT_EQ(sum->add_symbol->value.number, 3);
  EXPECT_EQ(sum->offset, 0);
  EXPECT_TRUE(sum->pcrel);
  EXPECT_EQ(e.op, expr_kind::symbol);
  EXPECT_EQ(e.add_symbol, sum->add_symbol);

  e = expression{};
  e.op = expr_kind::subtract;
  e.add_symbol = a;
  e.op_symbol = b;
  e.number = -1;
  fixup* d = fix_new_expression(f, 0, 2, e, false);
  EXPECT_EQ(d->add_symbol, a);
  EXPECT_EQ(d->sub_symbol, b);
  EXPECT_EQ(d->offset, -1);

  e.op = expr_kind::uminus;
  fixup* m = fix_new_expression(f, 0, 2, e, false);
  EXPECT_EQ(m->add_symbol, nullptr);
  EXPECT_EQ(m->sub_symbol, a);

  e.op = expr_kind::multiply;
  testing::internal::CaptureStderr();
  fixup* x = fix_new_expression(f, 0, 2, e, false);
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_MESSAGE(out, "Error: expression too complex for fixup");
  EXPECT_EQ(x->add_symbol, nullptr);
  EXPECT_EQ(x->offset, 0);

  e.op = expr_kind::symbol_rva;
  EXPECT_EXIT(fix_new_expression(f, 0, 4, e, false), testing::ExitedWithCode(1), "rva not supported");
  EXPECT_EXIT(fix_new_internal(f, 0, 300, nullptr, nullptr, 0, false), testing::ExitedWithCode(1),
              "field fx_size too small to hold 300(.|\n)*Internal error, aborting at write");
  fixup_set_position_provider(nullptr);
}

TEST_F(relax_test, fixup_chains_follow_the_segment) {
  subseg_set_rest(seg_data, 0);
  fixup* d = fix_new_symbol(current_frag, 0, 1, nullptr, 1, false);
  EXPECT_EQ(segment_fixups(seg_data).tail, d);
  subseg_set_rest(seg_absolute, 0);
  fixup* still_data = fix_new_symbol(current_frag, 0, 1, nullptr, 2, false);
  EXPECT_EQ(d->next, still_data);
  EXPECT_EQ(segment_fixups(seg_data).tail, still_data);
  subseg_set_rest(seg_bss, 0);
  fixup* bss = fix_new_symbol(current_frag, 0, 1, nullptr, 3, false);
  EXPECT_EQ(segment_fixups(seg_bss).tail, bss);
  EXPECT_EQ(segment_fixups(seg_data).tail, still_data);
}

TEST_F(relax_test, number_to_chars_and_alignment_records) {
  char buf[4] = {};
  number_to_chars_bigendian(buf, 0x12345678, 2);
  EXPECT_EQ(std::string(buf, 2), "\x56\x78");
  number_to_chars_bigendian(buf, 0x12345678, 4);
  EXPECT_EQ(std::string(buf, 4), "\x12\x34\x56\x78");
  number_to_chars_bigendian(buf, 0xfffffe, 3);
  EXPECT_EQ(std::string(buf, 3), "\xff\xff\xfe");
  number_to_chars_bigendian(buf, 0x1ff, 1);
  EXPECT_EQ(buf[0], '\xff');
  EXPECT_EXIT(number_to_chars_bigendian(buf, 1, 5), testing::ExitedWithCode(1),
              "Internal error, aborting at write line [0-9]+ in number_to_chars_bigendian");

  note_segment_alignment(seg_data, 2);
  note_segment_alignment(seg_data, 1);
  EXPECT_EQ(segment_alignment(seg_data), 2u);
  note_segment_alignment(seg_absolute, 4);
  EXPECT_EQ(segment_alignment(seg_absolute), 0u);
}

}  // namespace
