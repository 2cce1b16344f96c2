#include "assembler/core/symbols.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assembler/core/frags.h"
#include "assembler/core/settings.h"

namespace {

// Passes when text occurs anywhere in output, so one captured run can be checked for several
// messages. The whole output is shown when the text is missing.
#define EXPECT_MESSAGE(output, text) \
  EXPECT_NE((output).find(text), std::string::npos) << "output: " << (output)

class symbols_test : public testing::Test {
 protected:
  // Leaves every test in text, subsection 0, with an empty symbol chain, which is why
  // label_definition can expect its first label to be both root and last.
  void SetUp() override {
    case_sensitive = true;
    settings.keep_locals = false;
    symbol_begin();
    frag_start();
    subsections_begin();
    subseg_set_rest(seg_text, 0);
  }
  // Tests change these two globals and a failed expectation does not stop them, so they are put
  // back here for whatever runs next in the same process.
  void TearDown() override {
    case_sensitive = true;
    settings.keep_locals = false;
  }

  // A symbol whose value is the expression `op` of the given operands.
  static symbol* equate(const char* name, expr_kind op, symbol* left, symbol* right = nullptr,
                        std::int32_t number = 0) {
    // A name that was already looked up gives back the same record, so a symbol can be used as an
    // operand first and get its value later. The loop tests depend on this.
    symbol* s = symbol_lookup_or_create(name);
    // Clears the fields left by an earlier value before the new ones are set.
    s->value = expression{};
    s->value.op = op;
    s->value.add_symbol = left;
    s->value.op_symbol = right;
    s->value.number = number;
    return s;
  }

  // Returns what the resolver wrote to stderr, empty when it had nothing to report. The result
  // itself is left in s.
  static std::string resolve_messages(symbol* s) {
    testing::internal::CaptureStderr();
    resolve_symbol_value(s);
    return testing::internal::GetCapturedStderr();
  }
};

TEST_F(symbols_test, local_label_names) {
  using namespace std::string_literals;
  // Label 0 and an instance sum of 0 have no digits.
  EXPECT_EQ(local_dollar_name(0, 0), "L\1"s);
  // The digit is a separate literal because "\11" would be read as one octal escape, not as \1
  // followed by 1.
  EXPECT_EQ(local_dollar_name(0, 1), "L\1"s + "1");
  EXPECT_EQ(local_fb_name(0, 0), "L\2"s);
  EXPECT_EQ(local_dollar_name(31, 1), "L31\1"s + "1");
  local_dollar_define(31);
  EXPECT_TRUE(local_dollar_is_defined(31));
  EXPECT_EQ(local_dollar_instance(31), 1);
  // The second argument is added to the label's instance count. After one definition the count is
  // 1, so 0 names the current instance (1) and 1 names the next (2).
  EXPECT_EQ(local_dollar_name(31, 0), "L31\1"s + "1");
  EXPECT_EQ(local_dollar_name(31, 1), "L31\1"s + "2");
  local_dollar_clear();
  EXPECT_FALSE(local_dollar_is_defined(31));
  EXPECT_EQ(local_dollar_instance(31), 1);  // instances stay

  // Numeric labels 0-9 and above both count.
  for (long n : {8L, 123L}) {
    EXPECT_EQ(local_fb_instance(n), 0);
    local_fb_next(n);
    local_fb_next(n);
    EXPECT_EQ(local_fb_instance(n), 2);
    // Two calls of local_fb_next made the count 2, and 2 + 1 gives the final 3. These labels carry
    // the \2 mark where dollar labels carry \1.
    EXPECT_EQ(local_fb_name(n, 1), "L"s + std::to_string(n) + "\2" + "3");
  }
}

TEST_F(symbols_test, label_definition) {
  symbol* x = define_label_here("x");
  EXPECT_EQ(define_label_here("x"), x);  // same place: accepted
  EXPECT_EQ(x->frag, current_frag);
  EXPECT_EQ(symbol_segment(x), seg_text);
  EXPECT_EQ(symbol_root, x);
  EXPECT_EQ(symbol_last, x);

  // Used first, defined later: the same record takes frag, offset, section.
  symbol* later = symbol_lookup_or_create("later");
  EXPECT_TRUE(symbol_is_undefined(later));
  subseg_set_rest(seg_data, 0);
  // Moves two bytes into data, so the label defined next gets offset 2.
  frag_append(2);
  EXPECT_EQ(define_label_here("later"), later);
  EXPECT_EQ(later->frag, current_frag);
  EXPECT_EQ(later->value.number, 2);
  EXPECT_EQ(symbol_segment(later), seg_data);
  EXPECT_EQ(x->next, later);
  EXPECT_EQ(later->prev, x);

  subseg_set_rest(seg_text, 0);
  // Moves the current place away from x, so the definition is no longer a harmless repeat.
  // EXPECT_EXIT runs it in a child process, and the symbols of this test are unaffected by the
  // exit.
  frag_append(1);
  EXPECT_EXIT(define_label_here("x"), testing::ExitedWithCode(1), "Symbol x already defined\\.");

  symbol* debug_one = symbol_make_chained("dbg", seg_debug, 7, &zero_frag);
  // Enters the symbol for lookup by name. Without this, define_label_here would not find the debug
  // symbol and there would be no clash to report.
  symbol_enter(debug_one);
  EXPECT_EXIT(define_label_here("dbg"), testing::ExitedWithCode(1),
              "Symbol \"dbg\" is already defined as \"debug\"/7\\.");
}

TEST_F(symbols_test, dollar_labels) {
  using namespace std::string_literals;
  symbol* first = define_dollar_label(44);
  EXPECT_EQ(first->coff.name, "L44\1"s + "1");
  // Labels starting with "L" leave dollar labels alone.
  define_label_here("Lkeep");
  // 44 is still in scope after Lkeep, so defining it again is fatal.
  EXPECT_EXIT(define_dollar_label(44), testing::ExitedWithCode(1), "label \"44\\$\" redefined");
  // An ordinary label ends the scope of the dollar labels. 44 can then be defined again, and its
  // count goes on to 2 instead of reusing the first name.
  define_label_here("foo");
  symbol* second = define_dollar_label(44);
  EXPECT_EQ(second->coff.name, "L44\1"s + "2");
  EXPECT_NE(first, second);
}

TEST_F(symbols_test, resolution) {
  // a = b + 4 with b a label defined later in data; its frag is placed at 0x100.
  symbol* b = symbol_lookup_or_create("b");
  symbol* a = equate("a", expr_kind::symbol, b, nullptr, 4);
  subseg_set_rest(seg_data, 0);
  frag_append(6);
  define_label_here("b");
  // b lies 6 bytes into this frag, so it resolves to 0x106, and a to 0x106 + 4 = 0x10a.
  current_frag->address = 0x100;
  EXPECT_EQ(resolve_messages(a), "");
  EXPECT_EQ(a->value.op, expr_kind::constant);
  EXPECT_EQ(a->value.number, 0x10a);
  EXPECT_EQ(symbol_segment(a), seg_data);
  EXPECT_TRUE(a->resolved);

  // Difference of two labels of one section in different frags.
  frag_new(0);
  frag_append(3);
  symbol* e = define_label_here("e");
  // e lies 3 bytes into the second frag, at 0x113. The distance from b is 0x113 - 0x106 = 13, a
  // plain number that belongs to no section.
  current_frag->address = 0x110;
  symbol* start = symbol_lookup("b");
  symbol* diff = equate("diff", expr_kind::subtract, e, start);
  EXPECT_EQ(resolve_messages(diff), "");
  EXPECT_EQ(diff->value.number, 0x113 - 0x106);
  EXPECT_EQ(symbol_segment(diff), seg_absolute);

  // An absolute operand of an addition folds into the addend.
  symbol* five = symbol_define_absolute("five", 5);
  symbol* g = symbol_lookup_or_create("g");
  symbol* sum = equate("sum", expr_kind::add, five, g);
  EXPECT_EQ(resolve_messages(sum), "");
  EXPECT_EQ(sum->value.number, 5);  // g undefined: 0

  // Products of relocatable symbols, and operations across sections.
  subseg_set_rest(seg_text, 0);
  symbol* t = define_label_here("t");
  // e is in data and t in text, so this one expression breaks two rules, and both errors must be
  // reported.
  symbol* prod = equate("prod", expr_kind::multiply, e, t);
  std::string out = resolve_messages(prod);
  EXPECT_MESSAGE(out, "Error: prod is operation on symbols in different sections");
  EXPECT_MESSAGE(out, "Error: prod is illegal operation on non-absolute symbols");

  // A zero divisor is replaced by 1 after the warning, so the result is 5 / 1 = 5.
  symbol* q = equate("q", expr_kind::divide, five, symbol_define_absolute("zero", 0));
  out = resolve_messages(q);
  EXPECT_MESSAGE(out, "Warning: division by zero");
  EXPECT_EQ(q->value.number, 5);

  symbol* neg = equate("neg", expr_kind::uminus, five);
  resolve_messages(neg);
  EXPECT_EQ(neg->value.number, -5);
  EXPECT_EQ(symbol_segment(neg), seg_absolute);

  symbol* bad = equate("bad", expr_kind::big, nullptr);
  EXPECT_MESSAGE(resolve_messages(bad), "Error: can't resolve value for symbol \"bad\"");
}

TEST_F(symbols_test, definition_loop) {
  symbol* x = symbol_lookup_or_create("lx");
  symbol* y = equate("ly", expr_kind::symbol, x);
  // Closes the loop: the record that ly already points to now refers back to ly.
  equate("lx", expr_kind::symbol, y);
  EXPECT_MESSAGE(resolve_messages(x), "Error: Symbol definition loop encountered at lx");
  EXPECT_EQ(x->value.number, 0);
  EXPECT_EQ(y->value.number, 0);
  EXPECT_TRUE(x->resolved);
  EXPECT_TRUE(y->resolved);
}

// A loop through an operand of a two-operand or unary expression: the
// looping symbol counts as 0 and the operation is still worked out with the
// kind it was defined with (x = x * 7 is 0 * 7, x = x + 7 is 0 + 7, and so on).
TEST_F(symbols_test, definition_loop_through_an_operator) {
  symbol* seven = symbol_define_absolute("seven", 7);
  struct row {
    const char* name;
    expr_kind op;
    // Tells which operand is the looping symbol. It is not consulted for uminus, which has a left
    // operand only.
    bool self_left;
    std::int32_t value;
  };
  const row rows[] = {
      {"m", expr_kind::multiply, true, 0},   {"p", expr_kind::add, true, 7},
      {"p2", expr_kind::add, false, 7},      {"s", expr_kind::subtract, false, 7},
      {"o", expr_kind::bit_ior, true, 7},    {"u", expr_kind::uminus, true, 0},
      {"d", expr_kind::divide, false, 7},  // 7 / 0 warns, divides by 1
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    symbol* x = symbol_lookup_or_create(r.name);
    if (r.op == expr_kind::uminus)
      equate(r.name, r.op, x);
    else if (r.self_left)
      equate(r.name, r.op, x, seven);
    else
      equate(r.name, r.op, seven, x);
    const std::string out = resolve_messages(x);
    EXPECT_MESSAGE(out, std::string("Error: Symbol definition loop encountered at ") + r.name);
    // The loop must be reported as an error in the source alone, not as an internal one too.
    EXPECT_EQ(out.find("Internal error"), std::string::npos) << out;
    EXPECT_EQ(x->value.op, expr_kind::constant);
    EXPECT_EQ(x->value.number, r.value);
    EXPECT_TRUE(x->resolved);
  }
}

TEST_F(symbols_test, case_folding) {
  case_sensitive = false;
  // The name is folded to upper case when it is stored, and lookups fold theirs the same way, so
  // aBc finds ABC.
  symbol* s = define_label_here("abc");
  EXPECT_STREQ(s->coff.name, "ABC");
  EXPECT_EQ(symbol_lookup("ABC"), s);
  EXPECT_EQ(symbol_lookup("aBc"), s);
  EXPECT_EQ(define_label_here("ABC"), s);
  case_sensitive = true;
  // With folding off the name is compared as written, and only ABC was stored.
  EXPECT_EQ(symbol_lookup("abc"), nullptr);
}

// A symbol marks itself as the table's entry for its name exactly while a
// lookup of the name gives it.
TEST_F(symbols_test, the_table_entry_of_a_name) {
  symbol* first = symbol_lookup_or_create("twice");
  EXPECT_TRUE(first->indexed);
  symbol* chained = symbol_make_chained("twice", seg_text, 4, &zero_frag);
  EXPECT_FALSE(chained->indexed);  // made, not entered
  symbol_enter(chained);
  EXPECT_EQ(symbol_lookup("twice"), chained);
  EXPECT_TRUE(chained->indexed);
  EXPECT_FALSE(first->indexed);
  symbol_enter(chained);  // entered again: still the entry
  EXPECT_TRUE(chained->indexed);
  symbol_enter(first);
  EXPECT_TRUE(first->indexed);
  EXPECT_FALSE(chained->indexed);
  EXPECT_TRUE(define_label_here("other")->indexed);
}

TEST_F(symbols_test, object_flags_at_creation) {
  const struct {
    const char* name;
    segment seg;
    bool keep_locals;
    // Expected flags. A name of eight characters fits the COFF name field and one of nine does
    // not. keep_locals saves .Lloc from being left out, but not the names that contain \1 or \2.
    std::uint32_t flags;
  } cases[] = {
      {"eightchr", seg_text, false, 0},
      {"ninechars", seg_text, false, long_name},
      {".Lloc", seg_text, false, not_written},
      {".Lloc", seg_text, true, 0},
      {"..x", seg_text, false, not_written},
      {"L\1" "1", seg_text, true, not_written},
      {"L3\2" "1", seg_text, true, not_written},
      {"d0", seg_register, false, not_written},
      {"Lplain", seg_text, false, 0},
  };
  for (const auto& c : cases) {
    // Must be set before the symbol is made, since the flags are worked out at creation.
    settings.keep_locals = c.keep_locals;
    symbol* s = symbol_make_detached(c.name, c.seg, 0, &zero_frag);
    EXPECT_EQ(s->coff.obj_flags, c.flags) << c.name;
    // 0 is a valid symbol index in COFF, so a new symbol starts at -1 in both fields.
    EXPECT_EQ(s->coff.string_offset, -1);
    EXPECT_EQ(s->coff.out_index, -1);
  }
  EXPECT_EQ(segment_section_number(seg_register), 20);
  EXPECT_EQ(section_number_segment(20), seg_register);
  EXPECT_EQ(segment_section_number(seg_expr), 0);
  EXPECT_EQ(section_number_segment(0), seg_unknown);  // expression symbols read back as undefined
  EXPECT_STREQ(segment_name(seg_goof), "ASSEMBLER-INTERNAL-LOGIC-ERROR!");
  EXPECT_STREQ(segment_name(seg_trans_preload), "transfert vector preload");
}

// A new symbol's name and object-file entry are those the full routine
// gives: the name copied (and folded when names are not case-sensitive) up
// to its end, coff_symbol_created run on the record. Compared field by field
// over names of every kind the flags look at, then random ones, in both case
// modes, with and without -L, in an ordinary and the register segment.
TEST_F(symbols_test, new_symbols_match_the_full_routine) {
  using namespace std::string_literals;
  std::vector<std::string> names = {
      "", "a", "eightchr", "ninechars", "longer_than_sixteen_bytes", ".Lloc", ".lloc", "..x", ".",
      ".L", "L\1" "1", "L3\2" "1", "\1", "Lplain", "mixedCase_z9", "nul\0after"s,
      "eight\0chars_after_nul"s, "\0.L"s, "abcdefgh\2"};
  std::mt19937 random(11);
  const char alphabet[] = {'a', 'z', 'A', 'Z', 'L', 'l', '.', '_', '$', '0', '9', '\1', '\2', '\0', '{'};
  for (int i = 0; i < 2000; ++i) {
    std::string name(random() % 14, ' ');
    for (char& c : name) c = alphabet[random() % sizeof alphabet];
    names.push_back(name);
  }
  for (bool sensitive : {true, false})
    for (bool keep : {false, true})
      for (segment seg : {seg_text, seg_register}) {
        case_sensitive = sensitive;
        settings.keep_locals = keep;
        for (const std::string& name : names) {
          symbol* made = symbol_make_detached(name, seg, 7, &zero_frag);
          // The full routine on a copy of the record.
          std::string folded(name.c_str());
          if (!sensitive)
            for (char& c : folded)
              if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          symbol full = *made;
          full.coff.obj_flags = 0xffffffff;
          full.coff.sclass = 9;
          coff_symbol_created(&full);
          const std::string shown = sensitive ? "" : "folded ";
          ASSERT_STREQ(made->coff.name, folded.c_str()) << shown << name;
          EXPECT_EQ(made->coff.obj_flags, full.coff.obj_flags) << shown << keep << " " << name;
          EXPECT_EQ(made->coff.sclass, 0);
          EXPECT_EQ(made->coff.type, 0);
          EXPECT_EQ(made->coff.numaux, 0);
          EXPECT_EQ(std::memcmp(made->coff.aux, full.coff.aux, sizeof made->coff.aux), 0);
          EXPECT_EQ(made->coff.scnum, segment_section_number(seg));
          EXPECT_EQ(made->coff.string_offset, -1);
          EXPECT_EQ(made->coff.out_index, -1);
          EXPECT_EQ(made->value.op, expr_kind::constant);
          EXPECT_EQ(made->value.number, 7);
          EXPECT_EQ(made->frag, &zero_frag);
          EXPECT_EQ(made->next, nullptr);
          EXPECT_FALSE(made->indexed || made->used || made->written || made->resolved);
        }
      }
}

TEST_F(symbols_test, chain_operations) {
  symbol* r = nullptr;
  symbol* l = nullptr;
  symbol* a = symbol_make_detached("a", seg_text, 0, &zero_frag);
  symbol* b = symbol_make_detached("b", seg_text, 0, &zero_frag);
  symbol* c = symbol_make_detached("c", seg_text, 0, &zero_frag);
  // Appending to an empty chain has no predecessor and must set both ends.
  chain_append(a, nullptr, r, l);
  chain_append(c, a, r, l);
  // Only the root is passed, because inserting before a symbol can never change the last one.
  chain_insert_before(b, c, r);
  EXPECT_EQ(r, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(l, c);
  EXPECT_EQ(c->prev, b);
  // Taking out the first symbol moves r and taking out the last moves l, so b ends up as both,
  // with no links left.
  chain_remove(a, r, l);
  chain_remove(c, r, l);
  EXPECT_EQ(r, b);
  EXPECT_EQ(l, b);
  EXPECT_EQ(b->prev, nullptr);
  EXPECT_EQ(b->next, nullptr);
}

}  // namespace
