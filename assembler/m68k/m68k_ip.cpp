// The matcher of the instruction assembler: mnemonic and size, lookup in the
// opcode hash, operands, and the choice of the first variant whose operands
// fit on the selected processor.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "assembler/core/directive_table.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/m68k/m68k.h"
#include "assembler/m68k/m68k_encode.h"
#include "assembler/m68k/m68k_insn.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/opcodes.h"
#include "assembler/m68k/registers.h"

namespace {

// The displacement, indexed and memory-indirect modes.
bool is_memory_mode(operand_mode m) {
  return m == mode_disp || m == mode_index || m == mode_mem_postindexed || m == mode_mem_preindexed;
}

bool has_pc_base(const operand& op) {
  return is_memory_mode(op.mode) && (op.reg == reg_pc || op.reg == reg_zpc);
}

// Operand modes as bits by mode; an out-of-range mode has no bit.
constexpr unsigned bit(operand_mode m) {
  return static_cast<unsigned>(m) < 32 ? 1u << static_cast<unsigned>(m) : 0u;
}
constexpr unsigned memory_bits =
    bit(mode_disp) | bit(mode_index) | bit(mode_mem_postindexed) | bit(mode_mem_preindexed);
constexpr unsigned all_but_registers = bit(mode_immediate) | bit(mode_absolute) | bit(mode_data_reg) |
                                       bit(mode_addr_reg) | bit(mode_addr_indirect) | bit(mode_postinc) |
                                       bit(mode_predec) | memory_bits;
constexpr unsigned any_mode = ~0u;

// What a kind letter of a descriptor asks of an operand's mode. For the
// general effective-address kinds the modes are the whole test (with the pc
// base allowed or not); for the others they are the modes that can fit at
// all, and the kind's own test in operand_fits decides among them. A letter
// that is no kind allows every mode, so that it reaches the sanity check.
struct operand_kind {
  unsigned modes = any_mode;
  bool effective_address = false;
  bool pc_allowed = false;
};

struct operand_kind_table {
  operand_kind kinds[256];  // by byte: a byte that is no kind letter has the defaults

  constexpr operand_kind_table() {
    auto ea = [this](char k, unsigned modes, bool pc) { kinds[static_cast<unsigned char>(k)] = {modes, true, pc}; };
    ea('!', bit(mode_absolute) | bit(mode_addr_indirect) | memory_bits, true);
    ea('`', bit(mode_absolute) | bit(mode_predec) | memory_bits, true);
    ea('$', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) |
                bit(mode_absolute) | memory_bits, false);
    ea('%', bit(mode_data_reg) | bit(mode_addr_reg) | bit(mode_addr_indirect) | bit(mode_postinc) |
                bit(mode_predec) | bit(mode_absolute) | memory_bits, false);
    ea('&', bit(mode_addr_indirect) | bit(mode_absolute) | memory_bits, false);
    ea('*', all_but_registers, true);
    ea('/', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_absolute) | memory_bits, true);
    ea(';', all_but_registers & ~bit(mode_addr_reg), true);
    ea('?', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_absolute) | memory_bits, false);
    ea('@', bit(mode_data_reg) | bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) |
                bit(mode_absolute) | memory_bits, true);
    ea('~', bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) | bit(mode_absolute) | memory_bits,
       false);
    ea('|', bit(mode_addr_indirect) | bit(mode_postinc) | bit(mode_predec) | bit(mode_absolute) | memory_bits,
       true);

    auto other = [this](const char* letters, unsigned modes) {
      for (const char* k = letters; *k; ++k) kinds[static_cast<unsigned char>(*k)] = {modes, false, false};
    };
    other("#^TkMQt", bit(mode_immediate));
    other("O", bit(mode_data_reg) | bit(mode_immediate));
    other("+", bit(mode_postinc));
    other("-", bit(mode_predec));
    other("A", bit(mode_addr_reg));
    other("a", bit(mode_addr_indirect));
    other("d", bit(mode_disp));
    other("D", bit(mode_data_reg));
    other("R", bit(mode_data_reg) | bit(mode_addr_reg));
    other("r", bit(mode_addr_indirect) | bit(mode_index));
    other("F", bit(mode_fp_reg));
    other("IJsSCUVYZfc012WX3", bit(mode_control_reg));
    // Register lists are also made from registers and constant addresses.
    other("Ll", bit(mode_data_reg) | bit(mode_addr_reg) | bit(mode_fp_reg) | bit(mode_control_reg) |
                    bit(mode_absolute) | bit(mode_reg_list));
    other("_B", bit(mode_absolute));
  }
};
constexpr operand_kind_table operand_kinds;

// The MOVEC registers of the selected processor, as a set of register
// numbers; rebuilt when the list changes.
class control_register_set {
 public:
  bool contains(std::int32_t reg) {
    const auto list = control_reg_list();
    if (list.data() != list_data_ || list.size() != list_size_) rebuild(list);
    return reg > 0 && reg < 128 && (bits_[static_cast<unsigned>(reg) / 64] >> (reg % 64) & 1);
  }

 private:
  void rebuild(std::span<const std::string_view> list) {
    list_data_ = list.data();
    list_size_ = list.size();
    bits_[0] = bits_[1] = 0;
    for (std::string_view name : list)
      for (const register_name& r : register_names())
        if (r.name == name && r.number > 0 && r.number < 128)
          bits_[static_cast<unsigned>(r.number) / 64] |= std::uint64_t{1} << (r.number % 64);
  }
  const std::string_view* list_data_ = nullptr;
  std::size_t list_size_ = static_cast<std::size_t>(-1);
  std::uint64_t bits_[2] = {};
};
control_register_set movec_registers;

bool is_register(const operand& op, std::int32_t reg) { return op.mode == mode_control_reg && op.reg == reg; }
bool is_control_in(const operand& op, std::int32_t first, std::int32_t last) {
  return op.mode == mode_control_reg && op.reg >= first && op.reg <= last;
}

std::uint32_t register_bit(std::int32_t reg) { return std::uint32_t{1} << (reg - 1); }

// Kinds "L" and "l": turns registers and constant absolute operands into
// lists (kept for the later variants), then tests the list.
bool fits_register_list(operand& op, char placement) {
  switch (op.mode) {
    case mode_data_reg:
    case mode_addr_reg:
    case mode_fp_reg:
      if (placement == '8') return false;
      // A floating-point list never holds an integer register; kept as it
      // is, the register still reaches the dynamic-list variants (fmovem.x
      // %d1,-(%a0)) further down the chain.
      if (placement == '3' && op.mode != mode_fp_reg) return false;
      op.mask = register_bit(op.reg);
      op.mode = mode_reg_list;
      return true;
    case mode_control_reg:
      if (placement != '8') return false;
      op.mode = mode_reg_list;
      switch (op.reg) {
        case reg_fpiar: op.mask = std::uint32_t{1} << 24; return true;
        case reg_fpsr: op.mask = std::uint32_t{1} << 25; return true;
        case reg_fpcr: op.mask = std::uint32_t{1} << 26; return true;
        default: return false;
      }
    case mode_absolute:
      if (op.disp.size != 0 || op.disp.exp.op != expr_kind::constant) return false;
      op.mask = static_cast<std::uint32_t>(op.disp.exp.number);
      op.mode = mode_reg_list;
      return true;
    case mode_reg_list:
      if (placement == '8' && (op.mask & 0x00ffffff)) return false;
      if (placement == '3' && (op.mask & 0x07000000)) return false;
      return true;
    default: return false;
  }
}

// The test of the kinds other than the general effective addresses, for an
// operand whose mode the kind allows.
bool fits_own_test(operand& op, char kind, char placement, std::string_view mnemonic) {
  const expression& e = op.disp.exp;
  const bool immediate = op.mode == mode_immediate;
  switch (kind) {
    case '#':
      if (!immediate) return false;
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
      return quick_optimize || (mnemonic.size() > 3 && mnemonic[3] == 'q') ||
             (mnemonic.size() > 4 && mnemonic[4] == 'q');
    case 'Q':
      if (!immediate || e.op != expr_kind::constant || e.number < 1 || e.number > 8) return false;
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
    case 'r':
      if (op.mode == mode_addr_indirect) return true;
      return op.mode == mode_index && (op.reg == 0 || op.reg == reg_za0) &&
             op.disp.exp.op == expr_kind::absent && op.index_reg >= reg_d0 && op.index_reg <= reg_a7 &&
             op.index_size == 0 && op.index_scale == 1;
    case 'F': return op.mode == mode_fp_reg;
    case 'I': return is_control_in(op, reg_cop0, reg_cop7);
    case 'J': return op.mode == mode_control_reg && movec_registers.contains(op.reg);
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
    case 'B': return op.mode == mode_absolute && !(no_jbsr_relax && mnemonic.starts_with("jbsr"));
    default: report_fatal("failed sanity check.");
  }
}

// Whether an operand fits one kind letter of a descriptor: the modes the
// kind allows first (one table look-up rejects most pairs and settles the
// general effective addresses), then the kind's own test. Inlined into the
// variant search, where it runs for every operand of every variant tried.
[[gnu::always_inline]] inline bool fits(operand& op, char kind, char placement, std::string_view mnemonic) {
  const operand_kind& k = operand_kinds.kinds[static_cast<unsigned char>(kind)];
  if (!(k.modes & bit(op.mode))) return false;
  if (k.effective_address) return k.pc_allowed || !has_pc_base(op);
  return fits_own_test(op, kind, placement, mnemonic);
}

// The message for a statement no variant takes on this processor.
const char* architecture_message(std::uint32_t ok_arch) {
  static std::string message;
  message = "invalid instruction for this architecture; needs ";
  switch (ok_arch) {
    case 0xb8: message += "mmu (68030 or 68851)"; break;
    case 0x3c: message += "68020 or higher"; break;
    case 0x70: message += "fpu (68040, 68060 or 68881/68882)"; break;
    case 0x13e: message += "68010 or higher"; break;
    case 0x13f: message += "68000 or higher"; break;
    default: {
      bool first = true;
      for (const processor_name& p : processor_table()) {
        if (!(p.bits & ok_arch)) continue;
        if (!first) message += " or ";
        message += p.name;
        first = false;
      }
    }
  }
  return message.c_str();
}

// A directive written in the mnemonic column: it reads its operands from
// the statement reader's position, which is pointed at them for the call.
void run_directive(const opcode_variant& entry, char* operands) {
  const auto directives = opcode_directives();
  const auto index = static_cast<std::size_t>(entry.operand_count);
  if (index >= directives.size()) internal_abort("targ-cpu", __LINE__, "m68k_ip");
  const pseudo_entry* pseudo = pseudo_lookup(directives[index].directive);
  if (!pseudo || !pseudo->routine) internal_abort("targ-cpu", __LINE__, "m68k_ip");
  char* end = operands + std::strlen(operands);
  char* saved_pos = input_pos;
  *end = '\n';
  input_pos = operands;
  pseudo->routine(directives[index].argument);
  input_pos = saved_pos;
  *end = '\0';
}

// What the mnemonic scan does with a byte: the mnemonic ends at a blank, a
// tab or the end of the statement; dots are counted, not packed.
enum mnemonic_byte_class : unsigned char { mnemonic_letter, mnemonic_dot, mnemonic_end };
struct mnemonic_byte_table {
  mnemonic_byte_class classes[256] = {};
  constexpr mnemonic_byte_table() {
    classes[static_cast<unsigned char>('.')] = mnemonic_dot;
    for (char end : {'\0', ' ', '\t'}) classes[static_cast<unsigned char>(end)] = mnemonic_end;
  }
};
constexpr mnemonic_byte_table mnemonic_byte_classes;

// The first variant of a mnemonic as written, looked up without its last
// dot (the names that m68k_ip does not look up packed).
const opcode_variant* lookup_without_last_dot(std::string_view written) {
  const std::size_t dot = written.rfind('.');
  if (dot == std::string_view::npos) return opcode_lookup(written);
  const std::string_view before = written.substr(0, dot);
  const std::string_view after = written.substr(dot + 1);
  char name[32];
  if (written.size() <= sizeof name) {
    std::memcpy(name, before.data(), before.size());
    std::memcpy(name + before.size(), after.data(), after.size());
    return opcode_lookup({name, written.size() - 1});
  }
  std::string long_name(before);
  long_name += after;
  return opcode_lookup(long_name);
}

// Takes the variant's fixed words.
void take_variant(instruction& insn, const opcode_variant& v) {
  insn.operand_spec = v.operand_spec;
  insn.operand_count = v.operand_count;
  insn.word_count = v.word_count;
  insn.word_total = v.word_count;
  insn.words[0] = static_cast<std::uint16_t>(v.opcode_bits >> 16);
  insn.words[1] = static_cast<std::uint16_t>(v.opcode_bits & 0xffff);
}

}  // namespace

bool operand_fits(operand& op, char kind, char placement, std::string_view mnemonic) {
  return fits(op, kind, placement, mnemonic);
}

void instruction_reset(instruction& insn) {
  insn.error = nullptr;
  insn.operand_spec = nullptr;
  insn.operand_count = 0;
  insn.word_count = 0;
  insn.word_total = 0;
  std::fill(std::begin(insn.words), std::end(insn.words), std::uint16_t{0});
  // The count is read once: the stores into the records could otherwise be
  // taken to change it.
  static constexpr operand cleared_operand{};
  const int touched = insn.operands_touched;
  for (int i = 0; i < touched; ++i) {
    insn.operands[i] = cleared_operand;
    if (insn.bigs[i].present) insn.bigs[i] = big_snapshot{};
  }
  insn.operands_touched = 0;
  insn.operand_error = nullptr;
  insn.frag_request_count = 0;
  insn.reloc_request_count = 0;
}

void m68k_ip(instruction& insn, char* statement) {
  char* p = statement;
  if (*p == ' ') ++p;
  // The mnemonic ends at the first blank, tab or the end of the statement,
  // and is looked up without its last dot: move.l as "movel". Its letters
  // are packed as they are scanned; a name of one dot at most and up to
  // seven other bytes, the usual case, is looked up as packed.
  char* mnemonic = p;
  std::size_t shift = 0;  // 8 bits a byte packed
  std::uint64_t packed = 0;
  for (;; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    const mnemonic_byte_class what = mnemonic_byte_classes.classes[c];
    if (what != mnemonic_letter) [[unlikely]] {
      if (what == mnemonic_end) break;
      continue;  // a dot
    }
    packed = pack_mnemonic_byte(packed, static_cast<char>(c), shift);
    shift += 8;
  }
  const std::string_view written(mnemonic, static_cast<std::size_t>(p - mnemonic));
  if (written.empty()) {
    insn.error = "No operator";
    return;
  }
  const std::size_t letters = shift / 8;
  const std::size_t dots = written.size() - letters;
  const opcode_variant* first = dots <= 1 && letters >= 1 && letters <= packed_mnemonic_max
                                    ? opcode_lookup_packed(pack_mnemonic_length(packed, letters))
                                    : lookup_without_last_dot(written);
  if (!first) {
    insn.error = "Unknown operator";
    return;
  }
  while (*p == ' ' || *p == '\t') ++p;

  if (!first->operand_spec) {
    run_directive(*first, p);
    return;
  }

  // MRI: an instruction without operands ignores the rest of the line. The
  // variant taken is the first without operands that the selected processor
  // has (pflusha is f518 on the 68040, f000 2400 with a 68851 or 68030).
  if (settings.mri_mode && first->operand_count == 0) {
    std::uint32_t no_operand_arch = 0;
    for (const opcode_variant* v = first; v; v = v->next_variant) {
      if (v->operand_count != 0) continue;
      if (v->cpu_mask & selected_processors) {
        take_variant(insn, *v);
        return;
      }
      no_operand_arch |= v->cpu_mask;
    }
    insn.error = architecture_message(no_operand_arch);
    return;
  }

  // Operands; one more than fit means too many (no variant has that many).
  int n = 0;
  while (*p) {
    if (n == max_operands) {
      n = max_operands + 1;
      break;
    }
    operand& op = insn.operands[n];
    insn.operands_touched = n + 1;
    char* start = p;
    // The record is still cleared here: the caller cleared the instruction
    // (instruction_reset or a new record), and each operand is parsed once,
    // before anything else writes the operand records. So it is not cleared
    // again, only given the parse defaults.
    p = operand_split_cleared(p, op);
    snapshot_big(op, insn.bigs[n]);
    if (op.error) {
      insn.error = op.error;
      return;
    }
    if (p == start) {
      insn.error = "parse error";
      return;
    }
    ++n;
  }

  // Floating-point instructions name their coprocessor first.
  if (first->operand_spec[0] == 'I' && n <= max_operands) {
    if (n == max_operands) {
      n = max_operands + 1;
    } else {
      for (int i = n; i > 0; --i) {
        insn.operands[i] = insn.operands[i - 1];
        insn.bigs[i] = insn.bigs[i - 1];
      }
      insn.operands[0] = operand{};
      insn.bigs[0] = big_snapshot{};
      insn.operands[0].mode = mode_control_reg;
      insn.operands[0].reg = default_fpu_id;
      ++n;
      insn.operands_touched = n;
    }
  }

  std::uint32_t ok_arch = 0;
  const opcode_variant* chosen = nullptr;
  for (const opcode_variant* v = first; v && !chosen; v = v->next_variant) {
    if (n != v->operand_count || !(v->cpu_mask & selected_processors)) {
      ok_arch |= v->cpu_mask;
      continue;
    }
    bool all_fit = true;
    for (int i = 0; i < n && all_fit; ++i)
      all_fit = fits(insn.operands[i], v->operand_spec[2 * i], v->operand_spec[2 * i + 1], written);
    if (all_fit) chosen = v;
  }
  if (!chosen) {
    if (ok_arch == 0 || (ok_arch & selected_processors))
      insn.error = "operands mismatch";
    else
      insn.error = architecture_message(ok_arch);
    return;
  }

  take_variant(insn, *chosen);
  for (int i = 0; i < n; ++i) {
    const char kind = chosen->operand_spec[2 * i];
    const char placement = chosen->operand_spec[2 * i + 1];
    if (encode_register_operand(insn, i, kind, placement) || encode_constant_operand(insn, i, kind, placement))
      continue;
    encode_operand(insn, i, kind, placement);
    if (!insn.operand_error) insn.operand_error = insn.operands[i].error;
  }
}
