// The 680x0 disassembler.
//
// A row of the opcode table fits a word sequence when the fixed bits agree;
// its operands are then read back from their placements (the reverse of the
// instruction assembler's installation) and from the extension words, laid
// out as the assembler lays them out: the fixed words, then the words that
// operands insert right after them (the last inserted first), then the words
// operands append in operand order. The operands are installed again into
// the fixed bits and the result must give the fixed words exactly, so that
// no bit is read that the statement would not reproduce.
//
// Several rows may fit the same words. A decoding is printed only when the
// assembler, reading the printed statement, would choose a variant giving
// the same words: the chain of the printed mnemonic is tried in table order
// with the assembler's operand rules, and the first variant that takes the
// operands must be the decoded one (or decode the same words to the same
// text).

#include "tools/ozdump/disasm.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/opcodes.h"

namespace {

// disasm_decode looks at no more than this many words from the start of the code. A row that needs
// a word past the window fails in word_at and is dropped, so raising an operand's possible length
// means raising this as well.
constexpr int max_words = 11;

// How the assembler's operand parser classes a printed operand.
enum class om {
  none,
  immediate,
  absolute,
  data_reg,
  addr_reg,
  fp_reg,
  control_reg,
  addr_indirect,
  postinc,
  predec,
  disp,
  index,
  mem_postindexed,
  mem_preindexed,
  reg_list,
};

// One bit per class lets a kind letter's accepted classes be a single mask, tested with one AND in
// decode_ea and fits. Every class must therefore stay below the width of unsigned.
constexpr unsigned bit(om m) { return 1u << static_cast<unsigned>(m); }

// Base registers of memory operands.
constexpr int base_pc = 16;
// A suppressed program counter has a number of its own, because the checks on pc-relative operands
// have to treat it like base_pc while base_name prints it differently.
constexpr int base_zpc = 17;
constexpr int base_za0 = 18;  // za0..za7
// Index registers: 0..15 d0..a7; suppressed zd0..za7 as 16..31; none -1.
constexpr int index_suppressed = 16;

// One operand as printed.
struct shown {
  om mode = om::none;
  int reg = 0;               // d/a 0..15, fp 0..7, (An) family: 0..7
  std::string_view control;  // control register name
  int base = 0;              // memory operands: 0..7 An, base_pc, base_zpc, base_za0 + n;
                             // -1 none (the "(Rn)" of cas2)
  int index = -1;
  bool index_long = false;
  int scale = 1;
  std::int64_t disp = 0;  // displacement, base displacement, address, immediate
  int disp_size = 0;      // 0 written without a size, 2 word, 3 long, -1 not written
  std::int64_t outer = 0;
  int outer_size = -1;
  // printer::value clears this while the text is being made, and fits reads it afterwards to
  // decide whether a range check applies. An operand must therefore be printed before it is
  // matched.
  bool constant = true;    // false when a symbol name is printed
  std::uint32_t mask = 0;  // register list
  std::string big_hex;     // a floating-point immediate's bits
  std::string note;        // its value, for the reader
  bool is_target = false;  // a branch target (printed as an address)
  bool hidden = false;     // the coprocessor id the assembler inserts
  disasm_field disp_field{};
  disasm_field outer_field{};
};

// The result of one row_decoder::run. The row points into the opcode table, ops has one entry per
// descriptor pair including hidden ones, and length counts bytes. After a failed run the contents
// are partial and callers drop them.
struct decoded {
  const opcode_entry* row = nullptr;
  std::vector<shown> ops;
  unsigned length = 0;
  std::optional<std::uint32_t> target;
};

// These letters must be the same set as the kinds in ea_kinds: decode_ea uses the entry it looks
// up without a null check, relying on this test having passed.
bool is_ea_kind(char k) { return std::strchr("!`$%&*/;?@~|", k) != nullptr; }

// What one effective-address letter accepts: a mask of operand classes, and whether a memory
// operand may have the program counter as its base. For example '&' takes a displacement from an
// address register but not one from the pc.
struct ea_kind_modes {
  char kind;
  unsigned modes;
  bool pc_allowed;
};
// The classes whose base register is held in shown::base. Plain indirect, postincrement and
// predecrement are left out because they keep their register in shown::reg, so the pc check must
// not look at their base.
constexpr unsigned memory_bits =
    bit(om::disp) | bit(om::index) | bit(om::mem_postindexed) | bit(om::mem_preindexed);
constexpr unsigned all_but_registers = bit(om::immediate) | bit(om::absolute) | bit(om::data_reg) |
                                       bit(om::addr_reg) | bit(om::addr_indirect) | bit(om::postinc) |
                                       bit(om::predec) | memory_bits;
constexpr ea_kind_modes ea_kinds[] = {
    {'!', bit(om::absolute) | bit(om::addr_indirect) | memory_bits, true},
    {'`', bit(om::absolute) | bit(om::predec) | memory_bits, true},
    {'$',
     bit(om::data_reg) | bit(om::addr_indirect) | bit(om::postinc) | bit(om::predec) | bit(om::absolute) |
         memory_bits,
     false},
    {'%',
     bit(om::data_reg) | bit(om::addr_reg) | bit(om::addr_indirect) | bit(om::postinc) | bit(om::predec) |
         bit(om::absolute) | memory_bits,
     false},
    {'&', bit(om::addr_indirect) | bit(om::absolute) | memory_bits, false},
    {'*', all_but_registers, true},
    {'/', bit(om::data_reg) | bit(om::addr_indirect) | bit(om::absolute) | memory_bits, true},
    {';', all_but_registers & ~bit(om::addr_reg), true},
    {'?', bit(om::data_reg) | bit(om::addr_indirect) | bit(om::absolute) | memory_bits, false},
    {'@',
     bit(om::data_reg) | bit(om::addr_indirect) | bit(om::postinc) | bit(om::predec) | bit(om::absolute) |
         memory_bits,
     true},
    {'~', bit(om::addr_indirect) | bit(om::postinc) | bit(om::predec) | bit(om::absolute) | memory_bits,
     false},
    {'|', bit(om::addr_indirect) | bit(om::postinc) | bit(om::predec) | bit(om::absolute) | memory_bits,
     true},
};

// Returns null for a letter that is not an effective-address kind; fits uses that to tell the two
// groups of letters apart.
const ea_kind_modes* find_ea_kind(char kind) {
  for (const ea_kind_modes& k : ea_kinds)
    if (k.kind == kind) return &k;
  return nullptr;
}

bool is_memory(om m) { return (bit(m) & memory_bits) != 0; }

// MOVEC control registers by processor, with their codes.
struct movec_register {
  std::string_view name;
  unsigned code;
};
// The codes are shared by all processors; whether a name exists on the selected one is decided by
// movec_list. A register added here is recognised only once it is also in one of the lists below.
constexpr movec_register movec_codes[] = {
    {"sfc", 0x000},  {"dfc", 0x001},  {"cacr", 0x002},  {"tc", 0x003},  {"itt0", 0x004}, {"itt1", 0x005},
    {"dtt0", 0x006}, {"dtt1", 0x007}, {"buscr", 0x008}, {"usp", 0x800}, {"vbr", 0x801},  {"caar", 0x802},
    {"msp", 0x803},  {"isp", 0x804},  {"mmusr", 0x805}, {"urp", 0x806}, {"srp", 0x807},  {"pcr", 0x808},
};
constexpr std::string_view regs_68010[] = {"sfc", "dfc", "usp", "vbr"};
constexpr std::string_view regs_68020[] = {"sfc", "dfc", "usp", "vbr", "cacr", "caar", "msp", "isp"};
constexpr std::string_view regs_68040[] = {"sfc", "dfc", "cacr", "tc",  "itt0",  "itt1", "dtt0", "dtt1",
                                           "usp", "vbr", "msp",  "isp", "mmusr", "urp",  "srp"};
constexpr std::string_view regs_68060[] = {"sfc",  "dfc",   "cacr", "tc",  "itt0", "itt1", "dtt0",
                                           "dtt1", "buscr", "usp",  "vbr", "urp",  "srp",  "pcr"};

// The switch compares the whole set of processor bits, so exactly one of them has to be selected.
// A combination, or a processor without a case here, gives an empty list, and then no 'J' operand
// decodes or fits.
std::span<const std::string_view> movec_list(unsigned processors) {
  switch (processors & cpu_processor_bits) {
    case cpu_68010:
    case cpu_cpu32: return regs_68010;
    case cpu_68020:
    case cpu_68030: return regs_68020;
    case cpu_68040: return regs_68040;
    case cpu_68060: return regs_68060;
    default: return {};
  }
}

// The comparison is numeric and so relies on the bits of the later processors having larger values
// than these two. Where it holds, decode_extension refuses scaled indexes and full-format
// extension words.
bool early(unsigned processors) { return (processors & cpu_processor_bits) <= (cpu_68000 | cpu_68010); }

// ---------------------------------------------------------------------------
// Placements of installed numbers.

struct placement_slot {
  int word;  // -1: not a field of the opcode words
  int shift;
};

// Gives the place a field is read from, and must agree with install, which writes it. Letters that
// write two copies ('D' and 't') are read from one place only; the comparison at the end of run
// notices when the other copy differs.
placement_slot slot_of(char p) {
  switch (p) {
    case 's': return {0, 0};
    case 'd':
    case 'i': return {0, 9};
    case 'e': return {0, 6};
    case '1': return {1, 12};
    case '2': return {1, 6};
    case '3':
    case 'C':
    case 'j':
    case 'D': return {1, 0};
    case '4': return {2, 12};
    case '5': return {2, 6};
    case '6': return {2, 0};
    case '7': return {1, 7};
    case '8':
    case 't': return {1, 10};
    case '9': return {1, 5};
    case 'k': return {1, 4};
    default: return {-1, 0};
  }
}

// Bits are only ever ORed in, so a word must start from the row's fixed bits. Except for 's' the
// value is not masked and must already fit its field. With v = 3, 'd' sets 0x0600 in word 0.
void install(std::uint16_t* w, char p, std::uint32_t v) {
  auto put = [&](int word, std::uint32_t bits) { w[word] = static_cast<std::uint16_t>(w[word] | bits); };
  switch (p) {
    case 's': put(0, v & 0xff); break;
    case 'd':
    case 'i': put(0, v << 9); break;
    case 'e': put(0, v << 6); break;
    // The low byte 0xff marks the long form of a branch. The value is ignored, and run installs
    // this for a 'B' operand placed at 'L'.
    case 'g': put(0, 0xff); break;
    case '1': put(1, v << 12); break;
    case '2': put(1, v << 6); break;
    case '3':
    case 'C':
    case 'j': put(1, v); break;
    case '4': put(2, v << 12); break;
    case '5': put(2, v << 6); break;
    case '6': put(2, v); break;
    case '7': put(1, v << 7); break;
    case '8': put(1, v << 10); break;
    case '9': put(1, v << 5); break;
    // The value goes into two fields at once: 5 gives 0x5005.
    case 'D': put(1, v | (v << 12)); break;
    // Two adjacent three-bit copies: 5 gives 0x1400 | 0x0280 = 0x1680.
    case 't': put(1, (v << 10) | (v << 7)); break;
    case 'k': put(1, v << 4); break;
    default: break;
  }
}

// Whether an operand inserts words right after the fixed words (and how
// many), rather than installing a field or appending words.
int inserted_words(char kind, char p) {
  if (kind == '#' || kind == '^') {
    if (p == 'b' || p == 'w' || p == 'W') return 1;
    if (p == 'l') return 2;
  }
  if ((kind == 'L' || kind == 'l') && p == 'w') return 1;
  return 0;
}

// Whether the operand's placement letter names a field of the opcode words.
bool installs_field(char kind, char p) {
  if (is_ea_kind(kind) || kind == 'B' || kind == '_') return false;
  // These kinds stand for one fixed register each, so nothing about them is stored in the
  // instruction, whatever their placement letter.
  if (std::strchr("CSUVYZ", kind)) return false;
  if (inserted_words(kind, p)) return false;
  return slot_of(p).word >= 0;
}

// Used for register lists stored in the opposite order. With width 16, 0xc000 becomes 0x0003,
// which list_text prints as "%d0-%d1".
std::uint32_t reverse_bits(std::uint32_t v, int width) {
  std::uint32_t r = 0;
  for (int i = 0; i < width; ++i)
    if (v & (std::uint32_t{1} << i)) r |= std::uint32_t{1} << (width - 1 - i);
  return r;
}

// ---------------------------------------------------------------------------
// Decoding one row.

// The word of a byte immediate: the assembler writes the low 16 bits of a
// value in -255..255, so the upper byte is 0 or (for -255..-1) 0xff.
bool byte_immediate(std::uint16_t w, std::int64_t& value) {
  if ((w >> 8) == 0) {
    value = w;
    return true;
  }
  if ((w >> 8) == 0xff && w != 0xff00) {
    value = static_cast<std::int16_t>(w);
    return true;
  }
  return false;
}

// Decodes one table row against one word window. An object serves a single run: the cursor, the
// insertion positions and the installed values are working state shared by the decode methods. It
// keeps references to the row and the configuration and a pointer to the words, so all three must
// outlive it.
class row_decoder {
 public:
  row_decoder(const opcode_entry& row, const std::uint16_t* words, int available, std::uint32_t address,
              const disasm_config& config)
      : row_(row), in_(words), available_(available), address_(address), config_(config) {}

  bool run(decoded& out);

 private:
  // Every read of an extension word ends up here, so a truncated instruction makes the row fail
  // instead of reading past the words that exist.
  bool word_at(int i, std::uint16_t& w) const {
    if (i >= available_) return false;
    w = in_[i];
    return true;
  }
  // The cursor moves on even when the read fails; run then gives the row up, so the position is
  // not used again.
  bool next_word(std::uint16_t& w) { return word_at(cursor_++, w); }
  // The high word comes first: 0x0001 followed by 0x0002 gives 0x00010002.
  bool next_long(std::uint32_t& v) {
    std::uint16_t hi, lo;
    if (!next_word(hi) || !next_word(lo)) return false;
    v = (std::uint32_t{hi} << 16) | lo;
    return true;
  }
  // Extracts a field without checking that the letter has one: no slot, or a word outside the
  // window, reads as 0. run checks the extent before it decodes operands, so the second case does
  // not arise for fields that a row installs.
  std::uint32_t field(char p, int width) const {
    const placement_slot s = slot_of(p);
    if (s.word < 0 || s.word >= available_) return 0;
    return (std::uint32_t{in_[s.word]} >> s.shift) & ((1u << width) - 1);
  }
  // Byte offset, from the start of the instruction, of the value about to be read, so it has to be
  // called before the cursor moves. A byte value lies in the low half of its word: with the cursor
  // at 1, size 1 gives offset 3 and size 2 gives offset 2.
  disasm_field field_here(unsigned size) const {
    return {static_cast<unsigned>(2 * cursor_ + (size == 1 ? 1 : 0)), size};
  }
  bool decode_operand(int i, char kind, char p, shown& op);
  bool decode_ea(char kind, char p, shown& op);
  bool decode_extension(int base, shown& op);
  bool decode_immediate_data(char p, shown& op);
  bool decode_special(char kind, char p, shown& op, std::uint32_t& value);

  const opcode_entry& row_;
  const std::uint16_t* in_;
  int available_;
  std::uint32_t address_;
  const disasm_config& config_;
  // Index of the next appended word. run sets it past the fixed and inserted words, and when all
  // operands are decoded it equals the length of the instruction in words.
  int cursor_ = 0;
  // Where the inserted words of each operand begin. run fills this before any operand is decoded;
  // the entry of an operand without inserted words is not read.
  std::array<int, 6> insert_at_{};
  std::array<std::uint32_t, 6> installed_{};  // the value each operand installs
  std::array<int, 6> ea_field_{};             // the effective-address field, -1 none
  std::optional<std::uint32_t> target_;
};

// Reads an index extension word and any displacements after it, and fills in mode, base, index and
// sizes. Bit 8 selects between the brief and the full format. Combinations that the printed syntax
// could not reproduce, or that have no meaning, return false and so drop the row.
bool row_decoder::decode_extension(int base, shown& op) {
  std::uint16_t x;
  if (!next_word(x)) return false;
  const bool pc = base == base_pc;
  op.base = base;
  if (!(x & 0x100)) {
    // Brief format.
    const int scale_bits = (x >> 9) & 3;
    if (scale_bits && early(config_.processors)) return false;
    op.mode = om::index;
    // The top bit of the register field separates address from data registers, so the four bits
    // are directly 0..15. The word 0x9c04 gives index 9 (a1), long, scale 4 and displacement 4; on
    // base a0 it prints as "(4,%a0,%a1.l*4)".
    op.index = x >> 12;
    op.index_long = (x & 0x800) != 0;
    op.scale = 1 << scale_bits;
    op.disp = static_cast<std::int8_t>(x & 0xff);
    op.disp_size = 0;
    // The extension word has already been consumed, so its low byte lies one byte before the
    // cursor.
    op.disp_field = {static_cast<unsigned>(2 * cursor_ - 1), 1};
    return true;
  }
  if (early(config_.processors)) return false;
  // In the full format bit 3 must be zero and displacement size 0 is reserved, so neither can come
  // from a statement.
  if (x & 0x8) return false;
  const int bd_size = (x >> 4) & 3;
  if (bd_size == 0) return false;
  const bool base_suppressed = (x & 0x80) != 0;
  const bool index_suppressed_bit = (x & 0x40) != 0;
  const int iis = x & 7;
  if (index_suppressed_bit) {
    // The assembler writes the register field of a suppressed index but
    // never its size or scale.
    if (x & 0x0e00) return false;
    // With the index suppressed only plain and memory-indirect forms without an index position
    // exist, which are codes 0 to 3.
    if (iis > 3) return false;
    op.index = index_suppressed + (x >> 12);
  } else {
    if (iis == 4) return false;
    op.index = x >> 12;
    op.index_long = (x & 0x800) != 0;
    op.scale = 1 << ((x >> 9) & 3);
  }
  // The number of the suppressed register is kept, since it still occupies bits in the opcode
  // word: base 3 becomes 21 and prints as "%za3".
  if (base_suppressed) op.base = pc ? base_zpc : base_za0 + base;
  // A full-format word that only differs from the brief format by a null
  // base displacement cannot be written: the assembler takes the brief
  // format for it.
  if (iis == 0 && !base_suppressed && !index_suppressed_bit && bd_size == 1) return false;
  switch (bd_size) {
    case 1:
      op.disp = 0;
      // Size -1 records that there was no displacement at all, which differs from a displacement
      // of zero: Motorola syntax leaves it out, and MIT syntax writes "0" without a size.
      op.disp_size = -1;
      break;
    case 2: {
      // The position is noted before next_word moves the cursor. The base displacement must also
      // be read before the outer one, because that is their order in the instruction.
      op.disp_field = field_here(2);
      std::uint16_t w;
      if (!next_word(w)) return false;
      op.disp = static_cast<std::int16_t>(w);
      op.disp_size = 2;
      break;
    }
    default: {
      op.disp_field = field_here(4);
      std::uint32_t v;
      if (!next_long(v)) return false;
      op.disp = static_cast<std::int32_t>(v);
      op.disp_size = 3;
      break;
    }
  }
  if (iis == 0) {
    op.mode = om::index;
    return true;
  }
  // Codes 5 to 7 are postindexed and 1 to 3 preindexed; 4 was refused above. A suppressed index
  // always has a code up to 3 here, so it is printed inside the brackets as preindexed.
  op.mode = (iis & 4) ? om::mem_postindexed : om::mem_preindexed;
  switch (iis & 3) {
    case 1:
      op.outer = 0;
      op.outer_size = -1;
      break;
    case 2: {
      op.outer_field = field_here(2);
      std::uint16_t w;
      if (!next_word(w)) return false;
      op.outer = static_cast<std::int16_t>(w);
      op.outer_size = 2;
      break;
    }
    default: {
      op.outer_field = field_here(4);
      std::uint32_t v;
      if (!next_long(v)) return false;
      op.outer = static_cast<std::int32_t>(v);
      op.outer_size = 3;
      break;
    }
  }
  return true;
}

// Reads an immediate that is appended as an effective address, where the placement letter gives
// the operand size. Letters without a size here return false, so the row is dropped when such an
// operand turns out to be an immediate.
bool row_decoder::decode_immediate_data(char p, shown& op) {
  op.mode = om::immediate;
  switch (p) {
    case 'b': {
      op.disp_field = field_here(1);
      std::uint16_t w;
      if (!next_word(w)) return false;
      return byte_immediate(w, op.disp);
    }
    case 'w': {
      op.disp_field = field_here(2);
      std::uint16_t w;
      if (!next_word(w)) return false;
      // A word stays unsigned while a long is read as signed: 0xffff gives 65535, but 0xffffffff
      // gives -1.
      op.disp = w;
      return true;
    }
    case 'l': {
      op.disp_field = field_here(4);
      std::uint32_t v;
      if (!next_long(v)) return false;
      op.disp = static_cast<std::int32_t>(v);
      return true;
    }
    case 'f':
    case 'F':
    case 'x':
    case 'p': {
      // Two, four or six words make 8, 16 or 24 hexadecimal digits. The printed operand is these
      // exact bits, so it does not depend on how the host rounds or formats a number.
      const int count = p == 'f' ? 2 : p == 'F' ? 4 : 6;
      op.big_hex = "0x";
      for (int i = 0; i < count; ++i) {
        std::uint16_t w;
        if (!next_word(w)) return false;
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04x", w);
        op.big_hex += digits;
      }
      // The value of a single or double, as the host computes it.
      if (p == 'f' || p == 'F') {
        const std::uint64_t bits = std::stoull(op.big_hex.substr(2), nullptr, 16);
        char text[40];
        if (p == 'f') {
          const auto b32 = static_cast<std::uint32_t>(bits);
          float f;
          std::memcpy(&f, &b32, sizeof f);
          // Nine significant digits identify any single and seventeen any double, so two different
          // values do not get the same note. For example 0x3f800000 gives "1".
          std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
        } else {
          double d;
          std::memcpy(&d, &bits, sizeof d);
          std::snprintf(text, sizeof text, "%.17g", d);
        }
        op.note = text;
      }
      return true;
    }
    default: return false;
  }
}

// Decodes mode and register, takes the extension words the mode needs, and finally checks the
// result against the kind letter. The check comes last because some classes, such as plain index
// against memory-indirect, are known only after the extension word has been read.
bool row_decoder::decode_ea(char kind, char p, shown& op) {
  const std::uint16_t w0 = in_[0];
  int mode, reg;
  // The destination of a move holds its two halves in swapped order, register above mode. In
  // 0x2f00 bits 11..9 give register 7 and bits 8..6 give mode 4, so the operand is -(%a7).
  if (p == 'd') {
    reg = (w0 >> 9) & 7;
    mode = (w0 >> 6) & 7;
  } else {
    mode = (w0 >> 3) & 7;
    reg = w0 & 7;
  }
  switch (mode) {
    case 0:
      op.mode = om::data_reg;
      op.reg = reg;
      break;
    case 1:
      op.mode = om::addr_reg;
      // A direct address register is numbered 8..15, as reg_name expects, while the indirect modes
      // below keep 0..7 and are printed with "%a" directly.
      op.reg = 8 + reg;
      break;
    case 2:
      op.mode = om::addr_indirect;
      op.reg = reg;
      break;
    case 3:
      op.mode = om::postinc;
      op.reg = reg;
      break;
    case 4:
      op.mode = om::predec;
      op.reg = reg;
      break;
    case 5: {
      op.mode = om::disp;
      op.base = reg;
      op.disp_field = field_here(2);
      std::uint16_t w;
      if (!next_word(w)) return false;
      op.disp = static_cast<std::int16_t>(w);
      break;
    }
    case 6:
      if (!decode_extension(reg, op)) return false;
      break;
    default:
      // Mode 7 has no register; the register bits select absolute, pc-relative or immediate
      // instead.
      switch (reg) {
        case 0: {
          op.mode = om::absolute;
          op.disp_field = field_here(2);
          std::uint16_t w;
          if (!next_word(w)) return false;
          op.disp = w;
          op.disp_size = 2;
          break;
        }
        case 1: {
          op.mode = om::absolute;
          op.disp_field = field_here(4);
          std::uint32_t v;
          if (!next_long(v)) return false;
          op.disp = v;
          op.disp_size = 3;
          break;
        }
        case 2: {
          op.mode = om::disp;
          op.base = base_pc;
          op.disp_field = field_here(2);
          std::uint16_t w;
          if (!next_word(w)) return false;
          op.disp = static_cast<std::int16_t>(w);
          break;
        }
        case 3:
          if (!decode_extension(base_pc, op)) return false;
          break;
        case 4:
          if (!decode_immediate_data(p, op)) return false;
          break;
        default: return false;
      }
  }
  // The lookup succeeds because decode_operand calls this only for letters that pass is_ea_kind.
  const ea_kind_modes* k = find_ea_kind(kind);
  if (!(k->modes & bit(op.mode))) return false;
  if (!k->pc_allowed && is_memory(op.mode) && (op.base == base_pc || op.base == base_zpc)) return false;
  return true;
}

// The register kinds whose number is one of a few codes: the value the
// field holds and the register it stands for.
bool row_decoder::decode_special(char kind, char p, shown& op, std::uint32_t& value) {
  op.mode = om::control_reg;
  switch (kind) {
    case 's':
      value = field(p, 3);
      op.control = value == 1 ? "fpiar" : value == 2 ? "fpsr" : value == 4 ? "fpcr" : "";
      break;
    case 'f':
      value = field(p, 1);
      op.control = value ? "dfc" : "sfc";
      break;
    case 'c': {
      value = field(p, 2);
      constexpr std::string_view names[] = {"nc", "dc", "ic", "bc"};
      op.control = names[value];
      break;
    }
    case '0':
      // Here and for '1' the value is not read but assumed. When such an operand installs a field,
      // a different number in the words shows up as a mismatch in run.
      value = 0;
      op.control = "tc";
      break;
    case '1':
      value = 7;
      op.control = "ac";
      break;
    case '2':
      value = field(p, 3);
      op.control = value == 4 ? "cal" : value == 5 ? "val" : value == 6 ? "scc" : "";
      break;
    case 'W':
      value = field(p, 3);
      op.control = value == 1 ? "drp" : value == 2 ? "srp" : value == 3 ? "crp" : "";
      break;
    case '3':
      value = field(p, 3);
      op.control = value == 2 ? "tt0" : value == 3 ? "tt1" : "";
      break;
    case 'X': {
      // 0x1000 + 4n names badn, 0x1400 + 4n bacn.
      value = 0x1000 | (field(p, 13) & 0x041c);
      static constexpr std::string_view bad[] = {"bad0", "bad1", "bad2", "bad3",
                                                 "bad4", "bad5", "bad6", "bad7"};
      static constexpr std::string_view bac[] = {"bac0", "bac1", "bac2", "bac3",
                                                 "bac4", "bac5", "bac6", "bac7"};
      if ((value & ~0x1cu) == 0x1000)
        op.control = bad[(value >> 2) & 7];
      else if ((value & ~0x1cu) == 0x1400)
        op.control = bac[(value >> 2) & 7];
      else
        op.control = "";
      break;
    }
    case 'J': {
      // A known code is not enough: the name must also be in the selected processor's list. Code
      // 0x808 is pcr on the 68060 and is refused for the 68040.
      value = field(p, 12);
      op.control = "";
      for (const movec_register& r : movec_codes)
        if (r.code == value)
          for (std::string_view name : movec_list(config_.processors))
            if (name == r.name) op.control = r.name;
      break;
    }
    default: return false;
  }
  return !op.control.empty();
}

// Fills in one operand from its kind and placement letters. Fields come from the fixed words,
// inserted operands from insert_at_ and the rest from the cursor, so the operands must be decoded
// in descriptor order.
bool row_decoder::decode_operand(int i, char kind, char p, shown& op) {
  // A reference into installed_: whatever is stored here is what run installs again. It must stay
  // the raw field value, even where the printed number differs from it.
  std::uint32_t& value = installed_[static_cast<std::size_t>(i)];
  if (is_ea_kind(kind)) {
    // Both layouts are brought to mode * 8 + register, which is what run takes apart again. The
    // destination in 0x2f00 gives 0x20 | 7 = 0x27. Values are never negative, so -1 can mark
    // operands without an effective address.
    ea_field_[static_cast<std::size_t>(i)] =
        (p == 'd') ? (((in_[0] >> 3) & 0x38) | ((in_[0] >> 9) & 7)) : (in_[0] & 0x3f);
    return decode_ea(kind, p, op);
  }
  switch (kind) {
    case '#':
    case '^': {
      op.mode = om::immediate;
      if (const int n = inserted_words(kind, p)) {
        // Inserted words have positions fixed in advance, so they are read without touching the
        // cursor, which already stands at the first appended word.
        const int at = insert_at_[static_cast<std::size_t>(i)];
        std::uint16_t a, b = 0;
        if (!word_at(at, a) || (n == 2 && !word_at(at + 1, b))) return false;
        op.disp_field = {static_cast<unsigned>(2 * at + (p == 'b' ? 1 : 0)),
                         p == 'b' ? 1u : static_cast<unsigned>(2 * n)};
        switch (p) {
          case 'b':
            if (!byte_immediate(a, op.disp)) return false;
            break;
          case 'w': op.disp = a; break;
          // The two word forms differ in sign: 0xfffe is 65534 for 'w' and -2 for 'W'.
          case 'W': op.disp = static_cast<std::int16_t>(a); break;
          default: op.disp = static_cast<std::int32_t>((std::uint32_t{a} << 16) | b); break;
        }
        return true;
      }
      // The width of a plain number depends on its placement, and letters not listed are eight
      // bits wide. Too narrow a width would leave bits unread and make run reject valid words.
      const int width = p == '3' ? 8 : p == '8' ? 3 : p == 'C' ? 7 : p == 'j' ? 12 : 8;
      value = field(p, width);
      op.disp = value;
      return true;
    }
    case 'T':
      op.mode = om::immediate;
      value = field(p, 4);
      op.disp = value;
      return true;
    case 't':
      op.mode = om::immediate;
      value = field(p, 3);
      op.disp = value;
      return true;
    case 'k':
      op.mode = om::immediate;
      value = field(p, 7);
      // A seven-bit signed number: 0x3f is 63, 0x40 is -64 and 0x7f is -1.
      op.disp = (value & 0x40) ? static_cast<std::int32_t>(value) - 128 : static_cast<std::int32_t>(value);
      return true;
    case 'M':
      op.mode = om::immediate;
      value = field(p, 8);
      op.disp = static_cast<std::int8_t>(value);
      return true;
    case 'Q':
      op.mode = om::immediate;
      value = field(p, 3);
      // A field of 0 means 8, so the printed range is 1 to 8. The installed value remains 0,
      // because 8 would spill into the next field.
      op.disp = value == 0 ? 8 : value;
      return true;
    case 'O':
      value = field(p, 6);
      // Bit 5 chooses between a data register and a number: 0x23 is d3 and 0x03 is the number 3.
      // In the register form bits 3 and 4 have no meaning, so they must be zero.
      if (value & 32) {
        if (value & 0x18) return false;
        op.mode = om::data_reg;
        op.reg = static_cast<int>(value & 7);
      } else {
        op.mode = om::immediate;
        op.disp = value;
      }
      return true;
    case '+':
    case '-':
    case 'A':
    case 'a':
      value = field(p, 3);
      op.mode = kind == '+'   ? om::postinc
                : kind == '-' ? om::predec
                : kind == 'a' ? om::addr_indirect
                              : om::addr_reg;
      op.reg = static_cast<int>(kind == 'A' ? 8 + value : value);
      return true;
    case 'D':
      value = field(p, 3);
      op.mode = om::data_reg;
      op.reg = static_cast<int>(value);
      return true;
    case 'R':
      value = field(p, 4);
      op.mode = value < 8 ? om::data_reg : om::addr_reg;
      op.reg = static_cast<int>(value);
      return true;
    case 'r':
      value = field(p, 4);
      // A number from 8 up is an address register, printed as plain indirect. A data register has
      // no indirect mode, so it is kept as an index without base or displacement; the 'r' case of
      // fits recognises exactly that shape.
      if (value >= 8) {
        op.mode = om::addr_indirect;
        op.reg = static_cast<int>(value - 8);
      } else {
        op.mode = om::index;
        op.base = -1;
        op.index = static_cast<int>(value);
        op.disp_size = -1;
      }
      return true;
    case 'F':
      value = field(p, 3);
      op.mode = om::fp_reg;
      op.reg = static_cast<int>(value);
      return true;
    case 'I':
      value = field(p, 3);
      // The operand is not printed, yet it stays in the list so that the operands keep matching
      // the descriptor pairs by position. fits accepts it only for the kind 'I'.
      op.hidden = true;
      op.mode = om::control_reg;
      op.control = "cop1";
      // The assembler always inserts coprocessor 1.
      return value == 1;
    case 'd': {
      value = field(p, 3);
      op.mode = om::disp;
      op.base = static_cast<int>(value);
      op.disp_field = field_here(2);
      std::uint16_t w;
      if (!next_word(w)) return false;
      op.disp = static_cast<std::int16_t>(w);
      return true;
    }
    case 'L':
    case 'l': {
      op.mode = om::reg_list;
      if (p == 'w') {
        std::uint16_t w;
        if (!word_at(insert_at_[static_cast<std::size_t>(i)], w)) return false;
        // Bit 0 of the mask is always d0 and bit 15 is a7, whichever order the word uses. The
        // order is settled here, and list_text and fits see one form only.
        op.mask = kind == 'L' ? w : reverse_bits(w, 16);
        return true;
      }
      if (p == '8') {
        value = field(p, 3);
        // The three control registers use bits 24 to 26 of the mask, so a field of 4 becomes bit
        // 26, fpcr.
        op.mask = value << 24;
        return true;
      }
      if (p == '3') {
        value = field(p, 8);
        // Floating-point registers use bits 16 to 23, with fp0 at 16. For 'l' the stored byte is
        // reversed, so 0x80 is fp0. The unreversed value stays in installed_.
        op.mask = (kind == 'L' ? value : reverse_bits(value, 8)) << 16;
        return true;
      }
      return false;
    }
    case 'S':
      op.mode = om::control_reg;
      op.control = "sr";
      return true;
    case 'C':
      op.mode = om::control_reg;
      op.control = "ccr";
      return true;
    case 'U':
      op.mode = om::control_reg;
      op.control = "usp";
      return true;
    case 'V':
      op.mode = om::control_reg;
      op.control = "val";
      return true;
    case 'Y':
      op.mode = om::control_reg;
      op.control = "psr";
      return true;
    case 'Z':
      op.mode = om::control_reg;
      op.control = "pcsr";
      return true;
    case 's':
    case 'f':
    case 'c':
    case '0':
    case '1':
    case '2':
    case 'W':
    case '3':
    case 'X':
    case 'J': return decode_special(kind, p, op, value);
    case '_': {
      op.mode = om::absolute;
      op.disp_field = field_here(4);
      std::uint32_t v;
      if (!next_long(v)) return false;
      op.disp = v;
      return true;
    }
    // Turns a stored displacement into a target address. Both op.disp and target_ receive the
    // address, so the printer and the caller of disasm_decode see the same number.
    case 'B': {
      op.mode = om::absolute;
      op.is_target = true;
      std::int64_t disp = 0;
      std::uint32_t from = 0;
      switch (p) {
        case 'B': {
          const auto b = static_cast<std::int8_t>(in_[0] & 0xff);
          // 0 and -1 select the word and long forms.
          if (b == 0 || b == -1) return false;
          disp = b;
          // A byte displacement counts from the end of the opcode word: at address 0x100 the byte
          // 0xfe is -2, so the target is 0x102 - 2 = 0x100.
          from = address_ + 2;
          value = static_cast<std::uint32_t>(b) & 0xff;
          op.disp_field = {1, 1};
          break;
        }
        case 'W':
        case 'w': {
          op.disp_field = field_here(2);
          // Taken before the read, so the displacement counts from the address of its own first
          // word. With the cursor at 1 that is address + 2, and one word later when the
          // instruction has two fixed words.
          from = address_ + 2 * static_cast<std::uint32_t>(cursor_);
          std::uint16_t w;
          if (!next_word(w)) return false;
          disp = static_cast<std::int16_t>(w);
          break;
        }
        case 'L':
        case 'C': {
          op.disp_field = field_here(4);
          from = address_ + 2 * static_cast<std::uint32_t>(cursor_);
          std::uint32_t v;
          if (!next_long(v)) return false;
          disp = static_cast<std::int32_t>(v);
          break;
        }
        default: return false;
      }
      // Unsigned arithmetic, so a displacement below address 0 or past the top wraps modulo 2^32.
      const std::uint32_t target = from + static_cast<std::uint32_t>(disp);
      // Marks the field for the namer, which then receives the resolved address and not the number
      // stored at that offset.
      op.disp_field.target = true;
      op.disp = target;
      target_ = target;
      return true;
    }
    default: return false;
  }
}

// Matches the row in three steps: find where each operand's words lie, decode the operands, then
// rebuild the fixed words from the result and compare. It assumes that the caller has already
// checked the row's mask and processor.
bool row_decoder::run(decoded& out) {
  const std::string_view descriptor = row_.operand_spec;
  const int n = static_cast<int>(descriptor.size() / 2);
  // The per-operand arrays have six entries, so longer descriptors are refused before anything is
  // indexed.
  if (n > 6) return false;
  // A mask that covers bits of the second word makes it part of the opcode, even when no operand
  // has a field in it.
  const int fixed = (row_.opcode_mask & 0xffff) ? 2 : 1;
  int extent = fixed;
  for (int i = 0; i < n; ++i) {
    const char kind = descriptor[2 * i], p = descriptor[2 * i + 1];
    // A field can lie in a word that the mask does not cover: a placement of '4' means three words
    // in total. Slots reach word 2 at most, which is also the last word that the rebuilt copy has.
    if (installs_field(kind, p) || (kind == 'B' && p == 'B')) extent = std::max(extent, slot_of(p).word + 1);
  }
  if (extent > available_) return false;
  // Inserted words: each one goes right after the fixed words, so the last
  // operand's lie first.
  int position = extent;
  for (int i = n - 1; i >= 0; --i) {
    const int count = inserted_words(descriptor[2 * i], descriptor[2 * i + 1]);
    insert_at_[static_cast<std::size_t>(i)] = position;
    position += count;
  }
  // Appended words start only after all inserted ones. With one opcode word and an inserted
  // register list, the list is word 1 and the address displacement of the other operand is word 2.
  cursor_ = position;
  ea_field_.fill(-1);
  installed_.fill(0);
  out.ops.assign(static_cast<std::size_t>(n), shown{});
  for (int i = 0; i < n; ++i)
    if (!decode_operand(i, descriptor[2 * i], descriptor[2 * i + 1], out.ops[static_cast<std::size_t>(i)]))
      return false;

  // The fixed words again from the table's bits and the operands.
  std::uint16_t expect[3] = {static_cast<std::uint16_t>(row_.opcode_bits >> 16),
                             static_cast<std::uint16_t>(fixed == 2 ? row_.opcode_bits & 0xffff : 0), 0};
  for (int i = 0; i < n; ++i) {
    const char kind = descriptor[2 * i], p = descriptor[2 * i + 1];
    const auto index = static_cast<std::size_t>(i);
    // Effective addresses come first because installs_field excludes them; their bits go back as
    // one six-bit group, swapped again for a move destination.
    if (ea_field_[index] >= 0) {
      const auto ea = static_cast<unsigned>(ea_field_[index]);
      if (p == 'd')
        expect[0] = static_cast<std::uint16_t>(expect[0] | ((ea & 7) << 9) | (((ea >> 3) & 7) << 6));
      else
        expect[0] = static_cast<std::uint16_t>(expect[0] | ea);
    } else if (kind == 'B') {
      // A branch is excluded from installs_field too. The byte form puts its displacement back
      // into the low byte, the long form its 0xff marker, and the word form adds nothing.
      if (p == 'B') install(expect, 's', installed_[index]);
      if (p == 'L') install(expect, 'g', 0);
    } else if (installs_field(kind, p)) {
      install(expect, p, installed_[index]);
    }
  }
  // All words up to the extent are compared, not only those under the mask. A bit that is set in
  // the input but belongs to no operand is missing from the rebuilt word, so the row fails here.
  for (int i = 0; i < extent; ++i)
    if (expect[i] != in_[i]) return false;
  out.row = &row_;
  out.length = static_cast<unsigned>(2 * cursor_);
  out.target = target_;
  return true;
}

// ---------------------------------------------------------------------------
// The assembler's choice for a printed statement.

// Whether a printed operand fits a kind letter the way the assembler's
// matcher decides it (register lists are converted in place, as there).
bool fits(shown& op, char kind, char p, std::string_view mnemonic, unsigned processors) {
  if (const ea_kind_modes* k = find_ea_kind(kind)) {
    if (op.mode == om::none || op.hidden) return false;
    if (!(k->modes & bit(op.mode))) return false;
    return k->pc_allowed || !(is_memory(op.mode) && (op.base == base_pc || op.base == base_zpc));
  }
  const bool immediate = op.mode == om::immediate;
  // False for a printed symbol and for a floating-point bit pattern, whose value is not a plain
  // number here. '#' then skips its range check, while the quick kinds refuse the operand.
  const bool constant = immediate && op.constant && op.big_hex.empty();
  const std::int64_t v = static_cast<std::int32_t>(op.disp);
  auto is_control = [&](std::string_view name) { return op.mode == om::control_reg && op.control == name; };
  switch (kind) {
    case '#':
      if (!immediate) return false;
      if (p == 'b' || p == 'w' || p == 'W') {
        // Ten characters are "0x" and eight digits, so the bits of a single pass and those of a
        // double or a longer form do not.
        if (!op.big_hex.empty() && op.big_hex.size() > 10) return false;
        if (constant) {
          if (p == 'b' && (v < -255 || v > 255)) return false;
          if (p == 'w' && (v < -65536 || v > 65535)) return false;
          if (p == 'W' && (v < -32768 || v > 32767)) return false;
        }
      }
      return true;
    case '^':
    case 'T':
    case 'k': return immediate;
    case 'M':
      // Quick optimisation is on unless an MRI option turns it off.
      return constant && v >= -128 && v <= 127;
    case 'Q': return constant && v >= 1 && v <= 8;
    case 't': return constant && v >= 0 && v <= 7;
    case 'O': return op.mode == om::data_reg || immediate;
    case '+': return op.mode == om::postinc;
    case '-': return op.mode == om::predec;
    case 'A': return op.mode == om::addr_reg;
    case 'a': return op.mode == om::addr_indirect;
    case 'd': return op.mode == om::disp && op.base >= 0 && op.base < 8;
    case 'D': return op.mode == om::data_reg;
    case 'R': return op.mode == om::data_reg || op.mode == om::addr_reg;
    case 'r':
      if (op.mode == om::addr_indirect) return true;
      // The same shape that decode_operand builds for a data register: anything with a base, a
      // displacement, a long size or a scale is a real index operand.
      return op.mode == om::index && op.base < 0 && op.disp_size == -1 && op.index >= 0 && op.index < 16 &&
             !op.index_long && op.scale == 1;
    case 'F': return op.mode == om::fp_reg;
    case 'I': return op.hidden;
    case 'J': {
      if (op.mode != om::control_reg) return false;
      for (std::string_view name : movec_list(processors))
        if (name == op.control) return true;
      return false;
    }
    case 'L':
    case 'l':
      switch (op.mode) {
        case om::data_reg:
        case om::addr_reg:
        case om::fp_reg:
          if (p == '8') return false;
          if (p == '3' && op.mode != om::fp_reg) return false;
          // A single register is the same text as a list of one, so it has to be accepted as a
          // list. The numbers match list_text: d0 is bit 0, a0 bit 8 and fp0 bit 16.
          op.mask = std::uint32_t{1} << (op.mode == om::fp_reg ? 16 + op.reg : op.reg);
          op.mode = om::reg_list;
          return true;
        case om::control_reg:
          if (p != '8') return false;
          op.mode = om::reg_list;
          if (op.control == "fpiar")
            op.mask = 1u << 24;
          else if (op.control == "fpsr")
            op.mask = 1u << 25;
          else if (op.control == "fpcr")
            op.mask = 1u << 26;
          else
            return false;
          return true;
        case om::absolute:
          // An unsized number can be read as a list mask; a symbol or an address with a size
          // cannot.
          if (op.disp_size != 0 || !op.constant) return false;
          op.mask = static_cast<std::uint32_t>(op.disp);
          op.mode = om::reg_list;
          return true;
        case om::reg_list:
          // Control registers and the other registers belong to different instruction forms: '8'
          // allows none of bits 0 to 23, and '3' none of bits 24 to 26.
          if (p == '8' && (op.mask & 0x00ffffff)) return false;
          if (p == '3' && (op.mask & 0x07000000)) return false;
          return true;
        default: return false;
      }
    case 's': return is_control("fpiar") || is_control("fpsr") || is_control("fpcr");
    case 'S': return is_control("sr");
    case 'C': return is_control("ccr");
    case 'U': return is_control("usp");
    case 'V': return is_control("val");
    case 'Y': return is_control("psr");
    case 'Z': return is_control("pcsr");
    case 'f': return is_control("sfc") || is_control("dfc");
    case 'c': return is_control("nc") || is_control("dc") || is_control("ic") || is_control("bc");
    case '0': return is_control("tc");
    case '1': return is_control("ac");
    case '2': return is_control("cal") || is_control("val") || is_control("scc");
    case 'W': return is_control("drp") || is_control("srp") || is_control("crp");
    case 'X':
      return op.mode == om::control_reg && op.control.size() == 4 &&
             (op.control.starts_with("bad") || op.control.starts_with("bac"));
    case '3': return is_control("tt0") || is_control("tt1");
    case '_': return op.mode == om::absolute;
    case 'B': return op.mode == om::absolute;
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// Printing.

std::string hex(std::uint64_t v) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(v));
  return text;
}

// A number as the assembler reads it back: small ones in decimal.
std::string number(std::int64_t v) {
  if (v > -256 && v < 256) return std::to_string(v);
  if (v < 0) return "-" + hex(static_cast<std::uint64_t>(-v));
  return hex(static_cast<std::uint64_t>(v));
}

std::string reg_name(int r) {
  if (r < 8) return "%d" + std::to_string(r);
  return "%a" + std::to_string(r - 8);
}

// The comparison for %za must come after the two pc values, and what is left is an ordinary
// address register 0..7.
std::string base_name(int base) {
  if (base == base_pc) return "%pc";
  if (base == base_zpc) return "%zpc";
  if (base >= base_za0) return "%za" + std::to_string(base - base_za0);
  return "%a" + std::to_string(base);
}

std::string index_name(const shown& op, disasm_syntax syntax) {
  // A suppressed index is printed without size or scale; decode_extension has refused words in
  // which those bits are set, so nothing is lost.
  if (op.index >= index_suppressed) {
    const int r = op.index - index_suppressed;
    return r < 8 ? "%zd" + std::to_string(r) : "%za" + std::to_string(r - 8);
  }
  std::string text = reg_name(op.index);
  const bool mit = syntax == disasm_syntax::mit;
  // Size and scale look like "%d1:l:4" in MIT syntax and "%d1.l*4" in Motorola syntax. The size is
  // always written, the scale only when it is not 1.
  text += mit ? (op.index_long ? ":l" : ":w") : (op.index_long ? ".l" : ".w");
  if (op.scale != 1) text += (mit ? ":" : "*") + std::to_string(op.scale);
  return text;
}

std::string list_text(std::uint32_t mask) {
  std::string text;
  // Writes the runs of one register class. Classes are handled separately so that a range does not
  // cross from d7 to a0: mask 0x0180 gives "%d7/%a0", and 0x0307 gives "%d0-%d2/%a0-%a1".
  auto add_class = [&](int first_bit, int count, const char* prefix) {
    int i = 0;
    while (i < count) {
      if (!(mask & (1u << (first_bit + i)))) {
        ++i;
        continue;
      }
      int j = i;
      while (j + 1 < count && (mask & (1u << (first_bit + j + 1)))) ++j;
      if (!text.empty()) text += '/';
      text += prefix + std::to_string(i);
      if (j > i) text += std::string("-") + prefix + std::to_string(j);
      i = j + 1;
    }
  };
  add_class(0, 8, "%d");
  add_class(8, 8, "%a");
  add_class(16, 8, "%fp");
  constexpr const char* control[] = {"%fpiar", "%fpsr", "%fpcr"};
  for (int i = 0; i < 3; ++i)
    if (mask & (1u << (24 + i))) {
      if (!text.empty()) text += '/';
      text += control[i];
    }
  // An empty list still needs some text to form an operand, so it is written as the number 0.
  return text.empty() ? "0" : text;
}

// Turns operands into text in one syntax. It keeps a reference to the namer, which must outlive
// it, and it changes the operands: a name given by the namer clears their constant flag.
class printer {
 public:
  printer(disasm_syntax syntax, const disasm_field_namer& namer) : syntax_(syntax), namer_(namer) {}

  std::string operand(shown& op);

 private:
  // A value field: the namer's text or the number.
  std::string value(shown& op, std::int64_t v, const disasm_field& f, bool as_address) {
    // The namer is asked only for values that occupy bytes of the instruction; a field of size 0
    // goes straight to the number. When the namer has no name for it, the number is printed as
    // well.
    if (namer_ && f.size) {
      if (std::optional<std::string> name = namer_(f, v)) {
        op.constant = false;
        return *name;
      }
    }
    return as_address ? hex(static_cast<std::uint32_t>(v)) : number(v);
  }
  std::string sized(shown& op, std::int64_t v, int size, const disasm_field& f) {
    std::string text = value(op, v, f, false);
    // Sizes 2 and 3 get a suffix, so that the assembler picks the same displacement size again.
    // The short displacement of the brief format has size 0 and is written bare.
    if (size >= 2) text += size_suffix(size);
    return text;
  }
  // ".w" and ".l" in Motorola syntax, ":w" and ":l" in MIT syntax.
  std::string size_suffix(int size) const {
    const char* letter = size == 2 ? "w" : "l";
    return (syntax_ == disasm_syntax::mit ? ":" : ".") + std::string(letter);
  }
  std::string memory_motorola(shown& op);
  std::string memory_mit(shown& op);

  disasm_syntax syntax_;
  const disasm_field_namer& namer_;
};

// Empty parts are left out together with their commas. Typical results are "(4,%a0)", the
// preindexed "([4.w,%a0,%d1.l*4],8.w)" and the postindexed "([4.w,%a0],%d1.l*4,8.w)".
std::string printer::memory_motorola(shown& op) {
  const std::string bd = op.disp_size >= 0 ? sized(op, op.disp, op.disp_size, op.disp_field) : "";
  const std::string base = op.base >= 0 ? base_name(op.base) : "";
  const std::string index = op.index >= 0 ? index_name(op, syntax_) : "";
  auto join = [](std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& s : parts) {
      if (s.empty()) continue;
      if (!text.empty()) text += ',';
      text += s;
    }
    return text;
  };
  switch (op.mode) {
    case om::disp: return "(" + join({bd, base}) + ")";
    case om::index: return "(" + join({bd, base, index}) + ")";
    default: {
      const std::string od = op.outer_size >= 0 ? sized(op, op.outer, op.outer_size, op.outer_field) : "";
      if (op.mode == om::mem_preindexed)
        return "([" + join({bd, base, index}) + "]" + (od.empty() ? "" : "," + od) + ")";
      return "([" + join({bd, base}) + "]" + (index.empty() ? "" : "," + index) +
             (od.empty() ? "" : "," + od) + ")";
    }
  }
}

// The base stands in front and displacements are always written, as "0" when there is none. A
// preindexed operand looks like "%a0@(4:w,%d1:l:4)@(8:w)"; a postindexed one has the index in the
// second pair of parentheses.
std::string printer::memory_mit(shown& op) {
  const std::string bd = op.disp_size >= 0 ? sized(op, op.disp, op.disp_size, op.disp_field) : "0";
  std::string base = op.base >= 0 ? base_name(op.base) : "";
  const std::string index = op.index >= 0 ? index_name(op, syntax_) : "";
  switch (op.mode) {
    case om::disp: return base + "@(" + bd + ")";
    case om::index:
      if (op.base < 0) return "(" + index + ")";
      return base + "@(" + bd + "," + index + ")";
    default: {
      const std::string od = op.outer_size >= 0 ? sized(op, op.outer, op.outer_size, op.outer_field) : "0";
      if (op.mode == om::mem_preindexed)
        return base + "@(" + bd + (index.empty() ? "" : "," + index) + ")@(" + od + ")";
      return base + "@(" + bd + ")@(" + od + (index.empty() ? "" : "," + index) + ")";
    }
  }
}

std::string printer::operand(shown& op) {
  const bool mit = syntax_ == disasm_syntax::mit;
  switch (op.mode) {
    case om::data_reg:
    case om::addr_reg: return reg_name(op.reg);
    case om::fp_reg: return "%fp" + std::to_string(op.reg);
    case om::control_reg: return "%" + std::string(op.control);
    case om::addr_indirect:
      return mit ? "%a" + std::to_string(op.reg) + "@" : "(%a" + std::to_string(op.reg) + ")";
    case om::postinc:
      return mit ? "%a" + std::to_string(op.reg) + "@+" : "(%a" + std::to_string(op.reg) + ")+";
    case om::predec:
      return mit ? "%a" + std::to_string(op.reg) + "@-" : "-(%a" + std::to_string(op.reg) + ")";
    case om::disp:
    case om::index:
    case om::mem_postindexed:
    case om::mem_preindexed:
      // The data-register form of 'r' has no base and takes no size suffix, so it must not reach
      // the general memory printers.
      if (op.mode == om::index && op.base < 0) return "(" + reg_name(op.index) + ")";
      return mit ? memory_mit(op) : memory_motorola(op);
    case om::absolute: {
      // Branch targets and addresses of size 0 are written without a suffix, since the instruction
      // form itself settles their width.
      if (op.is_target || op.disp_size == 0) return value(op, op.disp, op.disp_field, true);
      std::string text = value(op, op.disp, op.disp_field, true);
      // A symbol stands alone for a long address; a word-sized one keeps
      // its size.
      if (op.constant)
        text += size_suffix(op.disp_size);
      else if (op.disp_size == 2)
        text += ":w";
      return text;
    }
    case om::immediate:
      if (!op.big_hex.empty()) return "#" + op.big_hex;
      return "#" + value(op, op.disp, op.disp_field, false);
    case om::reg_list: return list_text(op.mask);
    default: return "?";
  }
}

struct printed {
  std::string mnemonic;
  std::string operands;
  std::string note;
};

// Builds the complete statement text and, through the printer, updates the constant flags in
// d.ops. chain_agrees depends on those flags, so it has to run after this.
printed print(decoded& d, const disasm_config& config, const disasm_field_namer& namer) {
  printed out;
  out.mnemonic = disasm_mnemonic_text(d.row->mnemonic, config.syntax);
  printer pr(config.syntax, namer);
  const std::string_view descriptor = d.row->operand_spec;
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < d.ops.size(); ++i) {
    shown& op = d.ops[i];
    if (op.hidden) continue;
    std::string text = pr.operand(op);
    if (!op.note.empty()) out.note += (out.note.empty() ? "" : ", ") + op.note;
    // A bit field's offset and width follow its address in braces.
    if (descriptor[2 * i] == 'O' && i + 1 < d.ops.size() && descriptor[2 * i + 2] == 'O' && !texts.empty()) {
      texts.back() += "{" + text + ":" + pr.operand(d.ops[i + 1]) + "}";
      ++i;
      continue;
    }
    texts.push_back(std::move(text));
  }
  for (const std::string& text : texts) {
    if (!out.operands.empty()) out.operands += ',';
    out.operands += text;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The table, arranged for decoding.

struct decoding_table {
  // Rows by the top four bits of word 0 (rows whose mask leaves those bits
  // open are in every list).
  std::array<std::vector<const opcode_entry*>, 16> by_line;
  // The chain of each row: the first and one past the last row of its
  // mnemonic.
  std::vector<std::pair<std::size_t, std::size_t>> chain;
  // Mnemonics that have a size letter: another row or alias is the same
  // name without its last letter, or with another size letter.
  std::vector<std::string> sized;
};

bool is_size_letter(char c) { return std::strchr("bwlsdxp", c) != nullptr; }

// Built once, on first use, and shared by all later calls. by_line holds pointers into the opcode
// table, so that table must stay in place for the life of the program.
const decoding_table& table() {
  static const decoding_table t = [] {
    decoding_table t;
    const auto rows = opcode_table();
    t.chain.resize(rows.size());
    std::size_t first = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // Only neighbours are compared, so the rows of one mnemonic must be adjacent in the opcode
      // table. For the mnemonics a, a, b the two passes give the ranges 0..2, 0..2 and 2..3.
      if (i > 0 && std::strcmp(rows[i].mnemonic, rows[i - 1].mnemonic) != 0) first = i;
      t.chain[i].first = first;
    }
    std::size_t end = rows.size();
    for (std::size_t i = rows.size(); i-- > 0;) {
      if (i + 1 < rows.size() && std::strcmp(rows[i].mnemonic, rows[i + 1].mnemonic) != 0) end = i + 1;
      t.chain[i].second = end;
    }
    for (const opcode_entry& r : rows) {
      const std::uint32_t top = r.opcode_mask >> 28;
      for (std::uint32_t line = 0; line < 16; ++line)
        if ((line & top) == ((r.opcode_bits >> 28) & top)) t.by_line[line].push_back(&r);
    }
    // Names for the size-letter test.
    std::vector<std::string> names;
    for (const opcode_entry& r : rows) names.emplace_back(r.mnemonic);
    for (const opcode_alias& a : opcode_aliases()) names.emplace_back(a.alias);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    auto known = [&](const std::string& s) { return std::binary_search(names.begin(), names.end(), s); };
    for (const std::string& name : names) {
      // Names under three letters are not split, so a stem has at least two letters.
      if (name.size() < 3 || !is_size_letter(name.back())) continue;
      const std::string stem = name.substr(0, name.size() - 1);
      // An "s" may end a condition instead ("trapvs" beside "trapv").
      bool sized = known(stem) && name.back() != 's';
      for (char c : std::string_view("bwl"))
        if (c != name.back() && known(stem + c)) sized = true;
      // Cache operations name a scope, pflushs the shared entries.
      if (stem == "cinv" || stem == "cpush" || name == "pflushs") sized = false;
      // names is sorted, so this list is too; the binary search in disasm_mnemonic_text depends on
      // it.
      if (sized) t.sized.push_back(name);
    }
    return t;
  }();
  return t;
}

// Walks the rows of the decoded mnemonic in table order until one takes the printed operands. It
// returns true when that is the decoded row, or an earlier row that reads the same words to the
// same length and operand text.
bool chain_agrees(const decoded& d, const std::uint16_t* words, int available, std::uint32_t address,
                  const disasm_config& config, const printed& text, const disasm_field_namer& namer) {
  const auto rows = opcode_table();
  const decoding_table& t = table();
  // The index comes from a pointer difference, so the row must belong to the opcode table itself
  // and not be a copy.
  const auto index = static_cast<std::size_t>(d.row - rows.data());
  const std::size_t n = d.ops.size();
  // Matching may convert operands into register lists, so it works on a copy and leaves the
  // caller's decoding as it was printed.
  std::vector<shown> ops = d.ops;
  for (std::size_t i = t.chain[index].first; i < t.chain[index].second; ++i) {
    const opcode_entry& r = rows[i];
    // Rows with another number of operands, or for other processors, could not take the statement.
    // The count includes hidden operands, which have a descriptor pair too.
    if (std::strlen(r.operand_spec) != 2 * n || !(r.cpu_mask & config.processors)) continue;
    bool ok = true;
    for (std::size_t k = 0; k < n && ok; ++k)
      ok = fits(ops[k], r.operand_spec[2 * k], r.operand_spec[2 * k + 1], text.mnemonic, config.processors);
    if (!ok) continue;
    if (&r == d.row) return true;
    decoded other;
    row_decoder dec(r, words, available, address, config);
    // An earlier row takes the statement but reads these words differently or not at all. Later
    // rows do not matter then, because the first fitting row is the one that is chosen.
    if (!dec.run(other) || other.length != d.length) return false;
    const printed again = print(other, config, namer);
    return again.operands == text.operands;
  }
  return false;
}

// Whether a descriptor has a branch whose size relaxation picks ("Bg",
// "Bc").
bool is_relaxable(std::string_view descriptor) {
  for (std::size_t i = 0; i + 1 < descriptor.size(); i += 2)
    if (descriptor[i] == 'B' && (descriptor[i + 1] == 'g' || descriptor[i + 1] == 'c')) return true;
  return false;
}

}  // namespace

// Reads the list from left to right. A later main processor replaces an earlier one, while the
// other bits add up, and empty items are skipped. An unknown name sets error and returns nothing;
// on success error is left alone.
std::optional<unsigned> disasm_parse_processors(std::string_view list, std::string& error) {
  unsigned selected = 0;
  bool no_fpu = false, no_mmu = false;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
    if (name.empty()) continue;
    bool negated = false;
    if (name.starts_with("no-")) {
      negated = true;
      name.remove_prefix(3);
    }
    if (name.starts_with("m6")) name.remove_prefix(1);
    if (name.starts_with("c6")) name.remove_prefix(1);
    const processor_name* p = find_processor(name);
    // The prefix "no-" is accepted only for the 68881 and the 68851. On any other name it is
    // reported as an unknown processor, without the prefix in the message.
    if (!p || (negated && p->bits != fpu_68881 && p->bits != mmu_68851)) {
      error = "unknown processor '" + std::string(name) + "'";
      return std::nullopt;
    }
    if (negated) {
      (p->bits == fpu_68881 ? no_fpu : no_mmu) = true;
      selected &= ~p->bits;
    } else if (p->bits & cpu_processor_bits) {
      selected = (selected & ~cpu_processor_bits) | p->bits;
    } else {
      selected |= p->bits;
      (p->bits == fpu_68881 ? no_fpu : no_mmu) = false;
    }
  }
  // The default processor must be filled in before the units it implies are worked out: an empty
  // list gives the 68020 and, with it, the 68881.
  if (!(selected & cpu_processor_bits)) selected |= cpu_68020;
  if (!no_fpu && (selected & (cpu_68020 | cpu_68030 | cpu_cpu32))) selected |= fpu_68881;
  if (!no_mmu && (selected & 0x03c) && !(selected & 0x030)) selected |= mmu_68851;
  return selected;
}

// MIT syntax keeps the table's name. Motorola syntax puts a dot before the last letter when that
// letter is a size, so "moveb" becomes "move.b"; other names come back unchanged.
std::string disasm_mnemonic_text(std::string_view mnemonic, disasm_syntax syntax) {
  std::string text(mnemonic);
  if (syntax == disasm_syntax::mit) return text;
  const auto& sized = table().sized;
  if (std::binary_search(sized.begin(), sized.end(), text)) text.insert(text.size() - 1, ".");
  return text;
}

// Decodes the single instruction at the start of code. Rows are tried in table order, and the
// first that decodes and survives chain_agrees fills the result; when none does, the result is
// returned as initialised. The address serves only to compute branch targets.
disasm_result disasm_decode(std::span<const std::uint8_t> code, std::uint32_t address,
                            const disasm_config& config, const disasm_field_namer& namer) {
  disasm_result result;
  std::uint16_t words[max_words];
  // Only whole words count: an odd last byte is ignored, and fewer than two bytes give an empty
  // result.
  const int available = static_cast<int>(std::min<std::size_t>(code.size() / 2, max_words));
  if (available == 0) return result;
  for (int i = 0; i < available; ++i)
    words[i] = static_cast<std::uint16_t>((code[2 * static_cast<std::size_t>(i)] << 8) |
                                          code[2 * static_cast<std::size_t>(i) + 1]);
  const std::uint32_t head = (std::uint32_t{words[0]} << 16) | (available > 1 ? words[1] : 0);
  for (const opcode_entry* row : table().by_line[words[0] >> 12]) {
    if (!(row->cpu_mask & config.processors)) continue;
    // A missing second word was taken as 0 in head. Without this test a row that checks the second
    // word could match bits that are not in the input.
    if ((row->opcode_mask & 0xffff) && available < 2) continue;
    if ((head & row->opcode_mask) != row->opcode_bits) continue;
    // The relaxable forms leave their size to the assembler; the sized
    // forms say it.
    if (is_relaxable(row->operand_spec)) continue;
    decoded d;
    row_decoder dec(*row, words, available, address, config);
    if (!dec.run(d)) continue;
    // The text must exist before the chain is checked: printing settles which operands are
    // symbols, and chain_agrees compares against the operand text.
    const printed text = print(d, config, namer);
    if (!chain_agrees(d, words, available, address, config, text, namer)) continue;
    result.length = d.length;
    result.mnemonic = text.mnemonic;
    result.operands = text.operands;
    result.target = d.target;
    result.note = text.note;
    return result;
  }
  return result;
}
