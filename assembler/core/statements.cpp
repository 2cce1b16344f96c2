#include "assembler/core/statements.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assembler/core/directives.h"
#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/scrubber.h"
#include "assembler/core/settings.h"
#include "assembler/core/symbols.h"

symbol* statement_label = nullptr;
bool mri_align_pending = false;

namespace {

statement_hooks hooks;
instruction_assembler assemble_instruction = nullptr;

// The current block.
char* block_start = nullptr;
char* block_limit = nullptr;

// While an #APP region is read from memory: its scrubbed text and the outer
// block's state to go back to.
struct app_region {
  std::vector<char> text;  // a newline, then the scrubbed text
  char* outer_start = nullptr;
  char* outer_pos = nullptr;  // null: the input ended inside the region
  char* outer_limit = nullptr;
};
std::unique_ptr<app_region> app;

// Scrubs [begin, end) into a new text that starts with a newline, growing
// the buffer by 100 bytes whenever the scrubber fills it.
std::vector<char> scrub_string(const char* begin, const char* end) {
  scrubber_saved outer = scrubber_save();
  scrubber_memory_source source{begin, static_cast<std::size_t>(end - begin)};
  std::vector<char> out(1 + static_cast<std::size_t>(end - begin) + 1);
  out[0] = '\n';
  std::size_t used = 1;
  for (;;) {
    std::size_t space = out.size() - 1 - used;
    std::size_t n = scrubber_run(scrubber_memory_source::read, &source, out.data() + used, space);
    used += n;
    if (n < space) break;
    out.resize(out.size() + 100);
  }
  scrubber_restore(std::move(outer));
  out.resize(used + 1);
  out[used] = '\0';
  return out;
}

bool skipping() { return hooks.should_skip && hooks.should_skip(); }

// Skips the statement at input_pos without a message, never beyond the
// block.
void discard_statement() {
  while (input_pos < block_limit && !is_end_of_statement(*input_pos)) ++input_pos;
  if (input_pos < block_limit) ++input_pos;
}

// "EQU"/"SET" after a name and an optional colon and blank: an MRI
// assignment. `after` is the byte after the one that ended the name.
bool mri_assignment_follows(char* after, char** value) {
  if (*after == ':') ++after;
  if (*after == ' ' || *after == '\t') ++after;
  if ((std::strncmp(after, "EQU", 3) == 0 || std::strncmp(after, "SET", 3) == 0) &&
      (after[3] == ' ' || after[3] == '\t')) {
    *value = after + 3;
    return true;
  }
  return false;
}

void carry_out_mri_alignment() {
  if (!mri_align_pending) return;
  align_current(1, -1);
  mri_align_pending = false;
  // A label on this statement names the aligned position.
  if (statement_label) {
    statement_label->frag = current_frag;
    symbol_set_value(statement_label, frag_offset_now());
  }
}

// An instruction or macro call: the statement runs to its end (in MRI mode
// a newline or ";" between apostrophes does not end it).
void instruction_statement(char* name, char saved) {
  restore_name_end(saved);
  bool quoted = false;
  while (input_pos < block_limit && (!is_end_of_statement(*input_pos) || quoted)) {
    if (settings.mri_mode && *input_pos == '\'') quoted = !quoted;
    ++input_pos;
  }
  char end = *input_pos;
  *input_pos = '\0';
  carry_out_mri_alignment();
  if (hooks.try_macro) {
    char* operands = name;
    while (*operands && *operands != ' ' && *operands != '\t') ++operands;
    if (hooks.try_macro(name, operands)) return;
  }
  if (assemble_instruction)
    assemble_instruction(name);
  else
    report_error("no instruction assembler for `%s'", name);
  *input_pos++ = end;
}

// A name at the start of a statement: label, assignment, directive, macro
// or instruction. Returns false when the file ends here (".end").
bool name_statement() {
  char* name = input_pos;
  char t = read_symbol_name();
  if (t == ':') {
    char* value;
    if (settings.mri_mode && mri_assignment_follows(input_pos + 1, &value)) {
      input_pos = value;
      assign_statement(name);
      return true;
    }
    statement_label = define_label_here(name);
    restore_name_end(t);
    ++input_pos;
    skip_blank();
    return true;
  }
  if (t == '=' || ((t == ' ' || t == '\t') && input_pos[1] == '=')) {
    assign_statement(name);
    expect_end_of_statement();
    return true;
  }
  for (char* p = name; p < input_pos; ++p)
    *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));

  const pseudo_entry* entry = nullptr;
  if (settings.mri_mode) {
    entry = pseudo_lookup(name);
    if (entry && !entry->routine) entry = nullptr;
  } else if (name[0] == '.') {
    entry = pseudo_lookup(name + 1);
    if (!entry) {
      report_error("Unknown pseudo-op:  `%s'", name);
      restore_name_end(t);
      skip_rest_silently();
      return true;
    }
  }
  if (!entry) {
    instruction_statement(name, t);
    return true;
  }
  if (!pseudo_keeps_byte_packing(entry)) carry_out_mri_alignment();
  restore_name_end(t);
  if (t == ' ' || t == '\t') ++input_pos;
  entry->routine(entry->arg);
  return !pseudo_is_end(entry);
}

// «N$:» and «N:» local labels; false when the digits are no label.
bool local_label_statement(char first) {
  long n = first - '0';
  while (std::isdigit(static_cast<unsigned char>(*input_pos))) n = n * 10 + (*input_pos++ - '0');
  if (input_pos[0] == '$' && input_pos[1] == ':') {
    input_pos += 2;
    if (local_dollar_is_defined(n)) report_fatal("label \"%d$\" redefined", static_cast<int>(n));
    define_dollar_label(n);
    return true;
  }
  if (*input_pos++ == ':') {
    define_fb_label(n);
    return true;
  }
  return false;
}

// "#APP" ... "#NO_APP" in a file read without scrubbing: the region is
// scrubbed in memory and read as a block of its own.
void start_app_region() {
  constexpr std::string_view end_marker = "#NO_APP\n";
  char* text = input_pos + 4;  // after "APP\n"
  std::string collected;
  const char* text_end;
  char* resume;
  char* found = std::strstr(text, "#NO_APP\n");
  if (found) {
    text_end = found;
    resume = found + end_marker.size();
  } else {
    collected.assign(text, block_limit);
    while (char* limit = input_next_block(&block_start)) {
      block_limit = limit;
      input_pos = block_start;
      found = std::strstr(block_start, "#NO_APP\n");
      collected.append(block_start, found ? found : block_limit);
      if (found) break;
    }
    resume = found ? found + end_marker.size() : nullptr;
    text = collected.data();
    text_end = collected.data() + collected.size();
  }
  auto region = std::make_unique<app_region>();
  region->text = scrub_string(text, text_end);
  region->outer_start = block_start;
  region->outer_pos = resume;
  region->outer_limit = block_limit;
  app = std::move(region);
  block_start = app->text.data() + 1;
  block_limit = app->text.data() + app->text.size() - 1;
  input_pos = block_start;
}

// One statement at input_pos. Returns false when the file ends here.
bool statement() {
  if (is_end_of_statement(input_pos[-1])) {
    if (input_pos[-1] == '\n') count_line();
    statement_label = nullptr;
    if (settings.mri_mode && is_name_beginner(*input_pos)) {
      if (skipping()) {
        discard_statement();
        return true;
      }
      char* name = input_pos;
      char t = read_symbol_name();
      char* value;
      if (mri_assignment_follows(input_pos + 1, &value)) {
        input_pos = value;
        assign_statement(name);
        return true;
      }
      statement_label = define_label_here(name);
      restore_name_end(t);
      if (t == ':') ++input_pos;
    }
  }

  char c = *input_pos++;
  if (c == '\t' || c == ' ' || c == '\f' || c == '\0') c = *input_pos++;
  if (hooks.new_statement && settings.listing_flags) hooks.new_statement(input_pos - 1);

  if (is_name_beginner(c)) {
    if (skipping()) {
      --input_pos;
      discard_statement();
      return true;
    }
    --input_pos;
    return name_statement();
  }
  if (is_end_of_statement(c)) return true;
  if (std::isdigit(static_cast<unsigned char>(c))) {
    if (skipping()) {
      discard_statement();
      return true;
    }
    char* after_first = input_pos;
    if (local_label_statement(c)) return true;
    input_pos = after_first;
  }
  if (c == '#') {
    count_line();
    if (std::strncmp(input_pos, "APP\n", 4) == 0) start_app_region();
    return true;
  }
  if (skipping()) {
    --input_pos;
    discard_statement();
    return true;
  }
  --input_pos;
  skip_rest_with_error();
  return true;
}

// The end of an in-memory #APP region: back to the outer block, or false
// when the input ended inside the region.
bool end_app_region() {
  std::unique_ptr<app_region> region = std::move(app);
  count_line();
  if (!region->outer_pos) return false;
  block_start = region->outer_start;
  block_limit = region->outer_limit;
  input_pos = region->outer_pos;
  return true;
}

}  // namespace

void statements_set_hooks(const statement_hooks& h) { hooks = h; }
void statements_set_instruction_assembler(instruction_assembler assemble) {
  assemble_instruction = assemble;
}

void statements_begin() { pseudo_table_build(); }

void read_source_file(const char* name) {
  input_pos = input_start_file(name);
  if (hooks.new_file) hooks.new_file(name);
  // Ends at ".end", at the end of the input, or when the input ended inside
  // an #APP region.
  bool reading = true;
  while (reading) {
    char* limit = input_next_block(&block_start);
    if (!limit) break;
    block_limit = limit;
    input_pos = block_start;
    for (;;) {
      while (reading && input_pos < block_limit) reading = statement();
      if (!reading || !app) break;
      if (!end_app_region()) reading = false;
    }
  }
  app.reset();
  input_close_file();
}

void expect_end_of_statement() {
  skip_blank();
  if (is_end_of_statement(*input_pos))
    ++input_pos;
  else
    skip_rest_with_error();
}

void skip_rest_with_error() {
  if (!is_end_of_statement(*input_pos)) {
    unsigned char c = static_cast<unsigned char>(*input_pos);
    if (std::isprint(c) && c != ' ')
      report_error("Rest of line ignored. First ignored character is `%c'.", c);
    else
      report_error("Rest of line ignored. First ignored character valued 0x%x.", c);
  }
  discard_statement();
}

void skip_rest_silently() { discard_statement(); }
