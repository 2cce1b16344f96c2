// The variant matcher's operand test against the straightforward one it
// replaced (kept here as the reference): every kind letter and placement of
// the opcode table, on the operands of the end-to-end case tables, on filled
// operand shapes and on random operand records, under the settings the test
// reads (quick optimisation, -S, the processor's control registers), gives
// the same answer and leaves the same record (the register-list kinds
// rewrite their operand). And the inline encoding of register operands and
// of the common constant forms against encode_operand, over the same kinds
// and operands, and get_number's inline cases against its full path.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assembler/core/expr.h"
#include "assembler/core/frags.h"
#include "assembler/core/messages.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_encode.h"
#include "assembler/m68k/m68k_insn.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/opcodes.h"
#include "assembler/m68k/operands.h"
#include "assembler/m68k/registers.h"
#include "tests/unit/m68k_environment.h"
#include "tests/unit/operand_compare.h"

namespace {

// Registration has to happen before the tests are run, so it sits in the initializer of a
// namespace-scope variable; the variable serves just to hold that call. googletest takes ownership
// of the environment object, which is why nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new m68k_environment);

// ---- The reference: the operand test as it was, one kind after another.

namespace reference {

// The modes in which op.reg is the base of a memory reference with a displacement or index. The
// same four modes make up memory_bits, so a change to one set has to be made in the other.
bool is_memory_mode(operand_mode m) {
  return m == mode_disp || m == mode_index || m == mode_mem_postindexed || m == mode_mem_preindexed;
}
// The mode is tested first because op.reg is a base register just in the memory modes; in a
// register mode the same field names the operand itself.
bool has_pc_base(const operand& op) { return is_memory_mode(op.mode) && (op.reg == reg_pc || op.reg == reg_zpc); }

// One bit per mode, so that a set of modes is a single word and membership is one AND. The shift
// needs a mode from 0 to 31; operand_fits turns away numbers outside its range before it calls
// this.
constexpr unsigned bit(operand_mode m) { return 1u << m; }
constexpr unsigned memory_bits =
    bit(mode_disp) | bit(mode_index) | bit(mode_mem_postindexed) | bit(mode_mem_preindexed);
// An address kind accepts an operand whose mode bit is set in modes, and then refuses a
// program-counter base unless pc_allowed is set. Several kinds share one mode set and differ just
// in that flag: '$' and '@', '~' and '|', '?' and '/', '&' and '!'.
struct ea_kind {
  char kind;
  unsigned modes;
  bool pc_allowed;
};
// Data and address registers are in this set; the modes it leaves out are the floating-point
// register, control register and register list ones. Kind '*' uses it whole, and ';' takes the
// address register out again.
constexpr unsigned all_but_registers = bit(mode_immediate) | bit(mode_absolute) | bit(mode_data_reg) |
                                       bit(mode_addr_reg) | bit(mode_addr_indirect) | bit(mode_postinc) |
                                       bit(mode_predec) | memory_bits;
constexpr ea_kind ea_kinds[] = {
    {'!', bit(mode_absolute) | bit(mode_addr_indirect) | memory_bits, true},
    {'`', bit(mode_absolute) | bit(mode_predec) | memory_bits, true},
    {'$', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) |
              bit(mode_absolute) | memory_bits, false},
    {'%', bit(mode_data_reg) | bit(mode_addr_reg) | bit(mode_addr_indirect) | bit(mode_postinc) |
              bit(mode_predec) | bit(mode_absolute) | memory_bits, false},
    {'&', bit(mode_addr_indirect) | bit(mode_absolute) | memory_bits, false},
    {'*', all_but_registers, true},
    {'/', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_absolute) | memory_bits, true},
    {';', all_but_registers & ~bit(mode_addr_reg), true},
    {'?', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_absolute) | memory_bits, false},
    {'@', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) |
              bit(mode_absolute) | memory_bits, true},
    {'~', bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) | bit(mode_absolute) | memory_bits,
     false},
    {'|', bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) | bit(mode_absolute) | memory_bits,
     true},
};
// A null result means that the letter is not an address kind, and operand_fits then goes on to its
// switch. A letter present in the table therefore never reaches the switch.
const ea_kind* find_ea_kind(char kind) {
  for (const ea_kind& k : ea_kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

// Joins two tables by name: the control-register names of the selected processor, and the names
// with their numbers. The answer follows the current processor choice, so the tests go through
// select() first. Numbers outside 1 to 127 are refused whatever their name.
bool is_movec_register(std::int32_t reg) {
  for (std::string_view name : control_reg_list())
    for (const register_name& r : register_names())
      if (r.name == name && r.number == reg && reg > 0 && reg < 128) return true;
  return false;
}

bool is_register(const operand& op, std::int32_t reg) { return op.mode == mode_control_reg && op.reg == reg; }
// Both ends are included, and the test is on numbers alone, so it relies on the registers from
// first to last being numbered without strangers in between.
bool is_control_in(const operand& op, std::int32_t first, std::int32_t last) {
  return op.mode == mode_control_reg && op.reg >= first && op.reg <= last;
}
// Register number 1 takes bit 0 and number 9 takes bit 8. Number 0 would shift by -1 and a number
// above 32 by more than the word holds, both undefined, so the caller must pass a real data,
// address or floating-point register.
std::uint32_t register_bit(std::int32_t reg) { return std::uint32_t{1} << (reg - 1); }

// Besides answering, this turns an acceptable operand into a list: a lone register becomes a
// one-bit mask and a plain constant becomes the mask itself. The encoder can then treat all of
// them as mode_reg_list. Callers that still need the operand as written must pass a copy.
bool fits_register_list(operand& op, char placement) {
  switch (op.mode) {
    case mode_data_reg:
    case mode_addr_reg:
    case mode_fp_reg:
      // Placement '8' is for lists of the floating-point control registers and '3' for lists of
      // floating-point data registers, so %d0 fits neither, while %fp2 fits '3' but not '8'.
      if (placement == '8') return false;
      if (placement == '3' && op.mode != mode_fp_reg) return false;
      op.mask = register_bit(op.reg);
      op.mode = mode_reg_list;
      return true;
    case mode_control_reg:
      if (placement != '8') return false;
      // The mode changes before the register is looked at, so a control register without a list
      // bit gives false and still leaves a list mode behind. The comparison looks at the record
      // after a misfit too, so this effect belongs to what must match.
      op.mode = mode_reg_list;
      switch (op.reg) {
        case reg_fpiar: op.mask = std::uint32_t{1} << 24; return true;
        case reg_fpsr: op.mask = std::uint32_t{1} << 25; return true;
        case reg_fpcr: op.mask = std::uint32_t{1} << 26; return true;
        default: return false;
      }
    case mode_absolute:
      // A number can stand for a list mask, but its value has to be known now: a symbol or a size
      // suffix such as .w rules it out. The constant 15 becomes a mask with bits 0 to 3 set.
      if (op.disp.size != 0 || op.disp.exp.op != expr_kind::constant) return false;
      op.mask = static_cast<std::uint32_t>(op.disp.exp.number);
      op.mode = mode_reg_list;
      return true;
    case mode_reg_list:
      // Bits 0 to 23 stand for numbered registers and bits 24 to 26 for fpiar, fpsr and fpcr.
      // Placement '8' refuses a mask with any of the low group and '3' one with any of the high
      // group, so a mixed list fits neither.
      if (placement == '8' && (op.mask & 0x00ffffff)) return false;
      if (placement == '3' && (op.mask & 0x07000000)) return false;
      return true;
    default: return false;
  }
}

// Address kinds are settled by the table; the remaining letters each have a case in the switch.
// The operand is passed by reference and not const because kinds 'L' and 'l' rewrite it through
// fits_register_list, and the mnemonic matters just to 'M', 'Q' and 'B'.
bool operand_fits(operand& op, char kind, char placement, std::string_view mnemonic) {
  if (const ea_kind* k = find_ea_kind(kind)) {
    // Keeps the shift in bit() within the word: the random records bring in mode numbers past the
    // last real one, and these must be plain misfits.
    if (op.mode <= mode_none || op.mode > mode_reg_list) return false;
    if (!(k->modes & bit(op.mode))) return false;
    return k->pc_allowed || !has_pc_base(op);
  }
  const expression& e = op.disp.exp;
  const bool immediate = op.mode == mode_immediate;
  switch (kind) {
    case '#':
      if (!immediate) return false;
      // Only these three placements limit the value; any other takes an immediate of any size, big
      // numbers included. Byte and word ranges admit signed and unsigned spellings, so 'b' takes
      // 255 and -255 but not 256, while 'W' is strictly signed. A symbol passes, since its value
      // is not known yet.
      if (placement == 'b' || placement == 'w' || placement == 'W') {
        if (e.op == expr_kind::big) return false;
        if (e.op == expr_kind::constant) {
          const std::int32_t v = e.number;
          if (placement == 'b' && (v < -255 || v > 255)) return false;
          if (placement == 'w' && (v < -65536 || v > 65535)) return false;
          if (placement == 'W' && (v < -32768 || v > 32767)) return false;
        }
      }
      return true;
    case '^':
    case 'T':
    case 'k': return immediate;
    case 'M':
      if (!immediate || e.op != expr_kind::constant || e.number < -128 || e.number > 127) return false;
      // The fourth or fifth character shows whether the quick form was written out: "mov3q" and
      // "moveq" have the q at index 4, "addq.w" at index 3. With "move.l" neither is a q, so the
      // kind fits just when quick_optimize is on.
      return quick_optimize || (mnemonic.size() > 3 && mnemonic[3] == 'q') ||
             (mnemonic.size() > 4 && mnemonic[4] == 'q');
    case 'Q':
      if (!immediate || e.op != expr_kind::constant || e.number < 1 || e.number > 8) return false;
      // With quick optimisation off, a plain "add.l" or "sub.w" must keep its full immediate form,
      // so only spellings with a q at index 3, such as "addq.w" or "addql", may take this kind.
      // Mnemonics that begin with neither add nor sub pass on the value range alone.
      if (!quick_optimize && (mnemonic.starts_with("add") || mnemonic.starts_with("sub")))
        return mnemonic.size() > 3 && mnemonic[3] == 'q';
      return true;
    case 't': return immediate && e.op == expr_kind::constant && e.number >= 0 && e.number <= 7;
    case 'O': return op.mode == mode_data_reg || immediate;
    case '+': return op.mode == mode_postinc;
    case '-': return op.mode == mode_predec;
    case 'A': return op.mode == mode_addr_reg;
    case 'a': return op.mode == mode_addr_indirect;
    case 'd': return op.mode == mode_disp && is_addr_reg(op.reg);
    case 'D': return op.mode == mode_data_reg;
    case 'R': return op.mode == mode_data_reg || op.mode == mode_addr_reg;
    // Accepts one register in parentheses. An address register gives mode_addr_indirect; the other
    // accepted shape is an index form with no base or a suppressed one, no displacement, and an
    // index register without size or scale. An index scale of 2 is therefore a misfit.
    case 'r':
      if (op.mode == mode_addr_indirect) return true;
      return op.mode == mode_index && (op.reg == 0 || op.reg == reg_za0) &&
             op.disp.exp.op == expr_kind::absent && op.index_reg >= reg_d0 && op.index_reg <= reg_a7 &&
             op.index_size == 0 && op.index_scale == 1;
    case 'F': return op.mode == mode_fp_reg;
    case 'I': return is_control_in(op, reg_cop0, reg_cop7);
    case 'J': return op.mode == mode_control_reg && is_movec_register(op.reg);
    case 'L':
    case 'l': return fits_register_list(op, placement);
    case 's': return is_control_in(op, reg_fpiar, reg_fpcr);
    case 'S': return is_register(op, reg_sr);
    case 'C': return is_register(op, reg_ccr);
    case 'U': return is_register(op, reg_usp);
    case 'V': return is_register(op, reg_val);
    case 'Y': return is_register(op, reg_psr);
    case 'Z': return is_register(op, reg_pcsr);
    case 'f': return is_register(op, reg_sfc) || is_register(op, reg_dfc);
    case 'c':
      return is_register(op, reg_nc) || is_register(op, reg_dc) || is_register(op, reg_ic) ||
             is_register(op, reg_bc);
    case '0': return is_register(op, reg_tc);
    case '1': return is_register(op, reg_ac);
    case '2': return is_register(op, reg_cal) || is_register(op, reg_val) || is_register(op, reg_scc);
    case 'W': return is_register(op, reg_drp) || is_register(op, reg_srp) || is_register(op, reg_crp);
    case 'X': return is_control_in(op, reg_bad0, reg_bac0 + 7);
    case '3': return is_register(op, reg_tt0) || is_register(op, reg_tt1);
    case '_': return op.mode == mode_absolute;
    // The setting withdraws this kind from mnemonics that begin with jbsr, "jbsr.l" included;
    // "bra" keeps it under either setting.
    case 'B': return op.mode == mode_absolute && !(no_jbsr_relax && mnemonic.starts_with("jbsr"));
    // A letter added to the opcode table without a case here fails the test, instead of passing
    // unnoticed because both sides happen to answer false.
    default: ADD_FAILURE() << "kind " << kind << " is not in the reference"; return false;
  }
}

}  // namespace reference

// ---- The comparison.

// The kind letter and placement pairs of the opcode table.
std::vector<std::pair<char, char>> table_kinds() {
  // The set drops the many repeats of a pair across the table, so each pair is tried once, and its
  // ordering keeps the sequence of comparisons the same from run to run.
  std::set<std::pair<char, char>> pairs;
  // A specification is read two characters at a time, kind then placement, up to the terminating
  // zero: "*sDd" gives the pairs '*','s' and 'D','d'. Testing s[0] first keeps the read of s[1]
  // inside the string when it is empty or used up.
  for (const opcode_entry& row : opcode_table())
    for (const char* s = row.operand_spec; s[0] && s[1]; s += 2) pairs.insert({s[0], s[1]});
  return {pairs.begin(), pairs.end()};
}

// Compares field by field, because an operand has no equality used here. Symbols are compared by
// address, so both records must point at the same symbol objects. A field added to operand that
// either matcher can change has to be added here as well, or a difference in it goes unseen.
bool same_record(const operand& a, const operand& b) {
  auto same_exp = [](const sized_expression& x, const sized_expression& y) {
    return x.size == y.size && x.exp.op == y.exp.op && x.exp.number == y.exp.number &&
           x.exp.add_symbol == y.exp.add_symbol && x.exp.op_symbol == y.exp.op_symbol &&
           x.exp.is_unsigned == y.exp.is_unsigned;
  };
  return a.mode == b.mode && a.reg == b.reg && a.mask == b.mask && a.error == b.error &&
         a.index_reg == b.index_reg && a.index_size == b.index_size && a.index_scale == b.index_scale &&
         same_exp(a.disp, b.disp) && same_exp(a.outer_disp, b.outer_disp);
}

// Mnemonics as written that the quick and jbsr tests look at.
constexpr std::string_view mnemonics[] = {"move.l", "moveq", "add.l", "addq.w", "addql", "sub.w", "subq.l",
                                          "mov3q", "jbsr", "jbsr.l", "bra", "cmp.w"};

// Every kind and placement of the table on `op`, both ways; the kinds whose
// test reads the mnemonic or a setting (quick forms, -S) under each
// combination of them. Returns how many pairs fit.
int expect_same_everywhere(const operand& op, const std::vector<std::pair<char, char>>& kinds,
                           const std::string& what) {
  int fitting = 0;
  const bool saved_quick = quick_optimize;
  const bool saved_jbsr = no_jbsr_relax;
  // Bit 0 of setting switches quick_optimize and bit 1 no_jbsr_relax, so the values 0 to 3 cover
  // the four combinations. Both matchers run under the same settings.
  auto compare = [&](char kind, char placement, std::string_view mnemonic, int setting) {
    quick_optimize = setting & 1;
    no_jbsr_relax = setting & 2;
    // Each matcher gets its own copy, since the register-list kinds change the operand; a shared
    // one would hand the second matcher a list already made by the first.
    operand old_way = op;
    operand new_way = op;
    const bool expected = reference::operand_fits(old_way, kind, placement, mnemonic);
    const bool got = operand_fits(new_way, kind, placement, mnemonic);
    EXPECT_EQ(got, expected) << what << " kind " << kind << placement << " mnemonic " << mnemonic
                             << " setting " << setting;
    EXPECT_TRUE(same_record(old_way, new_way)) << what << " kind " << kind << placement;
    fitting += got;
  };
  for (auto [kind, placement] : kinds) {
    // These kinds run 48 times per pair, four settings by twelve mnemonics, and every fitting run
    // adds to the count. The total is therefore good for a check against zero rather than as a
    // number of distinct pairs. A new kind that reads the mnemonic or a setting belongs in this
    // condition.
    if (kind == 'M' || kind == 'Q' || kind == 'B') {
      for (int setting = 0; setting < 4; ++setting)
        for (std::string_view mnemonic : mnemonics) compare(kind, placement, mnemonic, setting);
    } else {
      compare(kind, placement, mnemonics[0], 1);
    }
  }
  // compare leaves the globals at whatever setting came last, so they are put back for the tests
  // that follow. The EXPECT macros do not leave the function, so this point is reached after a
  // mismatch too.
  quick_optimize = saved_quick;
  no_jbsr_relax = saved_jbsr;
  return fitting;
}

// Parses an operand text as a statement's operand field would be.
bool parse(const std::string& text, operand& op) {
  // operand_split takes a pointer to writable characters that end in a zero, which the const text
  // cannot supply, so it works on a copy that lives for this call.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  // Starts from a fresh record, so that nothing from an earlier parse into the same variable shows
  // up in the comparison.
  op = operand{};
  // Many of the tried texts are not valid operands, and their messages would flood the output.
  // googletest allows one stderr capture at a time, so parse must not be called while a test holds
  // a capture of its own.
  testing::internal::CaptureStderr();
  operand_split(buffer.data(), op);
  testing::internal::GetCapturedStderr();
  return !op.error;
}

// Processors whose control-register lists differ.
constexpr unsigned processors[] = {cpu_68000, cpu_68020, cpu_68040, cpu_68060, cpu_cpu32};

// The processor choice is global state, and the control-register list is derived from it. The
// fixture saves the choice and restores both afterwards, so a test may call select() freely
// without affecting the next one.
class m68k_match : public testing::Test {
 protected:
  void SetUp() override { saved_ = selected_processors; }
  void TearDown() override {
    selected_processors = saved_;
    // Restoring the number alone would leave the list of the last processor tried in force, so it
    // is built again after the assignment.
    select_control_registers();
  }
  // select_control_registers takes no argument, so the processor has to be stored before the call.
  static void select(unsigned cpu) {
    selected_processors = cpu;
    select_control_registers();
  }

 private:
  unsigned saved_ = 0;
};

TEST_F(m68k_match, same_as_the_reference_on_the_case_tables) {
  const std::vector<std::string> texts = operand_compare::case_table_fields(false);
  // The same operand text turns up in many cases; the set keeps one of each, because each one
  // costs a run over every kind of the table.
  std::set<std::string> unique(texts.begin(), texts.end());
  std::vector<operand> operands;
  for (const std::string& text : unique)
    if (operand op; parse(text, op)) operands.push_back(op);
  // A floor on the number of parsed operands: if the case tables were not found or the parser
  // refused nearly everything, the loops below would compare little or nothing and still pass.
  ASSERT_GT(operands.size(), 500u);
  const auto kinds = table_kinds();
  int fitting = 0;
  for (unsigned cpu : {cpu_68020, cpu_68060}) {
    select(cpu);
    for (const operand& op : operands) fitting += expect_same_everywhere(op, kinds, "case-table operand");
  }
  EXPECT_GT(fitting, 0);
}

// Each register (the special ones included) and value in the shapes of
// every mode, on each processor.
TEST_F(m68k_match, same_as_the_reference_on_filled_shapes) {
  // In a shape, R stands for a register and E for a value, and other characters are copied as they
  // are: "E(R)" with %a0 and 8 becomes "8(%a0)". A shape with several R's gets the same register
  // in each place. Combinations that do not parse are dropped.
  static const char* const shapes[] = {"R", "#E", "E", "(R)", "(R)+", "-(R)", "E(R)", "(E,R,R)", "(R,R)",
                                       "([E,R],R,E)", "([E,R,R],E)", "R-R/R", "R/R", "E.w", "E:l"};
  static const char* const registers[] = {
      "%d0", "%d7", "%a0", "%sp", "%fp3", "%pc", "%zpc", "%za0", "%zd2", "%sr", "%ccr", "%usp", "%fpcr",
      "%fpsr", "%fpiar", "%vbr", "%cacr", "%msp", "%isp", "%sfc", "%dfc", "%tc", "%ac", "%cal", "%val",
      "%scc", "%crp", "%srp", "%drp", "%psr", "%pcsr", "%bad0", "%bac7", "%tt0", "%tt1", "%nc", "%dc",
      "%ic", "%bc", "%cop0", "%cop7", "%mmusr", "%urp", "%buscr", "%pcr", "%itt0", "%dtt1", "%d1.l*4",
  };
  static const char* const values[] = {"0", "1", "7", "8", "9", "-1", "127", "128", "-128", "-129",
                                       "255", "256", "-255", "-256", "32767", "32768", "-32768",
                                       "-32769", "65535", "65536", "-65536", "-65537", "lbl", "0x10000ffff",
                                       "1.5", "0e2.5", "15", "4095"};
  std::vector<operand> operands;
  for (const char* shape : shapes)
    for (const char* r : registers)
      for (const char* v : values) {
        std::string text;
        bool used_value = false;
        for (const char* c = shape; *c; ++c) {
          if (*c == 'R') text += r;
          else if (*c == 'E') text += v, used_value = true;
          else text += *c;
        }
        if (operand op; parse(text, op)) operands.push_back(op);
        if (!used_value && v != values[0]) break;  // the same text again
      }
  ASSERT_GT(operands.size(), 1000u);
  // All kinds on one processor; on the others only the control-register
  // kind, the one whose test depends on the processor.
  const auto kinds = table_kinds();
  std::vector<std::pair<char, char>> movec_kinds;
  for (auto k : kinds)
    if (k.first == 'J') movec_kinds.push_back(k);
  ASSERT_FALSE(movec_kinds.empty());
  for (unsigned cpu : processors) {
    select(cpu);
    for (const operand& op : operands)
      expect_same_everywhere(op, cpu == processors[0] ? kinds : movec_kinds, "shape operand");
    // Stops after the first processor with a mismatch, as the same difference would probably be
    // reported again for each of the others.
    if (HasFailure()) return;
  }
}

// Records no parse makes: every mode number (and ones past the last),
// bases and index registers of every kind, each kind of value.
TEST_F(m68k_match, same_as_the_reference_on_random_records) {
  // Register number 0 means no register here, and the other entries come from each family,
  // including suppressed ones and both ends of several ranges, so the range tests meet their
  // limits.
  static const std::int32_t registers[] = {0,      reg_d0,  reg_d0 + 7, reg_a0, reg_a0 + 7, reg_fp0,
                                           reg_pc, reg_zpc, reg_za0,    reg_zd0, reg_sr,    reg_ccr,
                                           reg_usp, reg_fpiar, reg_fpsr, reg_fpcr, reg_tc,  reg_cop0,
                                           reg_cop0 + 7, reg_bad0, reg_bac0 + 7, reg_tt1, reg_sfc, reg_vbr};
  static const expr_kind values[] = {expr_kind::absent, expr_kind::constant, expr_kind::symbol, expr_kind::big,
                                     expr_kind::add};
  static const std::int32_t numbers[] = {0, 1, 7, 8, -128, 127, 255, -256, 65535, -65537, 0x7000000, -1};
  // The fixed seed makes a failing record come up again under the same number on the next run with
  // the same library.
  std::mt19937 random(68881);
  auto pick = [&](const auto& table) {
    return table[std::uniform_int_distribution<std::size_t>(0, std::size(table) - 1)(random)];
  };
  const auto kinds = table_kinds();
  for (int i = 0; i < 3000 && !HasFailure(); ++i) {
    select(pick(processors));
    operand op;
    op.mode = static_cast<operand_mode>(std::uniform_int_distribution<int>(0, 17)(random));
    op.reg = pick(registers);
    // A register operand holds a register of its own kind (a list is made
    // of its number).
    const std::int32_t number = std::uniform_int_distribution<std::int32_t>(0, 7)(random);
    // Without this, a register mode could carry number 0 or a control register, and register_bit
    // in the reference would shift by a negative or too large amount, which is undefined and so no
    // basis for a comparison.
    if (op.mode == mode_data_reg) op.reg = reg_d0 + number;
    if (op.mode == mode_addr_reg) op.reg = reg_a0 + number;
    if (op.mode == mode_fp_reg) op.reg = reg_fp0 + number;
    op.mask = static_cast<std::uint32_t>(random());
    op.index_reg = pick(registers);
    op.index_size = std::uniform_int_distribution<int>(0, 3)(random);
    op.index_scale = 1 << std::uniform_int_distribution<int>(0, 3)(random);
    op.disp.size = std::uniform_int_distribution<int>(0, 3)(random);
    op.disp.exp.op = pick(values);
    op.disp.exp.number = pick(numbers);
    expect_same_everywhere(op, kinds, "record " + std::to_string(i));
  }
}

// ---- Register operands encoded inline against encode_operand.

struct encoded {
  bool taken = false;
  instruction insn;
};

// Operand `op` as operand 0 or 1 of a record whose opcode words are
// `opcode`, by the inline path (when it takes it) and by encode_operand.
void expect_same_encoding(const operand& op, char kind, char placement, std::uint32_t opcode, int index,
                          const std::string& what) {
  // Builds the starting record anew for each path, so neither sees what the other wrote. The upper
  // half of opcode goes to word 0 and the lower half to word 1: 0x20000000 gives 0x2000 and
  // 0x0000. Random bits there show whether a path disturbs bits outside its own field.
  auto prepared = [&] {
    encoded e;
    e.insn.words[0] = static_cast<std::uint16_t>(opcode >> 16);
    e.insn.words[1] = static_cast<std::uint16_t>(opcode);
    e.insn.word_count = 1;
    e.insn.word_total = 1;
    e.insn.operand_count = index + 1;
    e.insn.operands[index] = op;
    return e;
  };
  encoded inline_way = prepared();
  inline_way.taken = encode_register_operand(inline_way.insn, index, kind, placement);
  encoded full_way = prepared();
  // When the inline path declines, encode_operand is not called at all, because for the modes it
  // leaves alone that call might produce messages. What remains to check is that the opcode words
  // are as they were.
  if (!inline_way.taken) {
    // Nothing changed.
    EXPECT_EQ(inline_way.insn.words[0], full_way.insn.words[0]) << what;
    EXPECT_EQ(inline_way.insn.words[1], full_way.insn.words[1]) << what;
    return;
  }
  encode_operand(full_way.insn, index, kind, placement);
  const instruction& a = full_way.insn;
  const instruction& b = inline_way.insn;
  // Runs over the whole array and not just the words in use, so a stray write past word_total is
  // caught as well.
  for (int i = 0; i < max_words; ++i) EXPECT_EQ(a.words[i], b.words[i]) << what << " word " << i;
  EXPECT_EQ(a.word_total, b.word_total) << what;
  EXPECT_EQ(a.word_count, b.word_count) << what;
  EXPECT_EQ(a.reloc_request_count, b.reloc_request_count) << what;
  EXPECT_EQ(a.frag_request_count, b.frag_request_count) << what;
  EXPECT_EQ(a.error, b.error) << what;
  EXPECT_TRUE(same_record(a.operands[index], b.operands[index])) << what;
}

TEST_F(m68k_match, register_operands_encode_inline_as_encode_operand_does) {
  std::vector<operand> operands;
  // Covers each mode with register numbers from 0 to one past the eighth floating-point register,
  // plus two mode numbers beyond the register list, so the edges of the inline path's own tests
  // are met from both sides.
  for (int mode = mode_none; mode <= mode_reg_list + 2; ++mode)
    for (std::int32_t reg = 0; reg <= reg_fp0 + 8; ++reg) {
      operand op;
      op.mode = static_cast<operand_mode>(mode);
      op.reg = reg;
      op.index_reg = reg_zd0;
      op.index_scale = 1;
      op.disp.exp.op = expr_kind::absent;
      op.outer_disp.exp.op = expr_kind::absent;
      operands.push_back(op);
    }
  for (const char* text : {"%d0", "%d7", "%a0", "%sp", "(%a3)", "(%a7)+", "-(%a1)", "%fp2", "%sr", "%usp"})
    if (operand op; parse(text, op)) operands.push_back(op);
  const auto kinds = table_kinds();
  std::mt19937 random(68020);
  int taken = 0;
  for (auto [kind, placement] : kinds)
    for (const operand& op : operands) {
      // The inline path only ever takes register modes, which encode_operand
      // encodes without messages; the other modes are only checked to be
      // left alone.
      const std::uint32_t opcode = static_cast<std::uint32_t>(random());
      const std::string what = std::string("kind ") + kind + placement + " mode " + std::to_string(op.mode) +
                               " reg " + std::to_string(op.reg);
      // Both positions are tried so that an encoder which looks at operand 0 regardless of index
      // would be noticed.
      for (int index : {0, 1}) expect_same_encoding(op, kind, placement, opcode, index, what);
      operand copy = op;
      instruction probe;
      probe.operands[0] = copy;
      taken += encode_register_operand(probe, 0, kind, placement);
    }
  // Declining counts as correct in the comparison above, so an inline path that declined
  // everything would pass it; this requires at least one acceptance.
  EXPECT_GT(taken, 0);
}

// Bytes that are no kind or placement letter, the high ones among them,
// are declined with the record left alone, for a register the inline path
// would otherwise take.
TEST_F(m68k_match, register_encoding_declines_bytes_that_are_no_letters) {
  operand op;
  ASSERT_TRUE(parse("%d3", op));
  std::vector<std::pair<char, char>> pairs;
  // Where char is signed these bytes are negative, and a lookup indexed by the plain char would
  // read before its table. The pairs put such bytes in the kind and in the placement, the latter
  // beside kinds that are valid.
  for (int byte = 128; byte < 256; ++byte) {
    pairs.emplace_back(static_cast<char>(byte), 's');  // as the kind
    pairs.emplace_back('*', static_cast<char>(byte));  // as the placement of an address kind
    pairs.emplace_back('D', static_cast<char>(byte));  // as the placement of a register field
  }
  for (char other : {'\0', 'e', 'q', '\x7f'}) pairs.emplace_back(other, 's');
  for (auto [kind, placement] : pairs) {
    instruction insn;
    // A recognisable value, so that any bits merged in before the path declines show up in the
    // check below.
    insn.words[0] = 0x1234;
    insn.operands[0] = op;
    const std::string what = "kind " + std::to_string(static_cast<unsigned char>(kind)) + " placement " +
                             std::to_string(static_cast<unsigned char>(placement));
    EXPECT_FALSE(encode_register_operand(insn, 0, kind, placement)) << what;
    EXPECT_EQ(insn.words[0], 0x1234) << what;
  }
}

// The common register forms do take the inline path.
TEST_F(m68k_match, common_register_forms_take_the_inline_path) {
  struct form {
    const char* text;
    char kind;
    char placement;
  };
  const form forms[] = {{"%d3", '*', 'l'}, {"%a5", '*', 'w'}, {"(%a2)", '$', 'd'}, {"(%a2)+", '*', 's'},
                        {"-(%sp)", '%', 'd'}, {"%d1", 'D', 'd'}, {"%a0", 'A', 'd'}, {"%d2", 'D', 's'},
                        {"%a4", 'R', 'd'}, {"(%a1)+", '+', 's'}};
  for (const form& f : forms) {
    operand op;
    ASSERT_TRUE(parse(f.text, op)) << f.text;
    instruction insn;
    insn.operands[0] = op;
    // The comparison alone would accept a declined form, so acceptance is required here first; the
    // call after it then checks the resulting words against encode_operand.
    EXPECT_TRUE(encode_register_operand(insn, 0, f.kind, f.placement)) << f.text;
    expect_same_encoding(op, f.kind, f.placement, 0x20000000, 0, f.text);
  }
}


// ---- Constant operands encoded inline against encode_operand.

// The words, counts, requests and messages of an instruction record whose
// operand `index` was encoded one way or the other.
struct constant_encoding {
  bool taken = false;
  instruction insn;
  int warnings = 0;
  int errors = 0;
};

// Operand `op` as operand `index` of a record whose opcode words are
// `opcode`, with `fixed` words of the variant, `total` words already made
// and `requests` fixup requests noted, by the inline path and (when it takes
// it) by encode_operand.
void expect_same_constant_encoding(const operand& op, char kind, char placement, std::uint32_t opcode,
                                   int index, int fixed, int total, int requests, const std::string& what) {
  // The first total words repeat the two halves of opcode and the rest are zero: 0x12345678 with a
  // total of 3 gives 0x1234, 0x5678, 0x1234, 0. An extension word must land after these, and
  // overwriting one of them shows.
  auto prepared = [&] {
    constant_encoding e;
    for (int i = 0; i < max_words; ++i)
      e.insn.words[i] = static_cast<std::uint16_t>(i < total ? opcode >> (i % 2 ? 0 : 16) : 0);
    e.insn.word_count = static_cast<std::int16_t>(fixed);
    e.insn.word_total = total;
    e.insn.operand_count = index + 1;
    e.insn.operands[index] = op;
    e.insn.reloc_request_count = requests;
    // Places each noted request at the last word already made, at two bytes a word: a total of 2
    // gives byte offset 2, which is word 1. Both paths must leave these offsets alike.
    for (int i = 0; i < requests; ++i) e.insn.reloc_requests[i].byte_offset = 2 * total - 2;
    return e;
  };
  auto run = [&](constant_encoding& e, bool inline_way) {
    // The message counters run on for the whole program, so each run is measured by the difference
    // across its call.
    const int warnings = warnings_so_far();
    const int errors = errors_so_far();
    if (inline_way)
      e.taken = encode_constant_operand(e.insn, index, kind, placement);
    else
      encode_operand(e.insn, index, kind, placement);
    e.warnings = warnings_so_far() - warnings;
    e.errors = errors_so_far() - errors;
  };
  constant_encoding inline_way = prepared();
  run(inline_way, true);
  constant_encoding full_way = prepared();
  const instruction& b = inline_way.insn;
  // As with registers, a declined operand must leave the record untouched; here the whole word
  // array, the total and the operand are compared with a freshly prepared record.
  if (!inline_way.taken) {
    // Nothing changed.
    const instruction& a = full_way.insn;
    for (int i = 0; i < max_words; ++i) EXPECT_EQ(a.words[i], b.words[i]) << what << " word " << i;
    EXPECT_EQ(a.word_total, b.word_total) << what;
    EXPECT_TRUE(same_record(a.operands[index], b.operands[index])) << what;
    return;
  }
  run(full_way, false);
  const instruction& a = full_way.insn;
  for (int i = 0; i < max_words; ++i) EXPECT_EQ(a.words[i], b.words[i]) << what << " word " << i;
  EXPECT_EQ(a.word_total, b.word_total) << what;
  EXPECT_EQ(a.word_count, b.word_count) << what;
  EXPECT_EQ(a.reloc_request_count, b.reloc_request_count) << what;
  for (int i = 0; i < a.reloc_request_count; ++i)
    EXPECT_EQ(a.reloc_requests[i].byte_offset, b.reloc_requests[i].byte_offset) << what << " request " << i;
  EXPECT_EQ(a.frag_request_count, b.frag_request_count) << what;
  EXPECT_EQ(a.error, b.error) << what;
  EXPECT_EQ(full_way.warnings, inline_way.warnings) << what;
  EXPECT_EQ(full_way.errors, inline_way.errors) << what;
  // The inline path may take just those operands that give no message. Whatever would warn or fail
  // has to be declined, so that encode_operand does the reporting; equal counts alone would not
  // show that rule.
  EXPECT_EQ(inline_way.warnings + inline_way.errors, 0) << what;
  EXPECT_TRUE(same_record(a.operands[index], b.operands[index])) << what;
}

// The record shapes the inline path must tell apart: the usual one, an
// extension word already made, the words nearly or quite full, a fixup
// request already noted.
struct record_shape {
  // Becomes word_count, while total becomes word_total. With total at max_words - 1 a single word
  // is free, too few for a long immediate; at max_words - 2 that immediate just fits, but an index
  // word with a long displacement needs three.
  int fixed;
  int total;
  int requests;
};
constexpr record_shape record_shapes[] = {{1, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, max_words - 1, 0},
                                          {1, max_words - 2, 0}, {2, max_words, 0}, {1, 2, 1}};

TEST_F(m68k_match, constant_operands_encode_inline_as_encode_operand_does) {
  std::vector<operand> operands;
  for (const char* text : {"-14963(%a1)", "(32767,%a0)", "(-32768,%sp)", "32768(%a2)", "-32769(%a3)",
                           "0(%a4)", "12(%pc)", "5(%zpc)", "4.w(%a1)", "4:l(%a1)", "sym(%a1)", "#0", "#1",
                           "#-1", "#255", "#256", "#-255", "#-256", "#65535", "#65536", "#-65536",
                           "#-65537", "#32767", "#32768", "#-32768", "#-32769", "#0x7fffffff",
                           "#-2147483648", "#8", "#9", "#-128", "#-129", "#127", "#128", "#sym", "#sym+4", "#3.5", "#0x123456789", "#5.w", "#5:l",
                           "%d0", "(%a0)", "sym", "1234", "(1,%a0,%d1.w)", "(-128,%a1,%d7.l*8)",
                           "(127,%a2,%a3.w*2)", "(128,%a3,%d0)", "(-129,%sp,%a7.l*4)", "(32767,%a4,%d1)",
                           "(-32768,%a5,%d2.w)", "(32768,%a6,%d3)", "(0x12345678,%a0,%d4.l*2)",
                           "(0,%a0,%d0)", "(%a0,%d0)", "(4,%pc,%d0)", "(4,%za0,%d0)", "(4,%a0,%zd0)",
                           "(4.w,%a0,%d0)", "(4:l,%a0,%d0)", "(sym,%a0,%d0)", "([4,%a0],%d0)",
                           "-14815(%a5,%d1.w*4)"})
    if (operand op; parse(text, op)) operands.push_back(op);
  // Random records of the two modes and their neighbours, with values at
  // the edges of the ranges and random ones.
  std::mt19937 random(68030);
  // The values lie on both sides of the limits for quick, byte and word forms, for example 127 and
  // 128 or -32768 and -32769, where a wrong comparison in the inline path would choose another
  // encoding.
  const std::int32_t edges[] = {0,      1,      -1,     127,   128,    -128,  -129,        255,
                                256,    -255,   -256,   32767, 32768,  -32768, -32769,     65535,
                                65536,  -65536, -65537, 0x7fffffff, std::numeric_limits<std::int32_t>::min()};
  // mode_index is listed twice, so it is drawn in two of seven records on average; its inputs are
  // the most varied, with index register, size, scale and displacement width together.
  const operand_mode modes[] = {mode_disp, mode_immediate, mode_absolute, mode_index, mode_index,
                                mode_mem_preindexed, mode_addr_indirect};
  // Includes numbers just outside the data and address registers as well as suppressed ones, which
  // the inline index encoding has to tell from real index registers.
  const std::int32_t index_regs[] = {0, reg_d0, reg_d7, reg_a0, reg_a7, reg_a7 + 1, reg_zd0, reg_za0 + 7};
  const expr_kind values[] = {expr_kind::constant, expr_kind::constant, expr_kind::constant, expr_kind::symbol,
                              expr_kind::absent};
  for (int i = 0; i < 300; ++i) {
    operand op;
    op.mode = modes[random() % std::size(modes)];
    op.reg = static_cast<std::int32_t>(random() % (reg_za0 + 10));
    op.index_reg = random() % 2 ? index_regs[random() % std::size(index_regs)]
                                : static_cast<std::int32_t>(reg_d0 + random() % 16);
    op.index_size = static_cast<std::int32_t>(random() % 4);
    // About one record in five gets a scale from 0 to 9, which brings in values that cannot be
    // encoded, such as 3; the rest get 1, 2, 4 or 8.
    op.index_scale = static_cast<std::int32_t>(random() % 5 == 0 ? random() % 10 : 1 << (random() % 4));
    op.disp.size = static_cast<std::int32_t>(random() % 4 == 0 ? random() % 4 : 0);
    op.disp.exp.op = values[random() % std::size(values)];
    // Half of the numbers come from the edges, as purely random 32-bit values would hardly ever
    // fall into the byte and word ranges.
    op.disp.exp.number = random() % 2 ? edges[random() % std::size(edges)] : static_cast<std::int32_t>(random());
    op.outer_disp.exp.op = expr_kind::absent;
    operands.push_back(op);
  }
  const auto kinds = table_kinds();
  int taken = 0;
  // Messages are counted, not shown.
  testing::internal::CaptureStderr();
  // The index forms differ by processor.
  for (unsigned cpu : {cpu_68020, cpu_68000})
  for (auto [kind, placement] : kinds)
    for (const operand& op : operands) {
      select(cpu);
      const std::uint32_t opcode = static_cast<std::uint32_t>(random());
      const std::string what = "cpu " + std::to_string(cpu) + " kind " + kind + placement + " mode " +
                               std::to_string(op.mode) +
                               " reg " + std::to_string(op.reg) + " size " + std::to_string(op.disp.size) +
                               " value " + std::to_string(op.disp.exp.number);
      for (const record_shape& shape : record_shapes)
        for (int index : {0, 1})
          expect_same_constant_encoding(op, kind, placement, opcode, index, shape.fixed, shape.total,
                                        shape.requests, what);
      // A fresh record of the usual shape, used just to count acceptances, since the comparison
      // function does not report whether the inline path took the operand.
      instruction probe;
      probe.word_count = 1;
      probe.word_total = 1;
      probe.operands[0] = op;
      taken += encode_constant_operand(probe, 0, kind, placement);
    }
  // Ends the capture and drops the text. googletest writes its failure reports to stdout, so
  // holding back stderr does not hide a mismatch.
  testing::internal::GetCapturedStderr();
  EXPECT_GT(taken, 0);
}

// The common constant forms do take the inline path, with the words the
// manual gives (the effective address field, then the extension words).
TEST_F(m68k_match, common_constant_forms_take_the_inline_path) {
  struct form {
    const char* text;
    char kind;
    char placement;
    std::uint16_t opcode;
    std::vector<std::uint16_t> words;  // word 0 and the extension words
  };
  // First row: mode 5 with register 1 is 0x29, which joins 0x3800 to make 0x3829, and -14963 as a
  // 16-bit word is 0xc58d. As a move's destination the two fields are swapped and sit higher: for
  // 12(%a7), register 7 gives 0x0e00 and mode 5 gives 0x0140, turning 0x2000 into 0x2f40.
  const form forms[] = {
      {"-14963(%a1)", '*', 'w', 0x3800, {0x3829, 0xc58d}},       // move.w -14963(%a1),%d4
      {"-14593(%a4)", '$', 'b', 0x0200, {0x022c, 0xc6ff}},       // and.b #n,-14593(%a4)
      {"12(%a7)", '%', 'd', 0x2000, {0x2f40, 0x000c}},           // move.l d0,12(%sp)
      {"#1520856339", '*', 'l', 0x2000, {0x203c, 0x5aa6, 0x6d13}},  // move.l #n,%d0
      {"#-2", '*', 'b', 0x1000, {0x103c, 0xfffe}},               // move.b #-2,%d0
      {"#-14778", '#', 'w', 0x0c40, {0x0c40, 0xc646}},           // cmpi.w #-14778
      {"#11", '#', 'b', 0x0200, {0x0200, 0x000b}},               // andi.b #11
      {"#-1", '#', 'l', 0x0680, {0x0680, 0xffff, 0xffff}},       // addi.l #-1
      // Full format, word base displacement: lea -14815(%a5,%d1.w*4),%a3
      {"-14815(%a5,%d1.w*4)", '!', 's', 0x47c0, {0x47f5, 0x1520, 0xc621}},
      // move.l (1010,%a3,%d6.l*2),%d1
      {"(1010,%a3,%d6.l*2)", '*', 'l', 0x2200, {0x2233, 0x6b20, 0x03f2}},
      // Full format, long base displacement: move.l (0x12345,%a0,%d0.l),%d0
      {"(0x12345,%a0,%d0.l)", '*', 'l', 0x2000, {0x2030, 0x0930, 0x0001, 0x2345}},
      // Brief format: move.w (4,%a0,%d2.l),%d0 and move.l -2(%a1,%a2.w*8),%d0
      {"(4,%a0,%d2.l)", '*', 'w', 0x3000, {0x3030, 0x2804}},
      {"-2(%a1,%a2.w*8)", '*', 'l', 0x2000, {0x2031, 0xa6fe}},
      // As a move's destination: move.l %d0,(8,%a6,%d1.l)
      {"(8,%a6,%d1.l)", '%', 'd', 0x2000, {0x2d80, 0x1808}},
      // addq.w #5,%a4; addq.l #8,%d0 (8 is written as 0); moveq #-121,%d0
      {"#5", 'Q', 'd', 0x5040, {0x5a40}},
      {"#8", 'Q', 'd', 0x5080, {0x5080}},
      {"#-121", 'M', 's', 0x7000, {0x7087}},
      {"#127", 'M', 's', 0x7200, {0x727f}},
  };
  // Scaled indexes and the full extension format came with the 68020, and several rows use them,
  // so the choice must not be left to whatever is selected by default.
  select(cpu_68020);
  for (const form& f : forms) {
    operand op;
    ASSERT_TRUE(parse(f.text, op)) << f.text;
    instruction insn;
    insn.words[0] = f.opcode;
    insn.word_count = 1;
    insn.word_total = 1;
    insn.operands[0] = op;
    ASSERT_TRUE(encode_constant_operand(insn, 0, f.kind, f.placement)) << f.text;
    // Stops the test on a wrong length, so the loop below compares only words that were really
    // produced.
    ASSERT_EQ(insn.word_total, static_cast<int>(f.words.size())) << f.text;
    for (std::size_t i = 0; i < f.words.size(); ++i) EXPECT_EQ(insn.words[i], f.words[i]) << f.text << " " << i;
    // The function takes word 0 from the upper half of its opcode argument, hence the shift by 16.
    // This adds counts, requests and messages to the check of the words.
    expect_same_constant_encoding(op, f.kind, f.placement, std::uint32_t{f.opcode} << 16, 0, 1, 1, 0, f.text);
  }
}

// ---- get_number's inline cases against its full path.

TEST_F(m68k_match, get_number_inline_cases_as_the_full_path) {
  const int codes[] = {range_none,    range_quick, range_3bits, range_4bits, range_bitfield, range_7bits,
                       range_kfactor, range_byte,  range_12bits, range_any};
  const expr_kind kinds[] = {expr_kind::illegal, expr_kind::absent,   expr_kind::constant, expr_kind::symbol,
                             expr_kind::register_, expr_kind::big, expr_kind::uminus,  expr_kind::multiply};
  // Values at and just beyond the limits of the ranges, with the two extremes of 32 bits. Together
  // with 40 random ones there are 71 numbers, so ten codes, eight kinds and four sizes make 22720
  // comparisons.
  std::vector<std::int32_t> numbers = {0,    1,    -1,  7,     8,     9,      15,    16,     31,     32,
                                       33,   63,   64,  -64,   -65,   127,    128,   -128,   -129,   255,
                                       256,  -255, -256, 4095, 4096,  65535,  65536, -65536, -65537, 0x7fffffff,
                                       std::numeric_limits<std::int32_t>::min()};
  std::mt19937 random(68040);
  for (int i = 0; i < 40; ++i) numbers.push_back(static_cast<std::int32_t>(random()));
  const big_snapshot none;
  int shortcuts = 0;
  // Messages are counted, not shown.
  testing::internal::CaptureStderr();
  for (int code : codes)
    for (expr_kind kind : kinds)
      for (std::int32_t size = 0; size <= 3; ++size)
        for (std::int32_t number : numbers) {
          sized_expression se;
          se.size = size;
          se.exp.op = kind;
          se.exp.number = number;
          // A symbol expression needs a symbol to point at; the other kinds get null, so that a
          // path which leaves a pointer behind differs from one which does not.
          se.exp.add_symbol = kind == expr_kind::symbol ? &absolute_symbol : nullptr;
          sized_expression inline_way = se;
          sized_expression full_way = se;
          // Pairs the returned value with the number of warnings the call caused, so that one
          // comparison covers both. The call comes in as a function because the counter has to be
          // read before and after it.
          auto counted = [&](auto&& call) {
            const int before = warnings_so_far();
            const std::int32_t v = call();
            return std::pair{v, warnings_so_far() - before};
          };
          const auto a = counted([&] { return get_number(inline_way, code, none); });
          const auto b = counted([&] { return get_number_checked(full_way, code, none); });
          const std::string what = "code " + std::to_string(code) + " kind " +
                                   std::to_string(static_cast<int>(kind)) + " size " + std::to_string(size) +
                                   " number " + std::to_string(number);
          EXPECT_EQ(a, b) << what;
          // Both functions receive the expression by name and may rewrite it, for instance after a
          // value out of range, so the copies are compared field by field as well as the results.
          EXPECT_EQ(inline_way.exp.op, full_way.exp.op) << what;
          EXPECT_EQ(inline_way.exp.number, full_way.exp.number) << what;
          EXPECT_EQ(inline_way.exp.add_symbol, full_way.exp.add_symbol) << what;
          EXPECT_EQ(inline_way.size, full_way.size) << what;
          // get_number does not tell which way it went, so this counts quiet calls that kept the
          // expression's kind. It shows that ordinary inputs were among those tried, not that the
          // inline case handled them.
          shortcuts += a.second == 0 && inline_way.exp.op == se.exp.op;
        }
  testing::internal::GetCapturedStderr();
  EXPECT_GT(shortcuts, 0);
}

}  // namespace
