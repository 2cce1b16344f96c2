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
    case t_creg: {  // Dn, An, FPn, a control register alone
      if (in.next() != t_end) return false;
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
