/*
 * Gives symbols their values and moves the location counter. An assignment statement is read from
 * `input_pos`; the name "." sends its operand to org_to, while other names go to assign_value.
 * Moving the location changes `absolute_offset` when the absolute segment is current, and
 * otherwise closes the current frag.
 */
#include "assembler/core/location.h"

#include <cstring>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/symbols.h"

namespace {

void skip_blanks_and_tabs() {
  while (*input_pos == ' ' || *input_pos == '\t') ++input_pos;
}

}  // namespace

int default_fill_byte() { return 0; }

// A negative `fill` selects the default fill byte. Power 0 returns early, leaving both the frag
// and the segment's noted alignment untouched.
void align_current(int power, int fill) {
  if (power == 0) return;
  frag_align_to(power, fill < 0 ? default_fill_byte() : fill);
  note_segment_alignment(current_segment, static_cast<unsigned>(power));
}

void assign_statement(const char* name) {
  // The first step is untested, so `input_pos` must be on the operator's first character; a second
  // "=" is optional, making "==" act like "=".
  ++input_pos;
  if (*input_pos == '=') ++input_pos;
  skip_blanks_and_tabs();
  mri_field field;
  // `field` is set only in MRI mode, and the operand must be read between this call and
  // mri_field_end.
  if (settings.mri_mode) field = mri_field_begin();
  if (std::strcmp(name, ".") == 0) {
    expression e;
    segment seg = expect_known_address(e);
    org_to(seg, e, 0);
  } else {
    assign_value(symbol_lookup_or_create(name));
  }
  if (settings.mri_mode) mri_field_end(field);
}

void assign_value(symbol* sym) {
  expression e;
  expr(0, e);
  switch (e.op) {
    case expr_kind::illegal:
    case expr_kind::absent:
    case expr_kind::big:
      if (e.op == expr_kind::illegal)
        report_error("illegal expression; zero assumed");
      else if (e.op == expr_kind::absent)
        report_error("missing expression; zero assumed");
      else
        report_error("%s number invalid; zero assumed", e.number > 0 ? "bignum" : "floating point");
      // After the error the operand becomes a fresh constant, so the symbol still ends up defined
      // in the absolute segment.
      e = expression{};
      e.op = expr_kind::constant;
      [[fallthrough]];
    case expr_kind::constant:
      symbol_set_segment(sym, seg_absolute);
      sym->value = e;
      sym->frag = &zero_frag;
      return;
    case expr_kind::register_:
      // The register number is the symbol's value, like that of the
      // target's own register symbols.
      symbol_set_segment(sym, seg_register);
      sym->value = expression{};
      sym->value.op = expr_kind::constant;
      sym->value.number = e.number;
      sym->frag = &zero_frag;
      return;
    case expr_kind::symbol: {
      symbol* s = e.add_symbol;
      // "a = b + 4", or a still undefined b, keeps the expression whole. Plain "a = b" with b
      // defined copies b's value, frag and segment as they are now.
      if (symbol_is_undefined(s) || e.number != 0) {
        sym->value = e;
        return;
      }
      sym->coff.scnum = s->coff.scnum;
      sym->value = s->value;
      sym->frag = s->frag;
      copy_segment_from(sym, s);
      return;
    }
    default:
      sym->value = e;
      return;
  }
}

void org_to(segment seg, expression& e, int fill) {
  // A wrong segment is reported, but the move still goes ahead in the current one.
  if (seg != current_segment && seg != seg_absolute)
    report_error("invalid segment \"%s\"; segment \"%s\" assumed", segment_name(seg),
                 segment_name(current_segment));
  if (current_segment == seg_absolute) {
    if (fill) report_warning("ignoring fill value in absolute section");
    if (e.op != expr_kind::constant) {
      report_error("only constant offsets supported in absolute section");
      // This also clears the caller's expression, and the location becomes 0.
      e.number = 0;
    }
    absolute_offset = e.number;
    return;
  }
  // A plain symbol plus an offset is the frag's own pair; anything more
  // complex (a difference of symbols in different frags) is kept whole in an
  // expression symbol.
  symbol* sym = e.add_symbol;
  std::int32_t offset = e.number;
  if (e.op != expr_kind::constant && e.op != expr_kind::symbol) {
    sym = expression_symbol_for(e);
    offset = 0;
  }
  char* p = frag_close_variable(frag_org, 1, 1, 0, sym, offset, nullptr);
  *p = static_cast<char>(fill);
}
