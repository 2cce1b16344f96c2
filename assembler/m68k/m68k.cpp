#include "assembler/m68k/m68k.h"

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statements.h"
#include "assembler/object/coff_writer.h"
#include "assembler/m68k/m68k_encode.h"
#include "assembler/m68k/m68k_fixups.h"
#include "assembler/m68k/m68k_insn.h"
#include "assembler/m68k/m68k_options.h"
#include "assembler/m68k/opcodes.h"
#include "assembler/m68k/registers.h"
#include "assembler/m68k/relax.h"

bool quick_optimize = true;
bool mri_abspcadd = false;
bool long_disp_default = true;
std::int32_t default_fpu_id = reg_cop1;

namespace {

// The one instruction record, cleared for every statement (see
// instruction_reset).
instruction the_insn;

// In MRI mode the operand field ends at the second blank (or tab) that
// follows a non-blank character outside apostrophes; the rest is a comment.
char* mri_comment_start(char* statement) {
  bool quoted = false;
  int blanks = 0;
  for (char* q = statement; *q; ++q) {
    if (*q == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted || (*q != ' ' && *q != '\t') || q == statement) continue;
    if (q[-1] != ' ' && q[-1] != '\t' && ++blanks == 2) return q;
  }
  return nullptr;
}

int fixup_width(char letter) {
  switch (letter) {
    case 'b':
    case 'B':
    case '3': return 1;
    case 'w':
    case 'W': return 2;
    case 'l': return 4;
    default: report_fatal("Don't know how to figure width of %c in md_assemble()", letter);
  }
}

// The words, high byte first.
void write_words(char* out, const instruction& insn, int first, int last) {
  for (int i = first; i < last; ++i, out += 2) {
    out[0] = static_cast<char>(insn.words[i] >> 8);
    out[1] = static_cast<char>(insn.words[i] & 0xff);
  }
}

void make_fixup(frag* f, std::int32_t where, reloc_request& r) {
  fixup* fx = fix_new_expression(f, where, fixup_width(r.width_letter), r.exp, r.pcrel);
  fx->pcrel_adjust = static_cast<signed char>(r.pcrel_adjust);
}

// Copies the words into the current frag and turns the requests into
// fixups and a machine-dependent variable part.
void emit_instruction(instruction& insn) {
  const int total = insn.word_total;
  if (total <= 0) return;
  if (insn.frag_request_count == 0) {
    char* p = frag_append(2 * total);
    frag* f = current_frag;
    const std::int32_t where = static_cast<std::int32_t>(p - f->bytes());
    write_words(p, insn, 0, total);
    for (int i = 0; i < insn.reloc_request_count; ++i)
      make_fixup(f, where + insn.reloc_requests[i].byte_offset, insn.reloc_requests[i]);
    return;
  }

  const frag_request& request = insn.frag_requests[0];
  const int k = request.word_position;
  // Room for the fixed words and the largest variable part at once, so the
  // instruction and its variable part share one frag.
  frag_reserve(2 * k + 10);
  char* p = frag_append(2 * k);
  frag* f = current_frag;
  const std::int32_t where = static_cast<std::int32_t>(p - f->bytes());
  write_words(p, insn, 0, k);
  for (int i = 0; i < insn.reloc_request_count; ++i)
    if (insn.reloc_requests[i].byte_offset < 2 * k)
      make_fixup(f, where + insn.reloc_requests[i].byte_offset, insn.reloc_requests[i]);
  frag_close_variable(frag_machine_dependent, 10, 0, request.relax_state, request.sym, request.offset, p);
  // Relaxation at the end follows the processor of this statement.
  f->target_mark = early_processor() ? relax_mark_early_processor : 0;

  char* q = frag_append(2 * (total - k));
  frag* g = current_frag;
  const std::int32_t rest = static_cast<std::int32_t>(q - g->bytes());
  write_words(q, insn, k, total);
  for (int i = 0; i < insn.reloc_request_count; ++i)
    if (insn.reloc_requests[i].byte_offset >= 2 * k)
      make_fixup(g, rest + insn.reloc_requests[i].byte_offset - 2 * k, insn.reloc_requests[i]);
}

}  // namespace

void md_begin() {
  if (settings.mri_mode) {
    reg_prefix_optional = true;
    mri_abspcadd = true;
    long_disp_default = false;
  }
  opcode_hash_load(settings.mri_mode);
  register_symbols_setup();
  m68k_relax_begin();
  coff_writer_set_target(m68k_writer_target());
  statements_set_instruction_assembler(md_assemble);
}

void md_assemble(char* statement) {
  char* cut = settings.mri_mode ? mri_comment_start(statement) : nullptr;
  char cut_byte = 0;
  if (cut) {
    cut_byte = *cut;
    *cut = '\0';
  }

  instruction& insn = the_insn;
  instruction_reset(insn);
  m68k_ip(insn, statement);
  // A failed parse is in insn.error; a failed encoding also in the operand.
  const char* error = insn.error ? insn.error : insn.operand_error;
  if (error)
    report_error("%s -- statement `%s' ignored", error, statement);
  else
    emit_instruction(insn);

  if (cut) *cut = cut_byte;
}

symbol* md_undefined_symbol(const char*) { return nullptr; }

std::int32_t md_section_align(segment, std::int32_t size) { return size; }

void md_operand(expression&) {}
