// The operand parser: the grammar tables against an independent recogniser,
// register names, the record each operand text produces (Motorola, MIT and
// generic forms, register lists, errors), the splitter and the stack limit.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/operand_grammar.h"
#include "assembler/m68k/operands.h"
#include "assembler/m68k/registers.h"

namespace {

using namespace operand_grammar;

// The symbol table, frags and expressions as the assembler's start-up sets
// them up, then the register symbols with the "%" prefix required. Death
// tests re-run the binary, so each child starts from this state too.
class assembler_environment : public ::testing::Environment {
 public:
  // Runs once before the first test. The register symbols are set up last because they are entered
  // into the symbol table that symbol_begin makes ready, and the tests below look them up there.
  void SetUp() override {
    // Set before a test body runs, so that the EXPECT_EXIT at the end of the program already
    // starts its child in this style.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    symbol_begin();
    frag_start();
    subsections_begin();
    expr_init();
    register_symbols_setup();
  }
};
// The variable exists for its initialiser: it registers the environment during static
// initialisation, ahead of RUN_ALL_TESTS. GoogleTest takes ownership of the object, so nothing
// here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new assembler_environment);

// ---------------------------------------------------------------------------
// Grammar tables

// Acceptance by the LALR(1) tables, token kinds only.
bool lalr_accepts(const std::vector<std::uint8_t>& tokens) {
  // A plain table-driven shift-reduce loop over a stack of states. It keeps no semantic values, so
  // it judges the tables alone, apart from the lexer and the actions of the real parser.
  const parse_tables& t = tables();
  std::vector<int> stack{0};
  std::size_t i = 0;
  for (;;) {
    // Past the last token the lookahead stays t_end however many reductions follow, so i needs no
    // further bound.
    std::uint8_t token = i < tokens.size() ? tokens[i] : std::uint8_t{t_end};
    const action& a = t.at(stack.back(), token);
    switch (a.kind) {
      case action_kind::accept: return true;
      case action_kind::error: return false;
      // Only a shift consumes a token; a reduction leaves i alone and looks at the same token
      // again from the new state.
      case action_kind::shift: stack.push_back(a.target); ++i; break;
      case action_kind::reduce: {
        const rule& r = rules()[a.target];
        // One state is popped for each right-hand symbol, none for an empty rule. This has to come
        // before the push, because go_to starts from the state that the pop uncovers.
        stack.resize(stack.size() - r.length);
        stack.push_back(t.go_to(stack.back(), r.lhs));
        break;
      }
    }
  }
}

// An Earley recogniser over the same rules: an independent answer to
// "is this token string an operand?".
struct grammar_facts {
  // Indexed by symbol number. True for a nonterminal that can derive the empty string; terminals
  // stay false because they have no rules.
  std::vector<bool> nullable = std::vector<bool>(symbol_count, false);
  // For each symbol, the numbers of the rules with that symbol on the left, so that prediction
  // need not search the whole rule list.
  std::vector<std::vector<int>> rules_of = std::vector<std::vector<int>>(symbol_count);
  grammar_facts() {
    auto rs = rules();
    for (int q = 0; q < static_cast<int>(rs.size()); ++q) rules_of[rs[q].lhs].push_back(q);
    // Repeats until a pass changes nothing, since a rule may depend on a symbol found nullable
    // only later. A rule of length 0 leaves all true at once and gives the first nullable symbols.
    for (bool changed = true; changed;) {
      changed = false;
      for (const rule& r : rs) {
        bool all = true;
        for (int i = 0; i < r.length; ++i) all = all && nullable[r.rhs[i]];
        if (all && !nullable[r.lhs]) nullable[r.lhs] = changed = true;
      }
    }
  }
};

// Builds one item set per token position: sets[i] holds the partly matched rules that are possible
// after i tokens. It uses the rules only, not the parse tables, so a mistake in building the
// tables cannot hide in both answers.
bool earley_accepts(const std::vector<std::uint8_t>& tokens) {
  static const grammar_facts facts;
  auto rs = rules();
  const std::vector<bool>& nullable = facts.nullable;
  // A rule with the dot before right-hand symbol number dot, whose match began at token position
  // origin.
  struct item {
    int rule, dot, origin;
    bool operator==(const item&) const = default;
  };
  std::vector<std::vector<item>> sets(tokens.size() + 1);
  // Adds an item only once per set. Without the duplicate check a left-recursive rule would
  // predict itself without end and the loop over the growing set would not finish.
  auto add = [&](std::size_t set, item it) {
    for (const item& x : sets[set])
      if (x == it) return;
    sets[set].push_back(it);
  };
  add(0, {0, 0, 0});
  for (std::size_t i = 0; i <= tokens.size(); ++i) {
    // Indexed rather than range-based, because add may append to this very set while it is being
    // walked; the new items are then processed in the same pass.
    for (std::size_t k = 0; k < sets[i].size(); ++k) {
      // A copy, not a reference: add can reallocate the vector the item lives in.
      item it = sets[i][k];
      const rule& r = rs[it.rule];
      if (it.dot < r.length) {
        std::uint8_t next = r.rhs[it.dot];
        // Symbols numbered from terminal_count up are nonterminals. For these the rules are
        // predicted at the current position; a terminal has to match the next token instead.
        if (next >= terminal_count) {
          for (int q : facts.rules_of[next]) add(i, {q, 0, static_cast<int>(i)});
          // A nullable symbol is also stepped over at once. An empty rule completes in the set
          // where it began, perhaps before this item was there to be advanced, and the advance
          // would then be lost.
          if (nullable[next]) add(i, {it.rule, it.dot + 1, it.origin});
        } else if (i < tokens.size() && tokens[i] == next) {
          add(i + 1, {it.rule, it.dot + 1, it.origin});
        }
      } else {
        // The rule is complete, so the items in its origin set that were waiting for its left side
        // move on into the current set. For an empty rule the origin set is the current set, which
        // may grow during the loop, hence the index and the copy.
        for (std::size_t m = 0; m < sets[it.origin].size(); ++m) {
          item o = sets[it.origin][m];
          const rule& orule = rs[o.rule];
          if (o.dot < orule.length && orule.rhs[o.dot] == r.lhs) add(i, {o.rule, o.dot + 1, o.origin});
        }
      }
    }
  }
  // The tokens form an operand if the start rule, begun at position 0, has its first symbol
  // matched after the last token.
  for (const item& it : sets[tokens.size()])
    if (it.rule == 0 && it.dot == 1 && it.origin == 0) return true;
  return false;
}

// Pins the size of the grammar, so that an added or dropped symbol or rule shows up here and not
// only as a changed parse. Zero conflicts means that no table cell had to choose between two
// actions.
TEST(operand_grammar_tables, shape_and_no_conflicts) {
  EXPECT_EQ(terminal_count, 25);
  EXPECT_EQ(symbol_count - n_accept - 1, 19);  // nonterminals besides the start
  EXPECT_EQ(rules().size(), 83u);              // 82 rules and the start rule
  EXPECT_EQ(tables().conflicts, 0);
}

// Every token string up to three tokens, then sentences derived at random
// from the grammar and single-token mutations of them.
TEST(operand_grammar_tables, accept_exactly_the_grammar) {
  // Strings are built from the terminals numbered t_dr and up; lower numbers are not generated.
  constexpr std::uint8_t first_token = t_dr, token_kinds = terminal_count - t_dr;
  std::vector<std::uint8_t> s;
  for (int len = 0; len <= 3; ++len) {
    // total is token_kinds to the power len. Length 0 leaves it at 1, which tests the empty string
    // once.
    int total = 1;
    for (int i = 0; i < len; ++i) total *= token_kinds;
    for (int n = 0; n < total; ++n) {
      s.clear();
      // Reads n as a len-digit number in base token_kinds, lowest digit first, so each n gives a
      // different string. With len 2, n = token_kinds + 2 gives first_token + 2 followed by
      // first_token + 1.
      for (int i = 0, v = n; i < len; ++i, v /= token_kinds)
        s.push_back(static_cast<std::uint8_t>(first_token + v % token_kinds));
      ASSERT_EQ(lalr_accepts(s), earley_accepts(s)) << "length " << len << " number " << n;
    }
  }

  // The fixed seed, with the raw generator output reduced by %, gives the same sequence of draws
  // on each run, so the sentence number in a failure message is enough to find the case again.
  std::mt19937 random(12345);
  auto rs = rules();
  // Appends to s a random string derived from sym, expanding right-hand symbols from left to
  // right. It is a std::function because a lambda cannot name itself to recurse.
  std::function<void(std::uint8_t, int)> derive = [&](std::uint8_t sym, int depth) {
    if (sym < terminal_count) {
      s.push_back(sym);
      return;
    }
    std::vector<int> choices;
    for (int q = 0; q < static_cast<int>(rs.size()); ++q)
      if (rs[q].lhs == sym) choices.push_back(q);
    // Deep in the tree prefer the shortest rule so derivations end.
    int q = choices[random() % choices.size()];
    // Only a strictly shorter rule replaces the random choice, so a random pick that is already
    // among the shortest is kept.
    if (depth > 12)
      for (int c : choices)
        if (rs[c].length < rs[q].length) q = c;
    for (int i = 0; i < rs[q].length; ++i) derive(rs[q].rhs[i], depth + 1);
  };
  int accepted_sentences = 0;
  // Each sentence comes from the grammar, so the tables have to accept it outright; the Earley
  // answer is needed only for the mutations, whose status is not known beforehand.
  for (int n = 0; n < 3000; ++n) {
    s.clear();
    derive(n_operand, 0);
    ASSERT_TRUE(lalr_accepts(s)) << "sentence " << n;
    ++accepted_sentences;
    for (int m = 0; m < 4; ++m) {
      // Each mutation starts from a copy of the unmodified sentence, so the four do not add up.
      std::vector<std::uint8_t> t = s;
      // The position may equal the size. An insertion then appends, while a deletion or
      // replacement leaves the sentence as it was.
      std::size_t at = random() % (t.size() + 1);
      std::uint8_t token = static_cast<std::uint8_t>(first_token + random() % token_kinds);
      switch (random() % 3) {
        case 0: t.insert(t.begin() + static_cast<long>(at), token); break;
        case 1: if (at < t.size()) t.erase(t.begin() + static_cast<long>(at)); break;
        default: if (at < t.size()) t[at] = token; break;
      }
      // A mutated sentence may still be a valid operand, so the two recognisers are compared
      // instead of expecting a rejection.
      ASSERT_EQ(lalr_accepts(t), earley_accepts(t)) << "mutation of sentence " << n;
    }
  }
  EXPECT_EQ(accepted_sentences, 3000);
}

// ---------------------------------------------------------------------------
// Register names

struct name_range {
  const char* names;  // blank-separated
  std::int32_t first;
  bool same_number;  // every name has `first` (else consecutive numbers)
};
// The register table as written for users of the assembler.
const name_range register_table[] = {
    {"d0 d1 d2 d3 d4 d5 d6 d7", 1, false},
    {"a0 a1 a2 a3 a4 a5 a6 a7", 9, false},
    {"fp", 15, true},
    {"sp ssp", 16, true},
    {"fp0 fp1 fp2 fp3 fp4 fp5 fp6 fp7", 17, false},
    {"cop0 cop1 cop2 cop3 cop4 cop5 cop6 cop7", 25, false},
    {"pc", 33, true}, {"zpc", 34, true}, {"sr", 35, true}, {"ccr cc", 36, true},
    {"usp", 37, true}, {"isp", 38, true}, {"sfc sfcr", 39, true}, {"dfc dfcr", 40, true},
    {"cacr", 41, true}, {"vbr", 42, true}, {"caar", 43, true}, {"msp", 44, true},
    {"itt0 itt1", 45, false}, {"dtt0 dtt1", 47, false}, {"mmusr", 49, true},
    {"tc", 50, true}, {"srp", 51, true}, {"urp", 52, true}, {"buscr", 53, true},
    {"pcr", 54, true}, {"fpi fpiar iaddr", 55, true}, {"fps fpsr status", 56, true},
    {"fpc fpcr control", 57, true}, {"drp", 58, true}, {"crp", 59, true},
    {"cal", 60, true}, {"val", 61, true}, {"scc", 62, true}, {"ac", 63, true},
    {"bad0 bad1 bad2 bad3 bad4 bad5 bad6 bad7", 64, false},
    {"bac0 bac1 bac2 bac3 bac4 bac5 bac6 bac7", 72, false},
    {"psr acusr", 80, true}, {"pcsr", 81, true}, {"ic", 82, true}, {"dc", 83, true},
    {"nc", 84, true}, {"bc", 85, true}, {"tt0 ac0", 86, true}, {"tt1 ac1", 87, true},
    {"zd0 zd1 zd2 zd3 zd4 zd5 zd6 zd7", 88, false},
    {"za0 za1 za2 za3 za4 za5 za6 za7", 96, false},
};

// Changes ASCII letters only and does not consult the locale; digits and "%" pass through.
std::string upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

TEST(register_names, every_name_in_both_cases_with_prefix) {
  int names = 0;
  for (const name_range& range : register_table) {
    std::int32_t number = range.first;
    std::string all = range.names;
    std::size_t pos = 0;
    while (pos < all.size()) {
      std::size_t end = all.find(' ', pos);
      // The last name has no blank after it. Its end is the string's size, and pos = end + 1 then
      // lies beyond the size and ends the loop.
      if (end == std::string::npos) end = all.size();
      std::string name = all.substr(pos, end - pos);
      pos = end + 1;
      ++names;
      // Both spellings must give the same number, stop exactly at the end of the name and exist as
      // symbols of their own in the register segment.
      for (const std::string& text : {"%" + name, "%" + upper(name)}) {
        const char* after = nullptr;
        EXPECT_EQ(register_at(text.c_str(), &after), number) << text;
        EXPECT_EQ(after, text.c_str() + text.size()) << text;
        symbol* sym = symbol_lookup(text);
        ASSERT_NE(sym, nullptr) << text;
        EXPECT_EQ(symbol_segment(sym), seg_register) << text;
      }
      // Without the prefix the plain name is no register.
      const char* after = nullptr;
      EXPECT_EQ(register_at(name.c_str(), &after), 0) << name;
      // The plain name may be absent from the table or belong to some other kind of symbol; only a
      // register symbol under it would be wrong.
      if (symbol* plain = symbol_lookup(name)) EXPECT_NE(symbol_segment(plain), seg_register) << name;
      // In a consecutive range "d0 d1 d2" gives 1, 2, 3. For aliases such as "sp ssp" the number
      // stays, so both are 16.
      if (!range.same_number) ++number;
    }
  }
  // Guards the walk itself: a loop that skipped names would otherwise pass unnoticed.
  EXPECT_EQ(names, 118);
  EXPECT_EQ(register_names().size(), 119u);
}

// A number of 0 means no register, which is free for this use because the register numbers start
// at 1. For "%d1.w" the answer is 2 with the end after 3 characters, so the size suffix is left
// for the caller to read.
TEST(register_names, recognition_stops_and_refusals) {
  struct {
    const char* text;
    std::int32_t number;
    std::size_t length;  // of the name, when a register
  } cases[] = {
      {"%d1.w", 2, 3}, {"%a0:l", 9, 3}, {"%d7*4", 8, 3}, {"%sp)", 16, 3}, {"%fp0,", 17, 4},
      {"%d0x", 0, 0},  // another name
      {"%", 0, 0},     {"%1", 0, 0}, {"d0", 0, 0}, {"%.d0", 0, 0}, {"", 0, 0},
  };
  for (const auto& c : cases) {
    // Reset for each case, so that a refusal can be seen to leave the caller's pointer untouched.
    const char* after = nullptr;
    EXPECT_EQ(register_at(c.text, &after), c.number) << c.text;
    if (c.number) EXPECT_EQ(after, c.text + c.length) << c.text;
    else EXPECT_EQ(after, nullptr) << c.text;
  }
}

// Every pair of printable bytes after "%", followed by each kind of byte
// that may end a name or continue it: register_at answers as the symbol
// table does for the name those bytes begin (a name beginner, then name
// characters up to ".", ":" or "*"), ending where that name ends.
TEST(register_names, two_byte_texts_as_the_symbol_table_has_them) {
  // The characters that may continue a name here. The cast to unsigned char keeps isalnum within
  // its defined range for a negative char.
  auto name_part = [](char c) {
    return c != '\0' && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$');
  };
  // The null byte makes the two-byte text end there; the others either stop a name or make it one
  // character longer.
  const char followers[] = {'\0', ',', ')', '.', ':', '*', '-', '/', '0', 'a', 'Z', '_', '$', '?'};
  int registers = 0;
  for (int c0 = ' '; c0 < 0x7f; ++c0) {
    for (int c1 = ' '; c1 < 0x7f; ++c1) {
      for (char c2 : followers) {
        // Built from a list of characters, not from a C string, so that a null follower is stored
        // too. The 95 printable values in each place and 14 followers give 126350 texts.
        const std::string text = {'%', static_cast<char>(c0), static_cast<char>(c1), c2};
        std::int32_t expected = 0;
        std::size_t length = 0;
        if (std::isalpha(c0) || c0 == '_' || c0 == '.' || c0 == '$') {
          // Starts after "%" and the first character, which follows a wider rule than the rest:
          // "." may begin a name but not continue it. The scan stops at the string's own
          // terminator at the latest.
          length = 2;
          while (name_part(text[length])) ++length;
          // The expected answer comes from the symbol table and not from a list, so two-character
          // names and longer ones such as "%d0a" are judged by the same rule.
          if (symbol* sym = symbol_lookup(text.substr(0, length)))
            if (symbol_segment(sym) == seg_register) expected = sym->value.number;
        }
        const char* after = nullptr;
        ASSERT_EQ(register_at(text.c_str(), &after), expected) << text;
        if (expected) {
          ++registers;
          EXPECT_EQ(after, text.c_str() + length) << text;
        }
      }
    }
  }
  // Shows that some texts did name registers; otherwise a register_at that refuses everything
  // could agree with an empty symbol table.
  EXPECT_GT(registers, 0);
}

TEST(register_names, mri_dotted_names) {
  // 42 is only a number to recognise in the answer. Outside MRI mode the name ends at the dot,
  // leaving "%r", which is no register, so the first lookup gives 0.
  symbol_enter(symbol_make_chained("%r.x", seg_register, 42, &zero_frag));
  const char* text = "%r.x,1";
  const char* after = nullptr;
  EXPECT_EQ(register_at(text, &after), 0);
  settings.mri_mode = true;
  EXPECT_EQ(register_at(text, &after), 42);
  // The dotted name is taken whole: the end lies after the 4 characters of "%r.x", at the comma.
  EXPECT_EQ(after, text + 4);
  // The plain name wins over the dotted one.
  EXPECT_EQ(register_at("%d0.w", &after), 1);
  // settings is shared by the whole program, so the mode has to be switched back before later
  // tests run.
  settings.mri_mode = false;
  // Other symbols are no registers.
  symbol_enter(symbol_make_chained("%notreg", seg_absolute, 1, &zero_frag));
  EXPECT_EQ(register_at("%notreg", &after), 0);
}

// What the symbol table holds under a register's name decides, whatever
// register_at remembered from the start: a symbol entered under the name in
// place of the register's, a register symbol moved out of the register
// segment, and names folded to upper case.
TEST(register_names, the_symbol_table_decides) {
  const char* after = nullptr;
  // %a0 is 9, so %a3 is 12. This first lookup also gives register_at the chance to remember the
  // answer that the next steps make stale.
  ASSERT_EQ(register_at("%a3", &after), 12);
  symbol* a3 = symbol_lookup("%a3");
  ASSERT_NE(a3, nullptr);
  // Entering a second symbol under the same name hides the first one from lookups; the old symbol
  // stays intact and is kept in a3 to be put back.
  symbol_enter(symbol_make_chained("%a3", seg_absolute, 5, &zero_frag));
  EXPECT_EQ(register_at("%a3", &after), 0);
  // The number 14 differs from the usual 12, which shows that the answer is the value of the
  // symbol now in the table and not one tied to the name.
  symbol_enter(symbol_make_chained("%a3", seg_register, 14, &zero_frag));
  EXPECT_EQ(register_at("%a3", &after), 14);
  // Puts the original symbol back in front, as later tests expect %a3 to be 12.
  symbol_enter(a3);
  EXPECT_EQ(register_at("%a3", &after), 12);

  symbol* d5 = symbol_lookup("%d5");
  ASSERT_NE(d5, nullptr);
  // Here the table entry stays the same and only its segment changes, so remembering the symbol's
  // address would not be enough: the segment has to be looked at on each call.
  symbol_set_segment(d5, seg_absolute);
  EXPECT_EQ(register_at("%d5", &after), 0);
  symbol_set_segment(d5, seg_register);
  EXPECT_EQ(register_at("%d5,", &after), 6);

  // Folded, a lower-case name is looked up as its upper-case form.
  case_sensitive = false;
  EXPECT_EQ(register_at("%d5", &after), 6);
  // Changing the upper-case symbol must affect the lower-case text while folding is on, which
  // proves that the lookup goes through the folded name.
  symbol_set_segment(symbol_lookup("%D5"), seg_absolute);
  EXPECT_EQ(register_at("%d5", &after), 0);
  symbol_set_segment(symbol_lookup("%D5"), seg_register);
  // Both the segment of %D5 and the case setting are put back, because later tests share them.
  case_sensitive = true;
  EXPECT_EQ(register_at("%d5", &after), 6);
}

// ---------------------------------------------------------------------------
// Operand records

struct want_exp {
  // The defaults describe an expression that was not written, so a test case names only the parts
  // its operand contains.
  expr_kind op = expr_kind::absent;
  // The value of a constant, or the addend of a symbol: "lbl+2" is the symbol lbl with number 2.
  std::int32_t number = 0;
  // The size suffix: 0 for none, 1 for b or s, 2 for w, 3 for l.
  std::int32_t size = 0;
  const char* symbol = nullptr;  // name of add_symbol
};
constexpr want_exp constant(std::int32_t n, std::int32_t size = 0) {
  return {expr_kind::constant, n, size, nullptr};
}
// The addend comes last here but is stored in number, ahead of the size: sym("lbl", 0, 2) becomes
// a symbol expression with number 2 and size 0.
constexpr want_exp sym(const char* name, std::int32_t size = 0, std::int32_t addend = 0) {
  return {expr_kind::symbol, addend, size, name};
}

// The input text and the whole record expected from it. The defaults are what the parser leaves
// for parts that are not written: index register reg_zd0, no index size, scale 1 and absent
// expressions.
struct parse_case {
  const char* text;
  // What operand_parse returns: 0 when the parse went through, 1 for a parse error, 2 for a stack
  // overflow. With 0 the record is filled in, yet error may still be set.
  int result = 0;
  operand_mode mode = mode_none;
  std::int32_t reg = 0;
  std::int32_t index_reg = reg_zd0;
  std::int32_t index_size = 0;
  std::int32_t index_scale = 1;
  want_exp disp{};
  want_exp outer{};
  std::uint32_t mask = 0;
  const char* error = nullptr;
};

// The number is compared only for constants and symbols, as it says nothing for an absent
// expression. The size is compared in each case, since it is stored beside the expression.
void check_exp(const sized_expression& got, const want_exp& want, const std::string& what) {
  EXPECT_EQ(got.exp.op, want.op) << what;
  EXPECT_EQ(got.size, want.size) << what;
  if (want.op == expr_kind::constant || want.op == expr_kind::symbol)
    EXPECT_EQ(got.exp.number, want.number) << what;
  if (want.symbol) {
    // Stops this helper before the name is read through a null pointer; the caller goes on with
    // its other checks.
    ASSERT_NE(got.exp.add_symbol, nullptr) << what;
    EXPECT_STREQ(got.exp.add_symbol->coff.name, want.symbol) << what;
  }
}

// Parses a writable copy, because operand_parse takes a char pointer it may write through. The
// text and the error are checked before the early return, so a failed parse must also leave its
// text as it was.
void check_case(const parse_case& c) {
  std::string text = c.text;
  operand op;
  int result = operand_parse(text.data(), op);
  EXPECT_EQ(result, c.result) << c.text;
  EXPECT_EQ(text, c.text) << "text restored";
  if (c.error) EXPECT_STREQ(op.error, c.error) << c.text;
  else EXPECT_EQ(op.error, nullptr) << c.text << ": " << (op.error ? op.error : "");
  if (c.result != 0) return;  // the record of a failed parse is not used
  EXPECT_EQ(op.mode, c.mode) << c.text;
  EXPECT_EQ(op.reg, c.reg) << c.text;
  EXPECT_EQ(op.index_reg, c.index_reg) << c.text;
  EXPECT_EQ(op.index_size, c.index_size) << c.text;
  EXPECT_EQ(op.index_scale, c.index_scale) << c.text;
  EXPECT_EQ(op.mask, c.mask) << c.text;
  check_exp(op.disp, c.disp, std::string(c.text) + " disp");
  check_exp(op.outer_disp, c.outer, std::string(c.text) + " outer");
}

// Register numbers within a bank are consecutive, so the tables below write %a1 as a0 + 1 and %za1
// as za0 + 1.
constexpr std::int32_t d0 = reg_d0, d1 = reg_d0 + 1, a0 = reg_a0, a7 = reg_a7, pc = reg_pc,
                       zpc = reg_zpc, za0 = reg_za0;

// Operands that read the same in both syntaxes. Aliases meet in the record: %sp and %a7 are both
// 16, and %fp is 15, which is %a6 (9 + 6).
TEST(operand_parse, generic_operands) {
  const parse_case cases[] = {
      {.text = "%d0", .mode = mode_data_reg, .reg = d0},
      {.text = "%D0", .mode = mode_data_reg, .reg = d0},
      {.text = "%a7", .mode = mode_addr_reg, .reg = a7},
      {.text = "%sp", .mode = mode_addr_reg, .reg = a7},
      {.text = "%fp", .mode = mode_addr_reg, .reg = reg_a6},
      {.text = "%fp3", .mode = mode_fp_reg, .reg = reg_fp0 + 3},
      {.text = "%fpcr", .mode = mode_control_reg, .reg = reg_fpcr},
      {.text = "%FPC", .mode = mode_control_reg, .reg = reg_fpcr},
      {.text = "%sr", .mode = mode_control_reg, .reg = reg_sr},
      {.text = "%cop1", .mode = mode_control_reg, .reg = reg_cop1},
      {.text = "%usp", .mode = mode_control_reg, .reg = reg_usp},
      {.text = "#5", .mode = mode_immediate, .disp = constant(5)},
      {.text = "&-1", .mode = mode_immediate, .disp = constant(-1)},
      {.text = "#lbl", .mode = mode_immediate, .disp = sym("lbl")},
      {.text = "100", .mode = mode_absolute, .disp = constant(100)},
      {.text = "100:l", .mode = mode_absolute, .disp = constant(100, 3)},
      {.text = "label.w", .mode = mode_absolute, .disp = sym("label", 2)},
      {.text = "label:w", .mode = mode_absolute, .disp = sym("label", 2)},
      {.text = "x.B", .mode = mode_absolute, .disp = sym("x", 1)},
      {.text = "x:s", .mode = mode_absolute, .disp = sym("x", 1)},
      {.text = "x.L", .mode = mode_absolute, .disp = sym("x", 3)},
      // Two characters or fewer are never split; another letter keeps the text.
      {.text = ".w", .mode = mode_absolute, .disp = sym(".w")},
      {.text = "lbl.x", .mode = mode_absolute, .disp = sym("lbl.x")},
      // Without the prefix d0 is an ordinary symbol.
      {.text = "d0", .mode = mode_absolute, .disp = sym("d0")},
      {.text = "(1+2)*4", .mode = mode_absolute, .disp = constant(12)},
      {.text = "-4", .mode = mode_absolute, .disp = constant(-4)},
      {.text = "+4", .mode = mode_absolute, .disp = constant(4)},
  };
  for (const parse_case& c : cases) check_case(c);
}

// A missing base register is recorded as za0. A suppressed base, za0 or zpc, gives mode_index even
// where no index is written. With brackets, an index inside them makes the operand preindexed; an
// index outside, or none, makes it postindexed.
TEST(operand_parse, motorola_operands) {
  // Spells out in one case that "(%pc)" has an absent displacement, not a constant 0.
  const want_exp no = {};
  const parse_case cases[] = {
      {.text = "(%a0)", .mode = mode_addr_indirect, .reg = a0},
      {.text = "(%a0)+", .mode = mode_postinc, .reg = a0},
      {.text = "-(%a0)", .mode = mode_predec, .reg = a0},
      {.text = "-4(%a0)", .mode = mode_disp, .reg = a0, .disp = constant(-4)},
      {.text = "(4,%a0)", .mode = mode_disp, .reg = a0, .disp = constant(4)},
      {.text = "(1+2)(%a0)", .mode = mode_disp, .reg = a0, .disp = constant(3)},
      // The comma at depth 0 makes the outer "(" a token; the inner one opens
      // the expression.
      {.text = "((8),%a0)", .mode = mode_disp, .reg = a0, .disp = constant(8)},
      {.text = "lbl(%pc)", .mode = mode_disp, .reg = pc, .disp = sym("lbl")},
      {.text = "(%pc)", .mode = mode_disp, .reg = pc, .disp = no},
      {.text = "(%za0)", .mode = mode_index, .reg = za0},
      {.text = "(%zpc)", .mode = mode_index, .reg = zpc},
      {.text = "(4,%zpc)", .mode = mode_index, .reg = zpc, .disp = constant(4)},
      {.text = "4(%za1)", .mode = mode_index, .reg = za0 + 1, .disp = constant(4)},
      {.text = "8(%a0,%d1.w*4)", .mode = mode_index, .reg = a0, .index_reg = d1,
       .index_size = 2, .index_scale = 4, .disp = constant(8)},
      {.text = "8(%a0,%d1)", .mode = mode_index, .reg = a0, .index_reg = d1, .disp = constant(8)},
      {.text = "(8,%a0,%a1.l)", .mode = mode_index, .reg = a0, .index_reg = a0 + 1,
       .index_size = 3, .disp = constant(8)},
      {.text = "(8,%pc,%d1*8)", .mode = mode_index, .reg = pc, .index_reg = d1,
       .index_scale = 8, .disp = constant(8)},
      {.text = "(%a0,%d1)", .mode = mode_index, .reg = a0, .index_reg = d1},
      {.text = "(%za0,%d1)", .mode = mode_index, .reg = za0, .index_reg = d1},
      {.text = "(%pc,%zd1)", .mode = mode_index, .reg = pc, .index_reg = reg_zd0 + 1},
      {.text = "(8,%za0,%zd2.w*2)", .mode = mode_index, .reg = za0, .index_reg = reg_zd0 + 2,
       .index_size = 2, .index_scale = 2, .disp = constant(8)},
      {.text = "lbl+2(%a0)", .mode = mode_disp, .reg = a0, .disp = sym("lbl", 0, 2)},
      {.text = "(%d1)", .mode = mode_index, .reg = za0, .index_reg = d1},
      {.text = "(%d1.w,%a0)", .mode = mode_index, .reg = a0, .index_reg = d1, .index_size = 2},
      {.text = "(8,%d1,%a0)", .mode = mode_index, .reg = a0, .index_reg = d1, .disp = constant(8)},
      {.text = "(8,%d1)", .mode = mode_index, .reg = za0, .index_reg = d1, .disp = constant(8)},
      {.text = "8(%d1:l:2,%zpc)", .mode = mode_index, .reg = zpc, .index_reg = d1,
       .index_size = 3, .index_scale = 2, .disp = constant(8)},
      {.text = "8(%d1)", .mode = mode_index, .reg = za0, .index_reg = d1, .disp = constant(8)},
      // A second register pc or zpc is the base; the first is the index.
      {.text = "(8,%a0,%pc)", .mode = mode_index, .reg = pc, .index_reg = a0, .disp = constant(8)},
      {.text = "8(%a1,%zpc)", .mode = mode_index, .reg = zpc, .index_reg = a0 + 1,
       .disp = constant(8)},
      {.text = "(%a0,%pc)", .mode = mode_index, .reg = pc, .index_reg = a0},
      {.text = "(%pc,%pc)", .mode = mode_index, .reg = pc, .index_reg = pc, .error = "syntax error"},
      {.text = "(8,%zpc,%zpc)", .mode = mode_index, .reg = zpc, .index_reg = zpc,
       .disp = constant(8), .error = "syntax error"},
      // Memory indirect.
      {.text = "([8,%a0],%d1,4)", .mode = mode_mem_postindexed, .reg = a0, .index_reg = d1,
       .disp = constant(8), .outer = constant(4)},
      {.text = "([8],%d1.w)", .mode = mode_mem_postindexed, .reg = za0, .index_reg = d1,
       .index_size = 2, .disp = constant(8)},
      {.text = "([8,%a0])", .mode = mode_mem_postindexed, .reg = a0, .disp = constant(8)},
      {.text = "([8,%pc],6)", .mode = mode_mem_postindexed, .reg = pc, .disp = constant(8),
       .outer = constant(6)},
      {.text = "([%a0],%d1*2,12)", .mode = mode_mem_postindexed, .reg = a0, .index_reg = d1,
       .index_scale = 2, .outer = constant(12)},
      {.text = "([%a0],4)", .mode = mode_mem_postindexed, .reg = a0, .outer = constant(4)},
      {.text = "([%zpc])", .mode = mode_mem_postindexed, .reg = zpc},
      {.text = "([8,%a0,%d1],4)", .mode = mode_mem_preindexed, .reg = a0, .index_reg = d1,
       .disp = constant(8), .outer = constant(4)},
      {.text = "([%a0,%d1.l])", .mode = mode_mem_preindexed, .reg = a0, .index_reg = d1,
       .index_size = 3},
      {.text = "([8,%a0,%pc],4)", .mode = mode_mem_preindexed, .reg = pc, .index_reg = a0,
       .disp = constant(8), .outer = constant(4)},
      {.text = "([%a0,%zpc])", .mode = mode_mem_preindexed, .reg = zpc, .index_reg = a0},
      {.text = "([%pc,%pc])", .mode = mode_mem_preindexed, .reg = pc, .index_reg = pc,
       .error = "syntax error"},
      {.text = "([%d1])", .mode = mode_mem_preindexed, .reg = za0, .index_reg = d1},
      {.text = "([8,%d1,%a0],4)", .mode = mode_mem_preindexed, .reg = a0, .index_reg = d1,
       .disp = constant(8), .outer = constant(4)},
      {.text = "([lbl.w,%d1.w*4],2:l)", .mode = mode_mem_preindexed, .reg = za0, .index_reg = d1,
       .index_size = 2, .index_scale = 4, .disp = sym("lbl", 2), .outer = constant(2, 3)},
  };
  for (const parse_case& c : cases) check_case(c);
}

// The same records as for the Motorola forms: "%a0@(8,%d1:w:4)" equals "8(%a0,%d1.w*4)". With two
// groups the first gives disp and the second outer_disp; an index in the first means preindexed,
// in the second postindexed. With nothing before "@" the base is za0.
TEST(operand_parse, mit_operands) {
  const parse_case cases[] = {
      {.text = "%a0@", .mode = mode_addr_indirect, .reg = a0},
      {.text = "%a0@+", .mode = mode_postinc, .reg = a0},
      {.text = "%sp@-", .mode = mode_predec, .reg = a7},
      {.text = "%pc@", .mode = mode_addr_indirect, .reg = pc, .error = "syntax error"},
      {.text = "@", .mode = mode_addr_indirect, .reg = za0, .error = "syntax error"},
      {.text = "@+", .mode = mode_postinc, .reg = za0, .error = "syntax error"},
      {.text = "%a0@(8)", .mode = mode_disp, .reg = a0, .disp = constant(8)},
      {.text = "%pc@(lbl)", .mode = mode_disp, .reg = pc, .disp = sym("lbl")},
      {.text = "@(8)", .mode = mode_index, .reg = za0, .disp = constant(8)},
      {.text = "%zpc@(8)", .mode = mode_index, .reg = zpc, .disp = constant(8)},
      {.text = "%a0@(8,%d1:w:4)", .mode = mode_index, .reg = a0, .index_reg = d1,
       .index_size = 2, .index_scale = 4, .disp = constant(8)},
      {.text = "%a0@(%d1)", .mode = mode_index, .reg = a0, .index_reg = d1},
      {.text = "%a0@(8)@(4,%d1:l)", .mode = mode_mem_postindexed, .reg = a0, .index_reg = d1,
       .index_size = 3, .disp = constant(8), .outer = constant(4)},
      {.text = "%a0@(8)@(%d1)", .mode = mode_mem_postindexed, .reg = a0, .index_reg = d1,
       .disp = constant(8)},
      {.text = "%a0@(8)@(4)", .mode = mode_mem_postindexed, .reg = a0, .disp = constant(8),
       .outer = constant(4)},
      {.text = "%a0@(8,%d1)@(4)", .mode = mode_mem_preindexed, .reg = a0, .index_reg = d1,
       .disp = constant(8), .outer = constant(4)},
      {.text = "@(%d1)@(4)", .mode = mode_mem_preindexed, .reg = za0, .index_reg = d1,
       .outer = constant(4)},
  };
  for (const parse_case& c : cases) check_case(c);
}

// Mask bits 0 to 7 are the data registers, 8 to 15 the address registers, 16 to 23 fp0 to fp7,
// then fpiar 24, fpsr 25 and fpcr 26. A range is computed by subtraction: %d0-%d3 is (1 << 4) - (1
// << 0) = 0x0f.
TEST(operand_parse, register_lists) {
  const parse_case cases[] = {
      {.text = "%d0-%d3", .mode = mode_reg_list, .mask = 0x0f},
      {.text = "%d0/%a0", .mode = mode_reg_list, .mask = 0x101},
      {.text = "%d0-%d3/%a0-%a1/%fp2", .mode = mode_reg_list, .mask = 0x0f | 0x300 | 1u << 18},
      {.text = "%a6/%d2-%d4/%fp7", .mode = mode_reg_list, .mask = 1u << 14 | 0x1c | 1u << 23},
      {.text = "%fpcr/%fpsr", .mode = mode_reg_list, .mask = 1u << 26 | 1u << 25},
      {.text = "%fpiar/%fp0-%fp7", .mode = mode_reg_list, .mask = 1u << 24 | 0xff0000},
      {.text = "%fpi-%fpc", .mode = mode_reg_list, .mask = 7u << 24},
      {.text = "%d0-%a7", .mode = mode_reg_list, .mask = 0xffff},
      // A reversed range: (1 << 2) - (1 << 3), every bit from 2 up.
      {.text = "%d3-%d1", .mode = mode_reg_list, .mask = 0xfffffffcu},
      {.text = "%d0-%d1-%d2", .result = 1, .error = "parse error"},
      {.text = "%d0/", .result = 1, .error = "parse error"},
      {.text = "%d0/%sr", .result = 1, .error = "parse error"},
  };
  for (const parse_case& c : cases) check_case(c);
}

// Two kinds of failure are told apart. A bad index size or scale keeps result 0 and a usable
// record, with that part at its default; text that does not fit the grammar gives result 1. A
// caller must therefore look at error as well as at the result.
TEST(operand_parse, errors) {
  const parse_case cases[] = {
      // The lexer's messages stand when the parse goes through ...
      {.text = "(%a0,%d0.x)", .mode = mode_index, .reg = a0, .index_reg = d0,
       .error = "illegal index size"},
      {.text = "(%a0,%d0*3)", .mode = mode_index, .reg = a0, .index_reg = d0,
       .error = "illegal scale factor"},
      {.text = "(%a0,%d0.w*3)", .mode = mode_index, .reg = a0, .index_reg = d0, .index_size = 2,
       .error = "illegal scale factor"},
      // The bad size letter is passed over, so a scale after it still counts;
      // after ":" a digit is read as the (bad) size, not as the scale.
      {.text = "(%a0,%d0.x*2)", .mode = mode_index, .reg = a0, .index_reg = d0, .index_scale = 2,
       .error = "illegal index size"},
      {.text = "(%a0,%d0:4)", .mode = mode_index, .reg = a0, .index_reg = d0,
       .error = "illegal index size"},
      {.text = "(%a0,%d0.", .result = 1, .error = "parse error"},
      // ... and are replaced by the parser's.
      {.text = "%d0.x", .result = 1, .error = "parse error"},
      {.text = "%d0*3", .result = 1, .error = "parse error"},
      {.text = "", .result = 1, .error = "parse error"},
      {.text = "%pc", .result = 1, .error = "parse error"},
      {.text = "%za0", .result = 1, .error = "parse error"},
      {.text = "(%d0)+", .result = 1, .error = "parse error"},
      {.text = "(%a0)+4", .result = 1, .error = "parse error"},
      {.text = "(%a0,d1)", .result = 1, .error = "parse error"},
      {.text = "-(%d0)", .result = 1, .error = "parse error"},
      {.text = "-%d0", .result = 1, .error = "parse error"},
      {.text = "%d0-", .result = 1, .error = "parse error"},
      {.text = "#%d0", .result = 1, .error = "parse error"},
      {.text = "(%a0,%sr)", .result = 1, .error = "parse error"},
      {.text = "([8,%a0],%pc)", .result = 1, .error = "parse error"},
      {.text = "%a0@(8)@", .result = 1, .error = "parse error"},
      // Text the expression parser leaves unread is not dropped.
      {.text = "1 2", .result = 1, .error = "parse error"},
      {.text = "4 (%a0)", .mode = mode_disp, .reg = a0, .disp = constant(4)},
  };
  for (const parse_case& c : cases) check_case(c);
}

TEST(operand_parse, stack_limit) {
  // A list of n single registers holds 2n entries on the parser's stack at
  // its deepest (the start state, n - 1 pairs of register and "/", the
  // last register); 10000 entries fit.
  auto list = [](int n) {
    // Cycles through %d0 to %d7, so a list of eight or more registers has the mask 0xff.
    std::string s;
    for (int i = 0; i < n; ++i) {
      if (i) s += '/';
      s += "%d" + std::to_string(i % 8);
    }
    return s;
  };
  // 5000 registers need exactly 2 * 5000 = 10000 entries, the largest list that fits.
  std::string fits = list(5000);
  operand op;
  EXPECT_EQ(operand_parse(fits.data(), op), 0);
  EXPECT_EQ(op.mode, mode_reg_list);
  EXPECT_EQ(op.mask, 0xffu);
  EXPECT_EQ(op.error, nullptr);

  // One register more needs 10002 entries. The separate result 2 keeps this apart from text that
  // is no operand.
  std::string too_long = list(5001);
  EXPECT_EQ(operand_parse(too_long.data(), op), 2);
  EXPECT_STREQ(op.error, "parser stack overflow");

  // An error before the limit is an ordinary parse error.
  std::string bad = "%d0//" + list(6000);
  // The second "/" is refused after a few tokens, so the limit is not reached although the rest of
  // the text is long enough to exceed it.
  EXPECT_EQ(operand_parse(bad.data(), op), 1);
  EXPECT_STREQ(op.error, "parse error");
}

TEST(operand_parse, record_is_reset_and_error_scoped) {
  operand op;
  // Fills the record with leftovers that a plain data register would not overwrite by itself, so
  // their absence afterwards shows that the parse clears the record first.
  op.mode = mode_reg_list;
  op.mask = 7;
  op.error = "old";
  op.reg = 5;
  std::string text = "%d1";
  EXPECT_EQ(operand_parse(text.data(), op), 0);
  EXPECT_EQ(op.mask, 0u);
  EXPECT_EQ(op.error, nullptr);
  EXPECT_EQ(op.index_reg, reg_zd0);
  EXPECT_EQ(op.disp.exp.op, expr_kind::absent);
  EXPECT_EQ(op.outer_disp.exp.op, expr_kind::absent);
  // Outside a parse the error report has no operand to write to.
  operand_error("stray");
  // operand_error is given no record, so the parser has to remember the current one during a
  // parse. The link must be gone once operand_parse has returned, or this message would land in
  // op.
  EXPECT_EQ(op.error, nullptr);
}

// ---------------------------------------------------------------------------
// The splitter

// Splits a whole operand field: the mode of each operand parsed, where each
// call returned, and the error that stopped the field.
struct split_result {
  // Holds only operands that parsed. When an error stops the field, next therefore has one entry
  // more than mode.
  std::vector<int> mode;
  std::vector<std::size_t> next;  // offsets where each call returned
  const char* error = nullptr;
};
// Takes the field by reference so that the caller can check afterwards that the splitter put back
// what it changed. The loop ends at the terminating null and relies on each call returning a
// position further on.
split_result split_all(std::string& field) {
  split_result r;
  char* p = field.data();
  while (*p) {
    operand op;
    // The returned pointer is past the separator: for "%d0,%d1" the calls return offsets 4 and 7,
    // the second being the end of the text.
    char* next = operand_split(p, op);
    // Recorded before the error check, so the tests also pin down where a failing call stopped.
    r.next.push_back(static_cast<std::size_t>(next - field.data()));
    if (op.error) {
      r.error = op.error;
      break;
    }
    r.mode.push_back(op.mode);
    p = next;
  }
  return r;
}

// Commas inside parentheses do not separate. A colon does, unless it begins a size suffix:
// "1:(%a0)" splits at 2, "lbl:w,%d0" only at 6. In "%d0{#1:#8},%d1" the brace and the comma after
// it are passed together, giving 11. An extra ")" is reported with the pointer on that character.
TEST(operand_split, operand_ends) {
  struct {
    const char* field;
    std::vector<int> modes;
    std::vector<std::size_t> next;
    const char* error;
  } cases[] = {
      {"%d0,%d1", {mode_data_reg, mode_data_reg}, {4, 7}, nullptr},
      {"8(%a0,%d1),%d2", {mode_index, mode_data_reg}, {11, 14}, nullptr},
      {"%d1:%d2", {mode_data_reg, mode_data_reg}, {4, 7}, nullptr},
      {"%d0{#1:#8},%d1", {mode_data_reg, mode_immediate, mode_immediate, mode_data_reg},
       {4, 7, 11, 14}, nullptr},
      {"%d0{%d1:%d2}", {mode_data_reg, mode_data_reg, mode_data_reg}, {4, 8, 12}, nullptr},
      {"lbl:w,%d0", {mode_absolute, mode_data_reg}, {6, 9}, nullptr},
      {"1:(%a0)", {mode_absolute, mode_addr_indirect}, {2, 7}, nullptr},
      {"(%a0", {}, {4}, "Missing )"},
      {"%a0),%d0", {}, {3}, "Extra )"},
      {"%d0,(%a0)),%d1", {mode_data_reg}, {4, 9}, "Extra )"},
      {"%d0-,%d1", {}, {4}, "parse error"},
  };
  for (const auto& c : cases) {
    std::string field = c.field;
    split_result r = split_all(field);
    EXPECT_EQ(field, c.field) << "text restored";
    EXPECT_EQ(r.mode, c.modes) << c.field;
    EXPECT_EQ(r.next, c.next) << c.field;
    if (c.error) EXPECT_STREQ(r.error, c.error) << c.field;
    else EXPECT_EQ(r.error, nullptr) << c.field;
  }
}

// The operand before the trailing comma is good, so its record stays free of errors. The missing
// one is reported through the general error count, which is why that is compared before and after.
TEST(operand_split, missing_operand_is_reported) {
  std::string field = "%d0,";
  operand op;
  int before = errors_so_far();
  char* next = operand_split(field.data(), op);
  EXPECT_EQ(next, field.data() + 4);
  EXPECT_EQ(op.mode, mode_data_reg);
  EXPECT_EQ(op.error, nullptr);
  EXPECT_EQ(errors_so_far(), before + 1);
}

TEST(operand_split, mri_quotes) {
  // Outside MRI mode a quote is an ordinary character.
  std::string field = "#'(',%d0";
  operand op;
  // The quoted "(" counts as an open parenthesis here, so the comma does not end the operand and
  // the text runs out with the parenthesis unclosed.
  operand_split(field.data(), op);
  EXPECT_STREQ(op.error, "Missing )");

  settings.mri_mode = true;
  // Starts from a fresh record, so the earlier "Missing )" cannot be mistaken for a result of the
  // second call.
  op = operand{};
  char* next = operand_split(field.data(), op);
  // Switched back before the checks, so nothing after the one call runs in MRI mode.
  settings.mri_mode = false;
  // The operand ends at the comma after the quote: #'(' is the immediate 40.
  EXPECT_EQ(next, field.data() + 5);
  EXPECT_EQ(op.error, nullptr);
  EXPECT_EQ(op.mode, mode_immediate);
  EXPECT_EQ(op.disp.exp.op, expr_kind::constant);
  EXPECT_EQ(op.disp.exp.number, '(');
}

// ---------------------------------------------------------------------------
// Optional register prefixes (in a child process: the register symbols of
// that mode replace nothing of the default set).

[[noreturn]] void optional_prefix_child() {
  // The environment has already entered the register symbols with the prefix required. The flag is
  // set before the second setup so that this call runs in the optional mode.
  reg_prefix_optional = true;
  register_symbols_setup();
  // Covers plain and prefixed names, both cases and both syntaxes, with the same records as in the
  // default mode. "d0", an ordinary symbol there, is a data register here.
  const parse_case cases[] = {
      {.text = "d0", .mode = mode_data_reg, .reg = d0},
      {.text = "%d0", .mode = mode_data_reg, .reg = d0},
      {.text = "D0", .mode = mode_data_reg, .reg = d0},
      {.text = "-(a0)", .mode = mode_predec, .reg = a0},
      {.text = "a0@(8,d1:w:4)", .mode = mode_index, .reg = a0, .index_reg = d1, .index_size = 2,
       .index_scale = 4, .disp = constant(8)},
      {.text = "d0-d3/A0", .mode = mode_reg_list, .mask = 0x10f},
      {.text = "pc@", .mode = mode_addr_indirect, .reg = pc, .error = "syntax error"},
  };
  for (const parse_case& c : cases) check_case(c);
  // Failed expectations in the child are not passed to the parent's test result, so the exit
  // status carries them: 1 if a check failed, 0 otherwise.
  std::exit(::testing::Test::HasFailure() ? 1 : 0);
}

// The changed flag and the extra symbols end with the child process, so the tests in the parent
// keep the default mode whatever order they run in.
TEST(operand_parse, optional_prefixes) {
  EXPECT_EXIT(optional_prefix_child(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
