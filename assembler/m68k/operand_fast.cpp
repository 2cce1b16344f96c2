#include "assembler/m68k/operand_fast.h"

using namespace operand_grammar;

namespace {

class token_reader {
 public:
  token_reader(operand_lexer& lexer, lexed_tokens& taken) : lexer_(lexer), taken_(taken) {}

  // Reads the next token; its kind.
  terminal next() {
    lexed_token& t = taken_.add();
    t.kind = lexer_.next(t.value);
    return t.kind;
  }
  const operand_value& value(int i) const { return taken_[i].value; }

 private:
  operand_lexer& lexer_;
  lexed_tokens& taken_;
};

bool is_base(terminal t) { return t == t_ar || t == t_lpc; }
bool is_index(terminal t) { return t == t_indexreg || t == t_dr || t == t_ar; }
bool is_list_register(terminal t) { return t == t_dr || t == t_ar || t == t_fpr || t == t_fpcr; }

// The mask bit of a register in a register list: d0..d7, a0..a7, fp0..fp7
// are bits 0..23, fpiar, fpsr, fpcr bits 24..26.
std::int32_t list_bit(terminal t, const operand_value& v) {
  return t == t_fpcr ? v.reg - reg_fpiar + 24 : v.reg - 1;
}

// A register list, of which the two tokens taken so far are the first
// register and the "-" or "/" after it: registers and ranges r1-r2
// separated by "/". A range sets the bits from r1's up to r2's (a reversed
// one wraps below r1's bit, as the grammar's action computes it). Lists too
// long for the token buffer are left to the full parser.
bool register_list(token_reader& in, lexed_tokens& taken, operand& op) {
  std::uint32_t mask = 0;
  int at = taken.count - 2;  // the register that begins the current item
  terminal t = taken[at + 1].kind;
  for (;;) {
    const std::int32_t low = list_bit(taken[at].kind, in.value(at));
    if (t == t_minus) {
      if (taken.count == max_fast_tokens) return false;
      const terminal high = in.next();
      if (!is_list_register(high)) return false;
      mask |= (std::uint32_t{1} << (list_bit(high, in.value(taken.count - 1)) + 1)) -
              (std::uint32_t{1} << low);
      if (taken.count == max_fast_tokens) return false;
      t = in.next();
    } else {
      mask |= std::uint32_t{1} << low;
    }
    if (t == t_end) break;
    if (t != t_slash || taken.count + 2 > max_fast_tokens) return false;
    if (!is_list_register(in.next())) return false;
    at = taken.count - 1;
    t = in.next();
  }
  op.mode = mode_reg_list;
  op.mask = mask;
  return true;
}

// The index of an index-register token: as lexed with size and scale, or a
// plain data or address register (word size unless given, scale 1).
index_spec index_of(terminal t, const operand_value& v) {
  return t == t_indexreg ? v.index : index_spec{v.reg, 0, 1};
}

void set_index(operand& op, const index_spec& index) {
  op.index_reg = index.reg;
  op.index_size = index.size;
  op.index_scale = index.scale;
}

// (d,An), d(An), (d,pc), d(pc): the base is never suppressed here.
void set_displacement(operand& op, std::int32_t base, const sized_expression& disp) {
  op.mode = mode_disp;
  op.reg = base;
  op.disp = disp;
}

void set_indexed(operand& op, std::int32_t base, const sized_expression* disp, terminal index,
                 const operand_value& index_value) {
  op.mode = mode_index;
  op.reg = base;
  if (disp) op.disp = *disp;
  set_index(op, index_of(index, index_value));
}

}  // namespace

// Each branch follows one token sequence of the grammar and makes the record
// of the rule that derives it (the grammar is unambiguous, so the sequence
// names the rule).
bool operand_fast_parse(operand_lexer& lexer, operand& op, lexed_tokens& taken) {
  token_reader in(lexer, taken);
  const terminal first = in.next();
  switch (first) {
    case t_dr:
    case t_ar:
    case t_fpr:
    case t_fpcr:
    case t_creg: {  // Dn, An, FPn, a control register alone, or a register list
      const terminal t = in.next();
      if ((t == t_minus || t == t_slash) && is_list_register(first))
        return register_list(in, taken, op);
      if (t != t_end) return false;
      op.mode = first == t_dr    ? mode_data_reg
                : first == t_ar  ? mode_addr_reg
                : first == t_fpr ? mode_fp_reg
                                 : mode_control_reg;
      op.reg = in.value(0).reg;
      return true;
    }
    case t_hash:
    case t_ampersand:  // #d, &d
      if (in.next() != t_expr || in.next() != t_end) return false;
      op.mode = mode_immediate;
      op.disp = in.value(1).exp;
      return true;
    case t_minus:  // -(An)
      if (in.next() != t_lparen || in.next() != t_ar || in.next() != t_rparen || in.next() != t_end)
        return false;
      op.mode = mode_predec;
      op.reg = in.value(2).reg;
      return true;
    case t_expr: {
      terminal t = in.next();
      if (t == t_end) {  // an absolute value
        op.mode = mode_absolute;
        op.disp = in.value(0).exp;
        return true;
      }
      if (t != t_lparen || !is_base(in.next())) return false;
      t = in.next();
      if (t == t_rparen) {  // d(An), d(pc)
        if (in.next() != t_end) return false;
        set_displacement(op, in.value(2).reg, in.value(0).exp);
        return true;
      }
      // d(An,Xn), d(pc,Xn)
      if (t != t_comma) return false;
      const terminal index = in.next();
      if (!is_index(index) || in.next() != t_rparen || in.next() != t_end) return false;
      set_indexed(op, in.value(2).reg, &in.value(0).exp, index, in.value(4));
      return true;
    }
    case t_lparen:
      break;
    default:
      return false;
  }

  terminal t = in.next();
  if (t == t_ar) {
    t = in.next();
    if (t == t_rparen) {
      t = in.next();
      if (t == t_end) {  // (An)
        op.mode = mode_addr_indirect;
        op.reg = in.value(1).reg;
        return true;
      }
      if (t != t_plus || in.next() != t_end) return false;
      op.mode = mode_postinc;  // (An)+
      op.reg = in.value(1).reg;
      return true;
    }
    // (An,Xn)
    if (t != t_comma) return false;
    const terminal index = in.next();
    if (!is_index(index) || in.next() != t_rparen || in.next() != t_end) return false;
    set_indexed(op, in.value(1).reg, nullptr, index, in.value(3));
    return true;
  }
  if (t != t_expr || in.next() != t_comma || !is_base(in.next())) return false;
  t = in.next();
  if (t == t_rparen) {  // (d,An), (d,pc)
    if (in.next() != t_end) return false;
    set_displacement(op, in.value(3).reg, in.value(1).exp);
    return true;
  }
  // (d,An,Xn), (d,pc,Xn)
  if (t != t_comma) return false;
  const terminal index = in.next();
  if (!is_index(index) || in.next() != t_rparen || in.next() != t_end) return false;
  set_indexed(op, in.value(3).reg, &in.value(1).exp, index, in.value(5));
  return true;
}
