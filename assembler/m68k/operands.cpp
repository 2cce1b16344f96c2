#include "assembler/m68k/operands.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/m68k/operand_fast.h"
#include "assembler/m68k/operand_grammar.h"
#include "assembler/m68k/operand_lexer.h"

using namespace operand_grammar;

namespace {

operand* current_operand = nullptr;

// Makes `op` the operand that operand_error writes to, for one parse.
class current_operand_scope {
 public:
  explicit current_operand_scope(operand& op) : saved_(current_operand) { current_operand = &op; }
  ~current_operand_scope() { current_operand = saved_; }
  current_operand_scope(const current_operand_scope&) = delete;
  current_operand_scope& operator=(const current_operand_scope&) = delete;

 private:
  operand* saved_;
};

// Characters that end an operand outside parentheses, and those that make a
// following ":" end one (so d1:d2 is two operands and ea{#o:#w} three).
constexpr std::array<bool, 256> make_table(const char* chars) {
  std::array<bool, 256> t{};
  for (; *chars; ++chars) t[static_cast<unsigned char>(*chars)] = true;
  return t;
}
constexpr std::array<bool, 256> operand_end_chars = make_table(",{}");
constexpr std::array<bool, 256> colon_end_chars = make_table("aAdD#&fF%(@");
// The bytes the splitter must look at: the end of the text, the ends and
// separators above, parentheses and the MRI quote. All others are skipped.
constexpr std::array<bool, 256> make_split_stops() {
  std::array<bool, 256> t = make_table(",{}:()'");
  t[0] = true;
  return t;
}
constexpr std::array<bool, 256> split_stops = make_split_stops();

bool in(const std::array<bool, 256>& table, char c) { return table[static_cast<unsigned char>(c)]; }

// The stacks start with room for 200 entries and double when full, up to
// 10000 entries.
constexpr std::size_t initial_stack_room = 200;
constexpr std::size_t max_stack_room = 10000;

bool is_suppressed_base(std::int32_t reg) { return is_suppressed_addr_reg(reg) || reg == reg_zpc; }

void set_index(operand& op, const index_spec& index) {
  op.index_reg = index.reg;
  op.index_size = index.size;
  op.index_scale = index.scale;
}

// (d,base) without index: index mode when the base is suppressed.
void set_displacement_base(operand& op, std::int32_t base, const sized_expression& disp) {
  op.reg = base;
  op.disp = disp;
  op.mode = is_suppressed_base(base) ? mode_index : mode_disp;
}

// The forms whose second register is pc or zpc: the pc is the base and the
// register written first is the index, which must not be pc or zpc itself.
void set_pc_base_with_index(operand& op, std::int32_t first, std::int32_t pc) {
  if (first == reg_pc || first == reg_zpc) operand_error("syntax error");
  op.reg = pc;
  set_index(op, index_spec{first, 0, 1});
}

// An MIT base written before "@" in the forms an@, an@+ and an@- must be
// an address register.
void check_mit_address_reg(std::int32_t reg) {
  if (!is_addr_reg(reg)) operand_error("syntax error");
}

std::uint32_t reglist_bit(std::int32_t n) { return std::uint32_t{1} << n; }

// Runs the action of rule `r` with its right-hand side values v[0] ($1) ...
// and returns the value of the left-hand side.
operand_value reduce(int r, const operand_value* v, operand& op) {
  operand_value result = rules()[static_cast<std::size_t>(r)].length ? v[0] : operand_value{};
  switch (r) {
    case 4: op.mode = mode_data_reg; op.reg = v[0].reg; break;
    case 5: op.mode = mode_addr_reg; op.reg = v[0].reg; break;
    case 6: op.mode = mode_fp_reg; op.reg = v[0].reg; break;
    case 7:
    case 8: op.mode = mode_control_reg; op.reg = v[0].reg; break;
    case 9: op.mode = mode_absolute; op.disp = v[0].exp; break;
    case 10:
    case 11: op.mode = mode_immediate; op.disp = v[1].exp; break;
    case 12: op.mode = mode_reg_list; op.mask = v[0].mask; break;

    // Motorola forms.
    case 13: op.mode = mode_addr_indirect; op.reg = v[1].reg; break;
    case 14: op.mode = mode_postinc; op.reg = v[1].reg; break;
    case 15: op.mode = mode_predec; op.reg = v[2].reg; break;
    case 16: set_displacement_base(op, v[3].reg, v[1].exp); break;  // (d,An)
    case 17: set_displacement_base(op, v[2].reg, v[0].exp); break;  // d(An)
    case 18: op.mode = mode_disp; op.reg = v[1].reg; break;         // (pc)
    case 19:
    case 20: op.mode = mode_index; op.reg = v[1].reg; break;        // (za0), (zpc)
    case 21:  // (d,An,Xn)
      op.mode = mode_index; op.reg = v[3].reg; op.disp = v[1].exp; set_index(op, v[5].index);
      break;
    case 22:  // (d,Xn,pc)
      set_pc_base_with_index(op, v[3].reg, v[5].reg);
      op.mode = mode_index; op.disp = v[1].exp;
      break;
    case 23:  // (d,Xn[,An])
      op.mode = mode_index; op.reg = v[4].reg; op.disp = v[1].exp; set_index(op, v[3].index);
      break;
    case 24:  // d(An,Xn)
      op.mode = mode_index; op.reg = v[2].reg; op.disp = v[0].exp; set_index(op, v[4].index);
      break;
    case 25:  // (An,Xn)
      op.mode = mode_index; op.reg = v[1].reg; set_index(op, v[3].index);
      break;
    case 26:  // d(Xn,pc)
      set_pc_base_with_index(op, v[2].reg, v[4].reg);
      op.mode = mode_index; op.disp = v[0].exp;
      break;
    case 27:  // (Xn,pc)
      set_pc_base_with_index(op, v[1].reg, v[3].reg);
      op.mode = mode_index;
      break;
    case 28:  // d(Xn[,An])
      op.mode = mode_index; op.reg = v[3].reg; op.disp = v[0].exp; set_index(op, v[2].index);
      break;
    case 29:  // (Xn[,An])
      op.mode = mode_index; op.reg = v[2].reg; set_index(op, v[1].index);
      break;
    case 30:  // ([bd[,An]],Xn[,od])
      op.mode = mode_mem_postindexed; op.reg = v[3].reg; op.disp = v[2].exp;
      set_index(op, v[6].index); op.outer_disp = v[7].exp;
      break;
    case 31:  // ([bd[,An]][,od])
      op.mode = mode_mem_postindexed; op.reg = v[3].reg; op.disp = v[2].exp;
      op.outer_disp = v[5].exp;
      break;
    case 32:  // ([An],Xn[,od])
      op.mode = mode_mem_postindexed; op.reg = v[2].reg; set_index(op, v[5].index);
      op.outer_disp = v[6].exp;
      break;
    case 33:  // ([An][,od])
      op.mode = mode_mem_postindexed; op.reg = v[2].reg; op.outer_disp = v[4].exp;
      break;
    case 34:  // ([bd,An,Xn][,od])
      op.mode = mode_mem_preindexed; op.reg = v[4].reg; op.disp = v[2].exp;
      set_index(op, v[6].index); op.outer_disp = v[8].exp;
      break;
    case 35:  // ([An,Xn][,od])
      op.mode = mode_mem_preindexed; op.reg = v[2].reg; set_index(op, v[4].index);
      op.outer_disp = v[6].exp;
      break;
    case 36:  // ([bd,Xn,pc][,od])
      set_pc_base_with_index(op, v[4].reg, v[6].reg);
      op.mode = mode_mem_preindexed; op.disp = v[2].exp; op.outer_disp = v[8].exp;
      break;
    case 37:  // ([Xn,pc][,od])
      set_pc_base_with_index(op, v[2].reg, v[4].reg);
      op.mode = mode_mem_preindexed; op.outer_disp = v[6].exp;
      break;
    case 38:  // ([[bd,]Xn[,An]][,od])
      op.mode = mode_mem_preindexed; op.reg = v[4].reg; op.disp = v[2].exp;
      set_index(op, v[3].index); op.outer_disp = v[6].exp;
      break;

    // MIT forms; the base before "@" may be left out (za0).
    case 39: check_mit_address_reg(v[0].reg); op.mode = mode_addr_indirect; op.reg = v[0].reg; break;
    case 40: check_mit_address_reg(v[0].reg); op.mode = mode_postinc; op.reg = v[0].reg; break;
    case 41: check_mit_address_reg(v[0].reg); op.mode = mode_predec; op.reg = v[0].reg; break;
    case 42: set_displacement_base(op, v[0].reg, v[3].exp); break;  // An@(d)
    case 43:  // An@(d,Xn)
      op.mode = mode_index; op.reg = v[0].reg; op.disp = v[3].exp; set_index(op, v[4].index);
      break;
    case 44:  // An@(bd)@(od,Xn)
      op.mode = mode_mem_postindexed; op.reg = v[0].reg; op.disp = v[3].exp;
      op.outer_disp = v[7].exp; set_index(op, v[8].index);
      break;
    case 45:  // An@(bd)@(od)
      op.mode = mode_mem_postindexed; op.reg = v[0].reg; op.disp = v[3].exp;
      op.outer_disp = v[7].exp;
      break;
    case 46:  // An@(bd,Xn)@(od)
      op.mode = mode_mem_preindexed; op.reg = v[0].reg; op.disp = v[3].exp;
      set_index(op, v[4].index); op.outer_disp = v[8].exp;
      break;

    // Index registers without size or scale.
    case 48:
    case 50: result.index = index_spec{v[0].reg, 0, 1}; break;
    case 61:
    case 65: result.reg = reg_za0; break;  // no base written: suppressed
    case 66: result.reg = v[1].reg; break;
    case 67:
    case 69:
      result.exp = sized_expression{};
      result.exp.exp.op = expr_kind::absent;
      break;
    case 68: result.exp = v[1].exp; break;

    // Register lists.
    case 72:
    case 76: result.mask = v[0].mask | v[2].mask; break;
    case 73:
    case 77: result.mask = reglist_bit(v[0].reg) | v[2].mask; break;
    case 74: result.mask = reglist_bit(v[0].reg); break;
    case 78:  // bits first..second (a reversed range wraps below the first)
      result.mask = (std::uint32_t{1} << (v[2].reg + 1)) - (std::uint32_t{1} << v[0].reg);
      break;
    case 79:
    case 80:
    case 81: result.reg = v[0].reg - 1; break;
    case 82: result.reg = v[0].reg - reg_fpiar + 24; break;
    default: break;  // $$ = $1
  }
  return result;
}

// The parser's state and value stacks. Their memory is kept from one parse
// to the next; the room a parse may use is counted by the parser itself.
struct parse_stacks {
  std::vector<std::uint16_t> states;
  std::vector<operand_value> values;
};
parse_stacks& shared_stacks() {
  static parse_stacks stacks;
  return stacks;
}

// The LALR(1) parse over the lexer's tokens, beginning with those the fast
// path already took (if any).
class operand_parser {
 public:
  operand_parser(operand_lexer& lexer, operand& op, const lexed_tokens* taken)
      : lexer_(lexer), taken_(taken), op_(op), states_(shared_stacks().states),
        values_(shared_stacks().values) {
    states_.clear();
    values_.clear();
    states_.reserve(initial_stack_room);
    values_.reserve(initial_stack_room);
  }

  int run() {
    const parse_tables& t = tables();
    if (!push(0, operand_value{})) return overflow();
    bool have_token = false;
    terminal token = t_end;
    operand_value token_value;
    for (;;) {
      if (!have_token) {
        if (taken_ && next_taken_ < taken_->count) {
          const lexed_token& t = (*taken_)[next_taken_++];
          token = t.kind;
          token_value = t.value;
        } else {
          token_value = operand_value{};
          token = lexer_.next(token_value);
        }
        have_token = true;
      }
      const action& a = t.at(states_.back(), token);
      switch (a.kind) {
        case action_kind::accept:
          return 0;
        case action_kind::error:
          operand_error("parse error");
          return 1;
        case action_kind::shift:
          if (!push(a.target, token_value)) return overflow();
          have_token = false;
          break;
        case action_kind::reduce: {
          const rule& r = rules()[a.target];
          std::size_t base = values_.size() - r.length;
          operand_value result = reduce(a.target, values_.data() + base, op_);
          states_.resize(base);
          values_.resize(base);
          if (!push(t.go_to(states_.back(), r.lhs), result)) return overflow();
          break;
        }
      }
    }
  }

 private:
  bool push(int state, const operand_value& value) {
    if (states_.size() == room_) {
      if (room_ >= max_stack_room) return false;
      room_ = std::min(room_ * 2, max_stack_room);
      states_.reserve(room_);
      values_.reserve(room_);
    }
    states_.push_back(static_cast<std::uint16_t>(state));
    values_.push_back(value);
    return true;
  }

  int overflow() {
    operand_error("parser stack overflow");
    return 2;
  }

  operand_lexer& lexer_;
  const lexed_tokens* taken_;
  int next_taken_ = 0;
  operand& op_;
  std::vector<std::uint16_t>& states_;
  std::vector<operand_value>& values_;
  std::size_t room_ = initial_stack_room;
};

// The mode of a register operand written alone, or mode_none for pc, zpc
// and the suppressed registers, which serve only as bases and indexes (and
// for 0, no register).
[[gnu::always_inline]] inline operand_mode register_alone_mode(std::int32_t reg) {
  if (is_data_reg(reg)) return mode_data_reg;
  if (is_addr_reg(reg)) return mode_addr_reg;
  if (is_fp_reg(reg)) return mode_fp_reg;
  if (reg == 0 || reg == reg_pc || reg == reg_zpc || is_suppressed_data_reg(reg) ||
      is_suppressed_addr_reg(reg))
    return mode_none;
  return mode_control_reg;
}

// The parse defaults in `op`, written over whatever it holds unless it is
// known to be cleared.
template <bool Cleared>
void start_record(operand& op) {
  if constexpr (Cleared)
    operand_defaults_over_cleared(op);
  else
    operand_reset(op);
}

// The operands parsed straight from their bytes, the most common of all:
// a register alone, (An), (An)+, -(An), and, with a value d that is a
// decimal integer or a symbol name, d, #d, &d, d(Bn), d(Bn,Xn), (d,Bn),
// (d,Bn,Xn), and (An,Xn) (Bn an address register or pc, Xn a data or
// address register with an optional size and scale); the name may have an
// integer added or taken away ("lbl+4", ".L3-8"). The operand ends at
// "," or at the end of the text (or only at the end). Each piece is taken
// only where the lexer makes the same token of it and the grammar the same
// record; anything else is declined before anything is changed (a symbol
// name goes to the expression parser, which may create its symbol, only
// once the whole operand is known).
//
// `CommaEnds` false: the operand is the whole text. `Cleared`: `op` is
// known to be a cleared record (operand{}), so only the parse defaults that
// are not zero are written.
template <bool CommaEnds, bool Cleared>
class direct_operand {
 public:
  explicit direct_operand(char* text) : p_(text) {}

  // The end of the operand with `op` filled (reset first), or null.
  char* parse(operand& op) {
    const char c = *p_;
    if (c == '#' || c == '&') {
      ++p_;
      // A register here is a token of its own (#d0 is no immediate).
      if (register_here() != 0 || !value_here() || !at_end()) return nullptr;
      start_record<Cleared>(op);
      op.mode = mode_immediate;
      value_into(op.disp.exp);
      return p_;
    }
    if (c == '-' && p_[1] == '(') {
      p_ += 2;
      const std::int32_t reg = register_here();
      if (!is_addr_reg(reg) || !take(')') || !at_end()) return nullptr;
      return done(op, mode_predec, reg);
    }
    if (c == '(') {
      ++p_;
      if (std::int32_t reg = register_here()) {
        if (!is_addr_reg(reg)) return nullptr;
        if (take(')')) {
          if (p_[0] == '+' && is_end(p_[1])) {
            ++p_;
            return done(op, mode_postinc, reg);
          }
          return at_end() ? done(op, mode_addr_indirect, reg) : nullptr;
        }
        index_spec index;
        if (!take(',') || !index_register(index) || !take(')') || !at_end()) return nullptr;
        return indexed(op, reg, false, index);
      }
      if (!value_here() || !take(',')) return nullptr;
      return based(op);
    }
    const std::int32_t reg = register_here();
    if (reg == 0) {
      if (!value_here()) return nullptr;
      if (at_end()) {
        start_record<Cleared>(op);
        op.mode = mode_absolute;
        value_into(op.disp.exp);
        return p_;
      }
      // The lexer ends the value before "(" only after a letter or digit.
      if (!is_letter_or_digit(p_[-1]) || !take('(')) return nullptr;
      return based(op);
    }
    if (*p_ == '-' || *p_ == '/') return register_list(op, reg);
    if (!at_end()) return nullptr;
    const operand_mode mode = register_alone_mode(reg);
    return mode == mode_none ? nullptr : done(op, mode, reg);
  }

 private:
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static bool is_letter_or_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  }
  // The bytes that may follow a value in the forms taken.
  static bool ends_value(char c) { return c == '(' || c == ',' || c == '\0'; }

  static bool is_end(char c) { return c == '\0' || (c == ',' && CommaEnds); }
  bool at_end() const { return is_end(*p_); }
  bool take(char c) {
    if (*p_ != c) return false;
    ++p_;
    return true;
  }

  // A register name here (the lexer asks register_at too), or 0. Inlined
  // at each place: the two-byte look is shorter than a call. Without a "%"
  // (and with prefixes required) there is none, as register_at answers.
  // Whether the register index may answer is asked once for the operand,
  // at the first place where a name may be: nothing read before the value
  // changes the symbol table, and operands without registers (#5, lbl)
  // need not ask.
  [[gnu::always_inline]] std::int32_t register_here() {
    if (*p_ != '%' && !reg_prefix_optional) return 0;
    if (known_registers_ < 0) known_registers_ = register_index::recorded_valid() ? 1 : 0;
    const char* after;
    const std::int32_t reg = known_registers_ ? register_at_known(p_, &after)
                                              : register_at_general(p_, &after);
    if (reg != 0) p_ = const_cast<char*>(after);
    return reg;
  }

  // A value here, where no register is (the caller has made sure): an
  // integer or a symbol name.
  [[gnu::always_inline]] bool value_here() { return integer() || name(); }

  // "0" or 1 to 10 digits not beginning with 0, or (outside MRI mode) "0x"
  // or "0X" and 1 to 8 hexadecimal digits, followed by none of the bytes
  // that would make them something else ("." "b" "f" "$" a letter or
  // digit): the number the expression parser makes of them (wrapping at 32
  // bits) into `number`, and where they end; or null.
  [[gnu::always_inline]] static const char* digits_at(const char* q, std::uint32_t& number) {
    number = 0;
    const char* digits = q;
    if (*q == '0') {
      ++q;
      if ((*q == 'x' || *q == 'X') && !settings.mri_mode) {
        digits = ++q;
        for (unsigned d; q - digits < 8 && (d = hex_value[static_cast<unsigned char>(*q)]) < 16;
             ++q)
          number = number * 16 + d;
      }
    } else {
      for (unsigned d; (d = static_cast<unsigned char>(*q) - unsigned{'0'}) < 10; ++q)
        number = number * 10 + d;
      // An 11th digit is no byte that may end the value.
      if (q - digits > 10) return nullptr;
    }
    if (q == digits || !ends_value(*q)) return nullptr;
    return q;
  }

  // "-"? and digits_at: the lexer's expression token, and the constant the
  // expression parser makes of it (negated ones are signed).
  bool integer() {
    const bool negative = *p_ == '-';
    std::uint32_t number;
    const char* q = digits_at(p_ + (negative ? 1 : 0), number);
    if (!q) return false;
    number_ = static_cast<std::int32_t>(negative ? 0u - number : number);
    negative_ = negative;
    p_ = const_cast<char*>(q);
    return true;
  }

  // A symbol name: name characters from a name beginner, read whole by the
  // expression parser, and then perhaps "+" or "-" and digits_at (a symbol
  // and an offset, as compilers write them). Left out: "$" (a number in MRI
  // mode), "." alone (the current position) and the ".startof." and
  // ".sizeof." references, and a name with the form of a size suffix at its
  // end ("x.w", which the lexer cuts when it ends the value).
  bool name() {
    char* q = p_;
    if (!is_name_beginner(*q) || *q == '$' || is_end_of_statement(*q)) return false;
    for (++q; is_name_char(*q); ++q) {}
    char* const name_end = q;
    std::uint32_t offset = 0;
    if (!ends_value(*q)) {
      if (*q != '+' && *q != '-') return false;
      const char* after = digits_at(q + 1, offset);
      if (!after) return false;
      if (*q == '-') offset = 0u - offset;
      q = const_cast<char*>(after);
    }
    const auto length = static_cast<std::size_t>(name_end - p_);
    if (*p_ == '.' && (length == 1 || std::string_view(p_, length).starts_with(".startof.") ||
                       std::string_view(p_, length).starts_with(".sizeof.")))
      return false;
    if (length > 2 && name_end[-2] == '.') return false;
    name_ = p_;
    name_end_ = name_end;
    offset_ = offset;
    p_ = q;
    return true;
  }

  // The value read, into `out`: the integer's constant, or what the
  // expression parser makes of the name alone, as the lexer has it read
  // (cut off from what follows), with the offset added: to a name's value
  // of any kind the expression parser adds a constant (or takes it away,
  // which is the same wrapping at 32 bits) in its number and changes
  // nothing else. The fields are written one by one in place: a record
  // built aside and copied in is read back before its stores have landed,
  // which stalls longer than the whole parse takes.
  void value_into(expression& out) {
    if (name_) {
      const auto length = static_cast<std::size_t>(name_end_ - name_);
      symbol_name_expression(std::string_view(name_, length), out);
      out.number = static_cast<std::int32_t>(static_cast<std::uint32_t>(out.number) + offset_);
      return;
    }
    out.op = expr_kind::constant;
    out.add_symbol = nullptr;
    out.op_symbol = nullptr;
    out.number = number_;
    out.is_unsigned = !negative_;
  }

  // An index register: a data or address register, then ".w" ".l" (or
  // with ":") and "*1" "*2" "*4" "*8" (or with ":"), each optional.
  [[gnu::always_inline]] bool index_register(index_spec& index) {
    const std::int32_t reg = register_here();
    if (!is_data_reg(reg) && !is_addr_reg(reg)) return false;
    index = index_spec{reg, 0, 1};
    if (*p_ == '.' || *p_ == ':') {
      switch (p_[1]) {
        case 'l': case 'L': index.size = 3; break;
        case 'w': case 'W': index.size = 2; break;
        default: return false;
      }
      p_ += 2;
    }
    if (*p_ == '*' || *p_ == ':') {
      switch (p_[1]) {
        case '1': index.scale = 1; break;
        case '2': index.scale = 2; break;
        case '4': index.scale = 4; break;
        case '8': index.scale = 8; break;
        default: return false;
      }
      p_ += 2;
    }
    return true;
  }

  // The mask bit of a register in a register list (d0..d7, a0..a7, fp0..fp7
  // are bits 0..23, fpiar, fpsr, fpcr bits 24..26), or -1 for a register
  // that is none of these.
  static std::int32_t list_bit(std::int32_t reg) {
    if (is_data_reg(reg) || is_addr_reg(reg) || is_fp_reg(reg)) return reg - 1;
    if (is_fp_control_reg(reg)) return reg - reg_fpiar + 24;
    return -1;
  }

  // A register list, of which `first` was read and "-" or "/" follows:
  // registers and ranges r1-r2 separated by "/", each register followed
  // directly by "-", "/" or the end. A range sets the bits from r1's up to
  // r2's (a reversed one wraps below r1's bit, as the grammar's action
  // computes it). Long lists, which nest deeper in the grammar's stack, are
  // left to the full parser.
  char* register_list(operand& op, std::int32_t first) {
    constexpr int max_items = 32;
    std::uint32_t mask = 0;
    std::int32_t low = list_bit(first);
    for (int items = 1;; ++items) {
      if (low < 0 || items > max_items) return nullptr;
      if (take('-')) {
        const std::int32_t high = list_bit(register_here());
        if (high < 0) return nullptr;
        mask |= (std::uint32_t{1} << (high + 1)) - (std::uint32_t{1} << low);
      } else {
        mask |= std::uint32_t{1} << low;
      }
      if (at_end()) break;
      if (!take('/')) return nullptr;
      low = list_bit(register_here());
    }
    start_record<Cleared>(op);
    op.mode = mode_reg_list;
    op.mask = mask;
    return p_;
  }

  // After "d(" or "(d,": the base, then ")" or "," and an index and ")".
  [[gnu::always_inline]] char* based(operand& op) {
    const std::int32_t base = register_here();
    if (!is_addr_reg(base) && base != reg_pc) return nullptr;
    if (take(')')) {
      if (!at_end()) return nullptr;
      start_record<Cleared>(op);
      op.mode = mode_disp;
      op.reg = base;
      value_into(op.disp.exp);
      return p_;
    }
    index_spec index;
    if (!take(',') || !index_register(index) || !take(')') || !at_end()) return nullptr;
    return indexed(op, base, true, index);
  }

  [[gnu::always_inline]] char* indexed(operand& op, std::int32_t base, bool with_value,
                                       const index_spec& index) {
    start_record<Cleared>(op);
    op.mode = mode_index;
    op.reg = base;
    if (with_value) value_into(op.disp.exp);
    op.index_reg = index.reg;
    op.index_size = index.size;
    op.index_scale = index.scale;
    return p_;
  }

  char* done(operand& op, operand_mode mode, std::int32_t reg) {
    start_record<Cleared>(op);
    op.mode = mode;
    op.reg = reg;
    return p_;
  }

  char* p_;
  // register_index::recorded_valid() once asked (1 or 0), else -1.
  signed char known_registers_ = -1;
  std::int32_t number_ = 0;  // an integer as the value: its constant
  bool negative_ = false;    // and whether a "-" came before it
  char* name_ = nullptr;  // a symbol name [name_, name_end_) as the value
  char* name_end_ = nullptr;
  std::uint32_t offset_ = 0;  // added to the name's value (wrapping)
};

// The commonest operand of all, a register whose name after the "%" is two
// bytes (%d0, %a7, %sp, %fp ...) alone, ended by "," (with `CommaEnds`) or
// the end of the text: its end, with `op` filled as direct_operand fills
// it, or null (nothing changed) for every other text. It looks only at the
// register index and the symbol and calls nothing, so it needs no frame.
template <bool CommaEnds, bool Cleared>
[[gnu::always_inline]] inline char* register_alone(char* text, operand& op) {
  using namespace register_index;
  const bool percent = *text == '%';
  if (!percent && !reg_prefix_optional) return nullptr;
  char* p = text + (percent ? 1 : 0);
  // Each byte is read only when the one before it is no NUL.
  const auto i0 = static_cast<unsigned char>(p[0] - first_byte);
  if (i0 >= span) return nullptr;
  const auto i1 = static_cast<unsigned char>(p[1] - first_byte);
  if (i1 >= span) return nullptr;
  // "," and NUL are no name characters: the name is these two bytes.
  if (p[2] != '\0' && !(CommaEnds && p[2] == ',')) return nullptr;
  const symbol* sym = two_byte[i0 * span + i1];
  if (!sym || !recorded_valid() || symbol_segment(sym) != seg_register) return nullptr;
  const std::int32_t reg = sym->value.number;
  const operand_mode mode = register_alone_mode(reg);
  if (mode == mode_none) return nullptr;
  start_record<Cleared>(op);
  op.mode = mode;
  op.reg = reg;
  return p + 2;
}

// The operand at `text` parsed straight from its bytes: its end, or null
// when it is no operand of the direct forms (nothing changed then).
template <bool CommaEnds, bool Cleared>
char* direct_parse(char* text, operand& op) {
  if (char* end = register_alone<CommaEnds, Cleared>(text, op)) return end;
  return direct_operand<CommaEnds, Cleared>(text).parse(op);
}

// What follows an operand that was parsed: past the "," "{" or ":" that
// ended it, and past "}" and a character that follows it; "Missing operand"
// when a separator is followed by nothing.
[[gnu::noinline]] char* missing_operand_at(char* p) {
  report_error("Missing operand");
  return p;
}
char* after_operand(char* p) {
  if (*p == '}') ++p;
  if (*p != '\0') {
    ++p;
    // A call at the very end: the common way needs no frame.
    if (*p == '\0') return missing_operand_at(p);
  }
  return p;
}

// The splitter's scan and the parse of what it found, by `parse`.
char* split_and_parse(char* text, operand& op, int (*parse)(char*, operand&)) {
  int depth = 0;
  bool in_quote = false;
  char* p = text;
  for (;; ++p) {
    while (!in(split_stops, *p)) ++p;
    char c = *p;
    if (c == '\0') {
      if (depth == 0) break;
      op.error = "Missing )";
      return p;
    }
    if (c == '\'' && settings.mri_mode) {
      in_quote = !in_quote;
      continue;
    }
    if (in_quote) continue;
    if (depth <= 0 && (in(operand_end_chars, c) || (c == ':' && in(colon_end_chars, p[1])))) break;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) {
        op.error = "Extra )";
        return p;
      }
      --depth;
    }
  }

  char end_char = *p;
  *p = '\0';
  int result = parse(text, op);
  *p = end_char;
  if (result != 0) return p;
  return after_operand(p);
}

}  // namespace

void operand_defaults_over_cleared(operand& op) {
  op.index_reg = reg_zd0;
  op.index_scale = 1;
  op.disp.exp.op = expr_kind::absent;
  op.outer_disp.exp.op = expr_kind::absent;
}

void operand_reset(operand& op) {
  op = operand{};
  operand_defaults_over_cleared(op);
}

void operand_error(const char* message) {
  if (current_operand) current_operand->error = message;
}

namespace {

// operand_parse after direct_parse declined the text: the lexer's
// fast path, and the grammar's tables for what it leaves.
template <bool Cleared>
int parse_with_tokens(char* text, operand& op) {
  if constexpr (Cleared)
    operand_defaults_over_cleared(op);
  else
    operand_reset(op);
  current_operand_scope scope(op);
  operand_lexer lexer(text);
  lexed_tokens taken;
  if (operand_fast_parse(lexer, op, taken)) return 0;
  return operand_parser(lexer, op, &taken).run();
}

}  // namespace

int operand_parse(char* text, operand& op) {
  if (direct_parse<false, false>(text, op)) return 0;
  return parse_with_tokens<false>(text, op);
}

int operand_parse_full(char* text, operand& op) {
  operand_reset(op);
  current_operand_scope scope(op);
  operand_lexer lexer(text);
  return operand_parser(lexer, op, nullptr).run();
}

char* operand_split(char* text, operand& op) {
  if (char* end = direct_parse<true, false>(text, op)) return after_operand(end);
  // Mostly no register operand either (those ended by "{", "}" or ":" are,
  // and the lexer's fast path takes them), so it is not tried again.
  return split_and_parse(text, op, parse_with_tokens<false>);
}

namespace {

// operand_split_cleared for what register_alone declined.
[[gnu::noinline]] char* split_cleared_beyond_register(char* text, operand& op) {
  if (char* end = direct_operand<true, true>(text).parse(op)) return after_operand(end);
  return split_and_parse(text, op, parse_with_tokens<true>);
}

}  // namespace

char* operand_split_cleared(char* text, operand& op) {
  if (char* end = register_alone<true, true>(text, op)) return after_operand(end);
  return split_cleared_beyond_register(text, op);
}

char* operand_split_full(char* text, operand& op) {
  return split_and_parse(text, op, operand_parse_full);
}
