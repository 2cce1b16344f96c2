// The instruction assembler's record: the words, fixup requests and frag
// requests a statement leaves (where each request points after inserted
// words), the inserted coprocessor operand, the operand limits, quick
// optimisation and the MRI shortcut; get_number's range codes; the
// relaxation table and the estimate and conversion paths that a whole run
// cannot reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_encode.h"
#include "assembler/m68k/m68k_insn.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/opcodes.h"
#include "assembler/m68k/registers.h"
#include "tests/unit/m68k_environment.h"
#include "assembler/m68k/relax.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new m68k_environment);

// Keeps the processor selection and the target flags of one test.
class m68k_ip_test : public testing::Test {
 protected:
  void SetUp() override {
    saved_processors_ = selected_processors;
    saved_quick_ = quick_optimize;
    saved_fpu_ = default_fpu_id;
  }
  void TearDown() override {
    selected_processors = saved_processors_;
    quick_optimize = saved_quick_;
    default_fpu_id = saved_fpu_;
  }

  // Runs the matcher on a copy of the statement.
  const instruction& ip(const char* statement) {
    text_.assign(statement, statement + std::strlen(statement) + 1);
    insn_ = instruction{};
    m68k_ip(insn_, text_.data());
    return insn_;
  }

  static std::vector<std::uint16_t> words(const instruction& insn) {
    return {insn.words, insn.words + insn.word_total};
  }

 private:
  unsigned saved_processors_ = 0;
  bool saved_quick_ = true;
  std::int32_t saved_fpu_ = 0;
  std::vector<char> text_;
  instruction insn_;
};

using w = std::vector<std::uint16_t>;

TEST_F(m68k_ip_test, MnemonicErrors) {
  EXPECT_STREQ(ip("").error, "No operator");
  EXPECT_STREQ(ip(" ").error, "No operator");
  EXPECT_STREQ(ip("xyz %d0").error, "Unknown operator");
  // Letter case is not folded by the matcher (the statement reader does it).
  EXPECT_STREQ(ip("MOVE.L %d0,%d1").error, "Unknown operator");
  // Only the last dot goes, wherever it stands.
  EXPECT_EQ(ip("mo.vel %d0,%d1").error, nullptr);
  EXPECT_STREQ(ip("mov.e.l %d0,%d1").error, "Unknown operator");
  EXPECT_EQ(ip("move.l %d0,%d1").error, nullptr);
}

// The mnemonic is looked up with its last dot left out, wherever the dot
// stands and however many there are; long names take the same way.
TEST_F(m68k_ip_test, MnemonicDots) {
  struct dot_case {
    std::string statement;
    const char* error;
    w words;
  };
  const dot_case cases[] = {
      // move.l %d0,%d1 is 0x2200 (size 2, destination register 1, both modes 0); nop is 0x4e71.
      {"move.l %d0,%d1", nullptr, {0x2200}},
      {"movel. %d0,%d1", nullptr, {0x2200}},
      {".movel %d0,%d1", nullptr, {0x2200}},
      {"mo.vel %d0,%d1", nullptr, {0x2200}},
      {"nop.", nullptr, {0x4e71}},
      {"n.o.p", "Unknown operator", {}},
      {"m.o.v.e.l %d0,%d1", "Unknown operator", {}},
      {"move..l %d0,%d1", "Unknown operator", {}},
      {".", "Unknown operator", {}},
      {"..", "Unknown operator", {}},
      {std::string(31, 'x') + ".", "Unknown operator", {}},
      {std::string(32, 'x') + ".", "Unknown operator", {}},
      {std::string(20, '.') + std::string(20, 'x'), "Unknown operator", {}},
      {std::string(40, 'x') + ".l %d0", "Unknown operator", {}},
      // Seven letters and a dot, and eight letters with or without one, on
      // either side of the names looked up as a packed word. fmovem.x of
      // all eight registers to -(sp) is f227 e0ff (mode 4, register 7;
      // static list, predecrement); fmovecr.x #0,%fp1 is f200 5c80.
      {"fmovem.x %fp0-%fp7,-(%sp)", nullptr, {0xf227, 0xe0ff}},
      {"fmovemx %fp0-%fp7,-(%sp)", nullptr, {0xf227, 0xe0ff}},
      {"fmovemx. %fp0-%fp7,-(%sp)", nullptr, {0xf227, 0xe0ff}},
      {"fmovecr.x #0,%fp1", nullptr, {0xf200, 0x5c80}},
      {"fmovecrx #0,%fp1", nullptr, {0xf200, 0x5c80}},
      {".fmovecrx #0,%fp1", nullptr, {0xf200, 0x5c80}},
      {"fmovecr.x. #0,%fp1", "Unknown operator", {}},
      {"fmo.vem.x %fp0-%fp7,-(%sp)", "Unknown operator", {}},
      {"fmovemxx %fp0-%fp7,-(%sp)", "Unknown operator", {}},
      // A byte that is neither blank, tab nor dot belongs to the name.
      {std::string("move\x01.l %d0,%d1"), "Unknown operator", {}},
      {std::string("move\xff.l %d0,%d1"), "Unknown operator", {}},
      {std::string("move\r.l %d0,%d1"), "Unknown operator", {}},
      {"move.l\t%d0,%d1", nullptr, {0x2200}},
      {"nop", nullptr, {0x4e71}},
      {"n.op", nullptr, {0x4e71}},
  };
  for (const dot_case& c : cases) {
    const instruction& insn = ip(c.statement.c_str());
    if (c.error)
      EXPECT_STREQ(insn.error, c.error) << c.statement;
    else
      EXPECT_EQ(insn.error, nullptr) << c.statement;
    EXPECT_EQ(words(insn), c.words) << c.statement;
  }
}

// The mnemonic scan against the hash: every name of the tables, written
// with a dot at every place, with two dots, in upper case and a byte longer
// or shorter, and random names of letters and dots, as a statement without
// operands. The statement names no entry ("Unknown operator") exactly when
// the hash has none for the name without its last dot; otherwise it takes
// the first variant of that entry that fits no operands (a coprocessor
// instruction: only the inserted coprocessor operand), or fails with
// another message when none does.
TEST_F(m68k_ip_test, MnemonicsAreTheHashEntriesWithoutTheirLastDot) {
  std::vector<std::string> names;
  for (const opcode_entry& row : opcode_table()) names.emplace_back(row.mnemonic);
  for (const opcode_alias& a : opcode_aliases()) names.emplace_back(a.alias);
  for (const opcode_alias& a : unsigned_condition_aliases()) names.emplace_back(a.alias);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());

  std::vector<std::string> statements;
  for (const std::string& name : names) {
    statements.push_back(name);
    for (std::size_t i = 0; i <= name.size(); ++i) {
      std::string one = name;
      one.insert(i, 1, '.');
      statements.push_back(one);
      for (std::size_t j = i + 1; j <= one.size(); j += 3) {
        std::string two = one;
        two.insert(j, 1, '.');
        statements.push_back(two);
      }
    }
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    statements.push_back(upper);
    statements.push_back(name + "x");
    statements.push_back(name.substr(0, name.size() - 1) + "." + name.back());
    statements.push_back(name.substr(0, name.size() - 1));
  }
  std::mt19937 random(68030);
  const std::string letters = "abcdeflmnopqrstuvwx.";
  for (int i = 0; i < 5000; ++i) {
    std::string name(std::uniform_int_distribution<std::size_t>(1, 10)(random), '.');
    for (char& c : name) c = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
    statements.push_back(name);
  }

  int found = 0;
  for (const std::string& statement : statements) {
    std::string name = statement;
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot, 1);
    const auto* first = static_cast<const opcode_variant*>(hash_lookup(opcode_hash(), name));
    if (first && !first->operand_spec) continue;  // a directive
    const instruction& insn = ip(statement.c_str());
    if (!first) {
      EXPECT_STREQ(insn.error, "Unknown operator") << statement;
      continue;
    }
    const bool coprocessor = first->operand_spec[0] == 'I';
    const opcode_variant* expected = nullptr;
    for (const opcode_variant* v = first; v && !expected; v = v->next_variant)
      if (v->operand_count == (coprocessor ? 1 : 0) && (v->cpu_mask & selected_processors)) expected = v;
    if (!expected) {
      EXPECT_NE(insn.error, nullptr) << statement;
      if (insn.error) EXPECT_STRNE(insn.error, "Unknown operator") << statement;
      continue;
    }
    ++found;
    ASSERT_EQ(insn.error, nullptr) << statement;
    ASSERT_EQ(insn.word_total, expected->word_count) << statement;
    // The coprocessor operand fills bits 9 to 11 of the first word.
    const std::uint16_t field = coprocessor ? 0x0e00 : 0;
    EXPECT_EQ(insn.words[0] & ~field, expected->opcode_bits >> 16) << statement;
    if (expected->word_count == 2) EXPECT_EQ(insn.words[1], expected->opcode_bits & 0xffff) << statement;
  }
  // Names without operands the processor has (nop, rts, ...) were met.
  EXPECT_GT(found, 100);
}

// An operand that fails its encoding keeps its message, and the record
// names the first such operand in operand order for the statement.
TEST_F(m68k_ip_test, FirstFailedOperandIsNoted) {
  struct failure_case {
    const char* statement;
    int failing;  // the operand whose message the statement gets, -1 none
  };
  const failure_case cases[] = {
      {"move.l %d0,%d1", -1},
      {"move.l lbl.b,%d0", 0},
      {"move.l %d0,4.b", 1},
      {"move.l lbl.b,4.b", 0},
      {"move.w #0x10000,%d0", 0},
  };
  for (const failure_case& c : cases) {
    const instruction& insn = ip(c.statement);
    EXPECT_EQ(insn.error, nullptr) << c.statement;
    if (c.failing < 0) {
      EXPECT_EQ(insn.operand_error, nullptr) << c.statement;
      continue;
    }
    ASSERT_NE(insn.operand_error, nullptr) << c.statement;
    EXPECT_EQ(insn.operand_error, insn.operands[c.failing].error) << c.statement;
    for (int i = 0; i < c.failing; ++i) EXPECT_EQ(insn.operands[i].error, nullptr) << c.statement;
  }
}

// Where each fixup request points: at the field itself, also after a word
// inserted behind the fixed opcode words (register masks, immediates of
// "#" operands), which moves the requests of later words along.
struct reloc_case {
  const char* statement;
  w words;
  std::int32_t byte_offset;
  char width;
  bool pcrel;
  std::int32_t adjust;
};

TEST_F(m68k_ip_test, FixupRequestsPointAtTheirFields) {
  const reloc_case cases[] = {
      {"move.l #foo,%d0", {0x203c, 0, 0}, 2, 'l', false, 0},
      {"addi.w #foo,(%a0)", {0x0650, 0}, 2, 'w', false, 0},
      {"addi.b #foo,%d0", {0x0600, 0}, 3, 'b', false, 0},
      {"link %a6,#foo", {0x4e56, 0}, 2, 'W', false, 0},
      {"trapeq.l #foo", {0x57fb, 0, 0}, 2, 'l', false, 0},
      // The address follows the inserted mask word.
      {"movem.l foo,%d0-%d1", {0x4cf9, 0x0003, 0, 0}, 4, 'l', false, 0},
      {"movem.w foo:w,%a0", {0x4cb8, 0x0100, 0}, 4, 'w', false, 0},
      // The mask byte of the second word.
      {"fmovem.x #foo,(%a0)", {0xf210, 0xf000}, 3, '3', false, 0},
      {"bra.s foo", {0x6000}, 1, 'B', true, '@'},
      {"bra.w foo", {0x6000, 0}, 2, 'w', true, 0},
      {"fbeq.l foo", {0xf2c1, 0, 0}, 2, 'l', true, 0},
      {"move.w foo(%pc),%d0", {0x303a, 0}, 2, 'w', true, 0},
      {"move.l foo:b(%a1,%d2),%d0", {0x2031, 0x2800}, 3, 'B', false, 0},
      {"move.l (foo,%a1,%d2),%d0", {0x2031, 0x2930, 0, 0}, 4, 'l', false, 0},
  };
  selected_processors = cpu_68020 | fpu_68881;
  for (const reloc_case& c : cases) {
    // d16(pc) with a symbol is a word fixup only where the 16-bit form is
    // certain: on the 68000.
    selected_processors = std::strstr(c.statement, "(%pc)") ? cpu_68000 : cpu_68020 | fpu_68881;
    const instruction& insn = ip(c.statement);
    ASSERT_EQ(insn.error, nullptr) << c.statement;
    EXPECT_EQ(words(insn), c.words) << c.statement;
    ASSERT_EQ(insn.reloc_request_count, 1) << c.statement;
    const reloc_request& r = insn.reloc_requests[0];
    EXPECT_EQ(r.byte_offset, c.byte_offset) << c.statement;
    EXPECT_EQ(r.width_letter, c.width) << c.statement;
    EXPECT_EQ(r.pcrel, c.pcrel) << c.statement;
    EXPECT_EQ(r.pcrel_adjust, c.adjust) << c.statement;
    EXPECT_EQ(insn.frag_request_count, 0) << c.statement;
  }
}

struct frag_case {
  const char* statement;
  unsigned processors;
  w words;
  std::int32_t word_position;
  unsigned state;
};

TEST_F(m68k_ip_test, FragRequestsAndTheirStates) {
  symbol* text_label = symbol_lookup_or_create("text_label");
  symbol_set_segment(text_label, seg_text);
  const unsigned m68020 = cpu_68020 | fpu_68881 | mmu_68851;
  const frag_case cases[] = {
      {"jra foo", m68020, {0x6000}, 1, 7},
      {"jbsr foo", cpu_68000, {0x6100}, 1, 7},
      {"jeq foo", m68020, {0x6700}, 1, 7},
      {"jeq foo", cpu_68000, {0x6700}, 1, 19},
      {"jeq 100", m68020, {0x6700}, 1, 19},
      {"fjeq foo", m68020, {0xf281}, 1, 11},
      {"dbf %d0,foo", m68020, {0x51c8}, 1, 23},
      {"lea foo(%pc),%a0", m68020, {0x41fb}, 1, 27},
      {"lea foo(%pc,%d0),%a0", m68020, {0x41fb, 0x0800}, 2, 31},
      {"lea text_label,%a0", m68020, {0x41fa}, 1, 15},
      // The mask word goes in front of the operand's variable part.
      {"movem.l text_label,%d0-%d1", m68020, {0x4cfa, 0x0003}, 2, 15},
      {"fmove.x text_label,%fp1", m68020, {0xf23a, 0x4880}, 2, 15},
  };
  for (const frag_case& c : cases) {
    selected_processors = c.processors;
    const instruction& insn = ip(c.statement);
    ASSERT_EQ(insn.error, nullptr) << c.statement;
    EXPECT_EQ(words(insn), c.words) << c.statement;
    ASSERT_EQ(insn.frag_request_count, 1) << c.statement;
    EXPECT_EQ(insn.frag_requests[0].word_position, c.word_position) << c.statement;
    EXPECT_EQ(insn.frag_requests[0].relax_state, c.state) << c.statement;
    EXPECT_EQ(insn.reloc_request_count, 0) << c.statement;
  }
  // A plain branch to a difference of symbols is not relaxed.
  selected_processors = m68020;
  const instruction& insn = ip("jra foo-bar");
  EXPECT_EQ(insn.frag_request_count, 0);
  EXPECT_EQ(words(insn), (w{0x60ff, 0, 0}));
}

// A text symbol where the address must be alterable (a destination, the
// operand of clr or of a bit change) is not made pc-relative: it stays
// absolute long, with a fixup, where a source may take the variable part.
TEST_F(m68k_ip_test, AlterableTextAddressesStayAbsolute) {
  symbol* text_label = symbol_lookup_or_create("text_label");
  symbol_set_segment(text_label, seg_text);
  selected_processors = cpu_68020 | fpu_68881 | mmu_68851;
  struct alterable_case {
    const char* statement;
    w words;
  };
  const alterable_case cases[] = {
      {"move.l %d0,text_label", {0x23c0, 0, 0}},    // mode 7 register 1 as destination
      {"clr.l text_label", {0x42b9, 0, 0}},
      {"addq.w #1,text_label", {0x5279, 0, 0}},
      {"bset #1,text_label", {0x08f9, 0x0001, 0, 0}},
  };
  for (const alterable_case& c : cases) {
    const instruction& insn = ip(c.statement);
    ASSERT_EQ(insn.error, nullptr) << c.statement;
    EXPECT_EQ(words(insn), c.words) << c.statement;
    EXPECT_EQ(insn.frag_request_count, 0) << c.statement;
    ASSERT_EQ(insn.reloc_request_count, 1) << c.statement;
    EXPECT_EQ(insn.reloc_requests[0].width_letter, 'l') << c.statement;
    EXPECT_EQ(insn.reloc_requests[0].byte_offset, 2 * (static_cast<int>(c.words.size()) - 2)) << c.statement;
  }
  // The same symbol as a source takes the variable part.
  const instruction& source = ip("move.l text_label,%d0");
  EXPECT_EQ(source.frag_request_count, 1);
  EXPECT_EQ(words(source), (w{0x203a}));
}

TEST_F(m68k_ip_test, CoprocessorOperandIsInserted) {
  const instruction& insn = ip("fmove.x %fp0,%fp1");
  ASSERT_EQ(insn.error, nullptr);
  EXPECT_EQ(insn.operand_count, 3);
  EXPECT_EQ(insn.operands[0].mode, mode_control_reg);
  EXPECT_EQ(insn.operands[0].reg, reg_cop1);
  EXPECT_EQ(insn.operands[2].reg, reg_fp0 + 1);
  EXPECT_EQ(words(insn), (w{0xf200, 0x0080}));
  default_fpu_id = reg_cop0 + 3;
  EXPECT_EQ(words(ip("fmove.x %fp0,%fp1")), (w{0xf600, 0x0080}));
}

TEST_F(m68k_ip_test, TooManyOperandsAreRefused) {
  EXPECT_STREQ(ip("move.l %d0,%d1,%d2,%d3,%d4,%d5,%d6,%d7").error, "operands mismatch");
  EXPECT_STREQ(ip("move.l %d0,%d1,%d2,%d3,%d4,%d5").error, "operands mismatch");
  // Six operands and the inserted coprocessor one make seven.
  EXPECT_STREQ(ip("fadd.x %fp0,%fp1,%fp2,%fp3,%fp4,%fp5").error, "operands mismatch");
  EXPECT_STREQ(ip("fadd.x %fp0,%fp1,%fp2,%fp3,%fp4,%fp5,%fp6,%fp7").error, "operands mismatch");
}

TEST_F(m68k_ip_test, ProcessorMessages) {
  selected_processors = cpu_68000;
  EXPECT_STREQ(ip("bfextu %d0{#1:#8},%d1").error,
               "invalid instruction for this architecture; needs 68020 or higher");
  EXPECT_STREQ(ip("pflusha").error, "invalid instruction for this architecture; needs mmu (68030 or 68851)");
  EXPECT_STREQ(ip("movec %vbr,%d0").error, "invalid instruction for this architecture; needs 68010 or higher");
  EXPECT_STREQ(ip("plpar (%a0)").error, "invalid instruction for this architecture; needs 68060");
  EXPECT_STREQ(ip("callm #1,(%a0)").error,
               "invalid instruction for this architecture; needs 68020 or 68k or 68ec020");
  selected_processors = cpu_68020;
  EXPECT_STREQ(ip("fadd.x %fp0,%fp1").error,
               "invalid instruction for this architecture; needs fpu (68040, 68060 or 68881/68882)");
  // A variant of the right processor that refuses the operands makes it an
  // operand problem.
  EXPECT_STREQ(ip("move.l %d0").error, "operands mismatch");
}

TEST_F(m68k_ip_test, QuickOptimisation) {
  EXPECT_EQ(words(ip("add.w #1,%d0")), (w{0x5240}));
  EXPECT_EQ(words(ip("move.l #5,%d0")), (w{0x7005}));
  quick_optimize = false;
  EXPECT_EQ(words(ip("add.w #1,%d0")), (w{0x0640, 0x0001}));
  EXPECT_EQ(words(ip("addq.w #1,%d0")), (w{0x5240}));
  EXPECT_EQ(words(ip("move.l #5,%d0")), (w{0x203c, 0, 5}));
  EXPECT_EQ(words(ip("moveq #5,%d0")), (w{0x7005}));
  EXPECT_EQ(words(ip("movq #5,%d0")), (w{0x7005}));
  // Shifts take their count without a "q" in the name.
  EXPECT_EQ(words(ip("lsl.l #2,%d1")), (w{0xe589}));
}

TEST_F(m68k_ip_test, RegisterListConversionsStayForLaterVariants) {
  // "Lw&s" turns d0 into a list and fails on -(sp); "lw-s" takes the list.
  const instruction& insn = ip("movem.l %d0,-(%sp)");
  ASSERT_EQ(insn.error, nullptr);
  EXPECT_EQ(insn.operands[0].mode, mode_reg_list);
  EXPECT_EQ(words(insn), (w{0x48e7, 0x8000}));
  // A constant absolute operand is a mask.
  EXPECT_EQ(words(ip("movem.l 0x0101,-(%sp)")), (w{0x48e7, 0x8080}));
  // Floating-point control registers as a list of fmovem.l.
  EXPECT_EQ(words(ip("fmovem.l %fpcr/%fpsr,(%a0)")), (w{0xf210, 0xb800}));
}

TEST(m68k_mri, BareInstructionIgnoresTheRest) {
  settings.mri_mode = true;
  opcode_hash_load(true);
  instruction insn;
  char text[] = "rts this is not an operand";
  m68k_ip(insn, text);
  EXPECT_EQ(insn.error, nullptr);
  EXPECT_EQ(insn.word_total, 1);
  EXPECT_EQ(insn.words[0], 0x4e75);
  // The unsized branch is the relaxable one.
  insn = instruction{};
  char branch[] = "bra foo";
  m68k_ip(insn, branch);
  EXPECT_EQ(insn.frag_request_count, 1);
  settings.mri_mode = false;
  opcode_hash_load(false);
  insn = instruction{};
  char word_branch[] = "bra foo";
  m68k_ip(insn, word_branch);
  EXPECT_EQ(insn.frag_request_count, 0);
  EXPECT_EQ(insn.word_total, 2);
}

// ---------------------------------------------------------------------------
// get_number

struct number_case {
  std::int32_t value;
  int range_code;
  std::int32_t result;
  bool warns;
};

TEST(m68k_get_number, RangeCodes) {
  const number_case cases[] = {
      {1, range_quick, 1, false},       {8, range_quick, 8, false},      {0, range_quick, 1, true},
      {9, range_quick, 1, true},        {7, range_3bits, 7, false},      {8, range_3bits, 0, true},
      {-1, range_3bits, 0, true},       {15, range_4bits, 15, false},    {16, range_4bits, 0, true},
      {32, range_bitfield, 32, false},  {33, range_bitfield, 0, true},   {127, range_7bits, 127, false},
      {128, range_7bits, 0, true},      {-64, range_kfactor, -64, false}, {63, range_kfactor, 63, false},
      {64, range_kfactor, 0, true},     {-65, range_kfactor, 0, true},   {-128, range_byte, -128, false},
      {128, range_byte, 0, true},       {4095, range_12bits, 4095, false}, {4096, range_12bits, 0, true},
      {-5, range_any, -5, false},       {100000, range_none, 100000, false},
  };
  big_snapshot none;
  for (const number_case& c : cases) {
    sized_expression se;
    se.exp.op = expr_kind::constant;
    se.exp.number = c.value;
    const int before = warnings_so_far();
    testing::internal::CaptureStderr();
    EXPECT_EQ(get_number(se, c.range_code, none), c.result) << c.value << " code " << c.range_code;
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings_so_far() != before, c.warns) << c.value << " code " << c.range_code << ": " << out;
    if (c.warns)
      EXPECT_NE(out.find(c.range_code == range_quick ? "expression out of range: defaulting to 1"
                                                      : "expression out of range: defaulting to 0"),
                std::string::npos);
    EXPECT_EQ(se.exp.number, c.result);
  }
}

TEST(m68k_get_number, AbsentSymbolicAndSized) {
  big_snapshot none;
  sized_expression absent;
  absent.exp.op = expr_kind::absent;
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_number(absent, range_quick, none), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("expression out of range: defaulting to 1"),
            std::string::npos);
  absent.exp.op = expr_kind::absent;
  EXPECT_EQ(get_number(absent, range_any, none), 0);
  EXPECT_EQ(absent.exp.op, expr_kind::constant);

  // A symbol is left to the fixups with codes 0 and 80, replaced otherwise.
  symbol* s = symbol_lookup_or_create("undefined_one");
  sized_expression sym;
  sym.exp.op = expr_kind::symbol;
  sym.exp.add_symbol = s;
  sym.exp.number = 12;
  EXPECT_EQ(get_number(sym, range_any, none), 12);
  EXPECT_EQ(sym.exp.op, expr_kind::symbol);
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_number(sym, range_4bits, none), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't deal with expression; defaulting to 0"),
            std::string::npos);
  EXPECT_EQ(sym.exp.op, expr_kind::constant);

  sized_expression byte;
  byte.size = 1;
  byte.exp.op = expr_kind::constant;
  byte.exp.number = 256;
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_number(byte, range_any, none), 256);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("expression doesn't fit in BYTE"), std::string::npos);
  byte.exp.number = -255;
  const int before = warnings_so_far();
  get_number(byte, range_any, none);
  EXPECT_EQ(warnings_so_far(), before);
  sized_expression word;
  word.size = 2;
  word.exp.op = expr_kind::constant;
  word.exp.number = 65536;
  testing::internal::CaptureStderr();
  get_number(word, range_any, none);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("expression doesn't fit in WORD"), std::string::npos);
}

TEST(m68k_get_number, FloatingPointValues) {
  // 1.5 in single precision is 0x3fc00000.
  operand op;
  char text[] = "#1.5";
  ASSERT_EQ(operand_parse(text, op), 0);
  ASSERT_EQ(op.disp.exp.op, expr_kind::big);
  big_snapshot big;
  snapshot_big(op, big);
  // Another floating-point value parsed later does not disturb the snapshot.
  operand other;
  char text2[] = "#2.5";
  ASSERT_EQ(operand_parse(text2, other), 0);
  sized_expression se = op.disp;
  EXPECT_EQ(get_number(se, range_any, big), 0x3fc00000);
  EXPECT_EQ(se.exp.op, expr_kind::constant);
  // A code that checks a range does not take the fraction.
  se = op.disp;
  testing::internal::CaptureStderr();
  EXPECT_EQ(get_number(se, range_4bits, big), 0);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Can't deal with expression; defaulting to 0"),
            std::string::npos);
  // Code 0 returns the big value unchanged.
  se = op.disp;
  EXPECT_EQ(get_number(se, range_none, big), op.disp.exp.number);
  EXPECT_EQ(se.exp.op, expr_kind::big);
}

// ---------------------------------------------------------------------------
// Relaxation

TEST(m68k_relax, TableIsTheSameForEveryProcessor) {
  struct row {
    unsigned state;
    relax_entry entry;
  };
  const row rows[] = {
      {4, {127, -128, 0, 5}},     {5, {32767, -32768, 2, 6}},  {6, {0, 0, 4, 0}},
      {9, {32767, -32768, 2, 10}}, {10, {0, 0, 4, 0}},          {13, {32767, -32768, 2, 14}},
      {14, {0, 0, 4, 0}},         {16, {127, -128, 0, 17}},    {17, {32767, -32768, 2, 18}},
      {18, {0, 0, 6, 0}},         {21, {32767, -32768, 2, 22}}, {22, {0, 0, 10, 0}},
      {25, {32767, -32768, 2, 26}}, {26, {0, 0, 6, 0}},         {28, {125, -130, 0, 29}},
      {29, {32765, -32770, 2, 30}}, {30, {0, 0, 4, 0}},
  };
  m68k_relax_begin();
  auto table = m68k_relax_table();
  ASSERT_EQ(table.size(), 32u);
  for (unsigned s = 0; s < 32; ++s) {
    relax_entry expected{1, 1, 0, 0};
    for (const row& r : rows)
      if (r.state == s) expected = r.entry;
    EXPECT_EQ(table[s].forward_reach, expected.forward_reach) << s;
    EXPECT_EQ(table[s].backward_reach, expected.backward_reach) << s;
    EXPECT_EQ(table[s].length, expected.length) << s;
    EXPECT_EQ(table[s].next_state, expected.next_state) << s;
  }
}

// The frag a statement leaves behind with its variable part: the last
// machine-dependent frag of the current subsection.
frag* assemble_variable(const char* statement) {
  std::string text(statement);
  md_assemble(text.data());
  frag* found = nullptr;
  for (frag* f = current_subsection->first_frag; f; f = f->next)
    if (f->kind == frag_machine_dependent) found = f;
  EXPECT_NE(found, nullptr) << statement;
  return found;
}

TEST(m68k_relax, VariablePartsKeepTheProcessorOfTheirStatement) {
  // A conditional branch assembled for the 68020 stays a 68020 branch when
  // the 68000 is selected before relaxation: the long form, no message.
  const unsigned saved = selected_processors;
  selected_processors = cpu_68020;
  frag* f = assemble_variable("jeq elsewhere");
  ASSERT_EQ(f->subkind, 7);
  selected_processors = cpu_68000;
  const int errors = errors_so_far();
  testing::internal::CaptureStderr();
  EXPECT_EQ(md_estimate_size_before_relax(f, seg_text), 4);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(f->kind, frag_fill);
  EXPECT_EQ(static_cast<unsigned char>(f->opcode_ptr[1]), 0xff);

  // The same branch settled long in its own section.
  selected_processors = cpu_68020;
  frag* g = assemble_variable("jne elsewhere");
  g->subkind = relax_state(relax_group_branch, relax_size_long);
  selected_processors = cpu_68000;
  testing::internal::CaptureStderr();
  md_convert_frag(g, seg_text);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(static_cast<unsigned char>(g->opcode_ptr[1]), 0xff);

  // jra assembled for the 68000 becomes jmp to an absolute long address
  // (0x4ef9) even when the 68020 is selected by then.
  selected_processors = cpu_68000;
  frag* h = assemble_variable("jra elsewhere");
  selected_processors = cpu_68020;
  EXPECT_EQ(md_estimate_size_before_relax(h, seg_text), 4);
  EXPECT_EQ(static_cast<unsigned char>(h->opcode_ptr[0]), 0x4e);
  EXPECT_EQ(static_cast<unsigned char>(h->opcode_ptr[1]), 0xf9);

  // A pc-indexed reference assembled for the 68020 under a 68000 start-up
  // still reaches the long form: state 28 keeps its next state.
  EXPECT_EQ(m68k_relax_table()[28].next_state, 29);
  EXPECT_EQ(errors_so_far(), errors);
  selected_processors = saved;
}

TEST(m68k_relax, LongPcRelativeOperandChecksItsField) {
  frag* f = assemble_variable("jra somewhere");
  f->subkind = relax_state(relax_group_pcrel_abs, relax_size_long);
  const std::int32_t fixed = f->fixed_size;
  testing::internal::CaptureStderr();
  md_convert_frag(f, seg_text);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Internal error (long PC-relative operand) for insn 0x0060"),
            std::string::npos);
  EXPECT_EQ(f->fixed_size, fixed + 4);
}

}  // namespace
