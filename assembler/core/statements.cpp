#include "assembler/core/statements.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/core/directive_table.h"
#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/location.h"
#include "assembler/core/messages.h"
#include "assembler/core/scrubber.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/string_buffer.h"
#include "assembler/core/symbols.h"

namespace {

statement_hooks hooks;
instruction_assembler assemble_instruction = nullptr;

// The current block.
char* block_start = nullptr;
// (The limit is shared with the routines that skip the rest of a statement.)
char*& block_limit = current_block_limit;

// An #APP region of a file read without scrubbing: its scrubbed text is read
// as a block of its own, then reading goes back to the outer block.
struct app_region {
  // An end-of-statement byte that is not a newline (the first statement is at
  // a line start, but the "#APP" line has already been counted), the
  // scrubbed text, a NUL.
  std::vector<char> text;
  char* outer_start = nullptr;
  char* outer_pos = nullptr;  // null: the input ended inside the region
  char* outer_limit = nullptr;
  // While input pushed from inside the region (an include, an expansion) is
  // read: the position in the text where reading resumes afterwards.
  char* pushed_from = nullptr;
};
// Innermost last. The current block is the text of the last region unless
// that region waits for pushed input to end.
std::vector<std::unique_ptr<app_region>> app_regions;

// Set when the next block must be fetched before the next statement (input
// was pushed, or the rest of the block abandoned).
bool fetch_pending = false;
// Set once the input layer has handed out its last block: nothing more is
// read from this top-level file (also when a block body ran to the end).
bool input_ended = false;

bool reading_app_region() { return !app_regions.empty() && !app_regions.back()->pushed_from; }

char* app_text_start(app_region& region) { return region.text.data() + 1; }
char* app_text_limit(app_region& region) { return region.text.data() + region.text.size() - 1; }

// The next block of input. When it is the rest of an #APP region's text
// (pushed input has ended), the region's text is the block again. False at
// the end of the input.
bool fetch_block() {
  if (input_ended) return false;
  char* start = nullptr;
  char* limit = input_next_block(&start);
  if (!limit) {
    input_ended = true;
    return false;
  }
  if (!app_regions.empty()) {
    app_region& top = *app_regions.back();
    if (top.pushed_from && start == top.pushed_from) {
      top.pushed_from = nullptr;
      block_start = app_text_start(top);
      block_limit = app_text_limit(top);
      input_pos = start;
      return true;
    }
  }
  block_start = start;
  block_limit = limit;
  input_pos = start;
  return true;
}

// The end of an #APP region's text: back to the outer block, or false when
// the input ended inside the region.
bool end_app_region() {
  std::unique_ptr<app_region> region = std::move(app_regions.back());
  app_regions.pop_back();
  count_line();
  if (!region->outer_pos) return false;
  block_start = region->outer_start;
  block_limit = region->outer_limit;
  input_pos = region->outer_pos;
  return true;
}

// The current block is used up: the outer block of an #APP region, or the
// next block of input. False when there is none.
bool next_block() { return reading_app_region() ? end_app_region() : fetch_block(); }

// Scrubs [begin, end) into a region text, growing the buffer by 100 bytes
// whenever the scrubber fills it.
std::vector<char> scrub_region(const char* begin, const char* end) {
  scrubber_saved outer = scrubber_save();
  scrubber_memory_source source{begin, static_cast<std::size_t>(end - begin)};
  std::vector<char> out(1 + static_cast<std::size_t>(end - begin) + 1);
  out[0] = ';';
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

// The flags first: they are mostly false, and reading them is cheaper than
// the calls they spare.
bool skipping() {
  if (hooks.conditions_open && !*hooks.conditions_open) return false;
  return hooks.should_skip && hooks.should_skip();
}

bool macro_call_possible() {
  if (hooks.macros_defined && !*hooks.macros_defined) return false;
  return hooks.try_macro != nullptr;
}

// The listing is off in most runs: its flags are asked before the hook.
bool listing_statements() { return settings.listing_flags && hooks.new_statement; }

// The name read from `start` by read_symbol_name, which ends at the position
// (where its NUL is): its length is known, so the lookups need not count it.
std::string_view name_up_to_position(const char* start) {
  return {start, static_cast<std::size_t>(input_pos - start)};
}

// "EQU"/"SET" after a name and an optional colon and blank: an MRI
// assignment. `after` is the byte after the one that ended the name; on
// success `*value` is the blank after the three letters.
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

// An assignment to the name that starts at `name` and ends at input_pos
// (where `saved` was replaced by a NUL); `value` is the byte the assignment
// routine steps over first.
void assignment(const char* name, char saved, char* value) {
  std::string copy(name);
  restore_name_end(saved);
  input_pos = value;
  assign_statement(copy.c_str());
}

void carry_out_mri_alignment() {
  if (!mri_align_pending) return;
  align_current(1, -1);
  mri_align_pending = false;
  // A label on this statement names the aligned position, not the padding.
  if (statement_label && !statement_label->mri_common) {
    statement_label->frag = current_frag;
    symbol_set_value(statement_label, frag_offset_now());
  }
}

// An instruction or macro call: the statement runs to its end (in MRI mode
// a newline or ";" between apostrophes does not end it).
void instruction_statement(char* name, char saved) {
  restore_name_end(saved);
  if (settings.mri_mode) {
    // Scanned with a local pointer: bytes read through the global position
    // might alias the position itself, which would then be stored and loaded
    // again at every byte.
    char* p = input_pos;
    char* const limit = block_limit;
    bool quoted = false;
    while (p < limit && (!is_end_of_statement(*p) || quoted)) {
      if (*p == '\'') quoted = !quoted;
      ++p;
    }
    input_pos = p;
  } else {
    input_pos = find_end_of_statement(input_pos, block_limit);
  }
  char end = *input_pos;
  *input_pos = '\0';
  carry_out_mri_alignment();
  if (macro_call_possible()) {
    // Reused from call to call; the input layer copies the text it is given.
    static string_buffer expansion;
    const char* error = nullptr;
    if (hooks.try_macro(name, expansion, &error)) {
      if (error) report_error("%s", error);
      *input_pos++ = end;
      input_push_text(expansion.view(), input_pos);
      read_pushed_input(input_pos);
      return;
    }
  }
  if (assemble_instruction)
    assemble_instruction(name);
  else
    report_error("no instruction assembler for `%s'", name);
  *input_pos++ = end;
}

// «.float :3F800000»: the scrubber joins a blank and a colon to the word
// before them, so a floating-point value directive with raw bits in the
// colon form arrives as «.float:3F800000», which looks like a label. A
// dot name of such a directive, with a hexadecimal digit or "_" after the
// colon, stays the directive. `name` ends at input_pos, where the colon was.
const pseudo_entry* float_directive_before_colon(const char* name) {
  if (settings.mri_mode || name[0] != '.') return nullptr;
  const char after = input_pos[1];
  if (!is_hex_digit(after) && after != '_') return nullptr;
  std::string lower(name + 1, static_cast<const char*>(input_pos));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const pseudo_entry* entry = pseudo_lookup(lower);
  return entry && pseudo_stores_floats(entry) ? entry : nullptr;
}

// A name at the start of a statement: label, assignment, directive, macro
// or instruction. Returns false when the file ends here (".end").
bool name_statement() {
  char* name = input_pos;
  bool upper_case = false;
  char t = read_symbol_name(&upper_case);
  if (t == ':') {
    if (const pseudo_entry* entry = float_directive_before_colon(name)) {
      restore_name_end(t);
      entry->routine(entry->arg);
      return true;
    }
    char* value;
    if (settings.mri_mode && mri_assignment_follows(input_pos + 1, &value)) {
      assignment(name, t, value);
      return true;
    }
    statement_label = define_label_here(name_up_to_position(name));
    restore_name_end(t);
    ++input_pos;
    skip_blank();
    return true;
  }
  if (t == '=' || ((t == ' ' || t == '\t') && input_pos[1] == '=')) {
    // Positioned at the "=", so that «x == 1» with a blank is an assignment
    // like «x==1».
    assignment(name, t, t == '=' ? input_pos : input_pos + 1);
    expect_end_of_statement();
    return true;
  }
  // The C locale's lower case: A-Z only (compiler output has none).
  if (upper_case)
    for (char* p = name; p < input_pos; ++p)
      if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');

  const pseudo_entry* entry = nullptr;
  if (settings.mri_mode) {
    entry = pseudo_lookup(name_up_to_position(name));
    if (entry && !entry->routine) entry = nullptr;
  } else if (name[0] == '.') {
    entry = pseudo_lookup(name_up_to_position(name + 1));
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

// «N$:» and «N:» local labels; false when the digits are no label. A number
// too long for the label tables wraps around.
bool local_label_statement(char first) {
  unsigned long digits = static_cast<unsigned long>(first - '0');
  while (std::isdigit(static_cast<unsigned char>(*input_pos)))
    digits = digits * 10 + static_cast<unsigned long>(*input_pos++ - '0');
  const long n = static_cast<long>(digits);
  if (input_pos[0] == '$' && input_pos[1] == ':') {
    input_pos += 2;
    if (local_dollar_is_defined(n)) report_fatal("label \"%d$\" redefined", static_cast<int>(n));
    define_dollar_label(n);
    return true;
  }
  if (*input_pos == ':') {
    ++input_pos;
    define_fb_label(n);
    return true;
  }
  return false;
}

// "#APP" ... "#NO_APP" in a file read without scrubbing: the region is
// scrubbed in memory and read as a block of its own. input_pos is after the
// "#".
void start_app_region() {
  constexpr std::string_view end_marker = "#NO_APP\n";
  char* text = input_pos + 4;  // after "APP\n"
  std::string collected;
  const char* text_begin = text;
  const char* text_end;
  char* resume = nullptr;
  // Searched within the block, which may hold NUL bytes of its own.
  std::string_view rest(text, static_cast<std::size_t>(block_limit - text));
  std::size_t found = rest.find(end_marker);
  if (found != std::string_view::npos) {
    text_end = text + found;
    resume = text + found + end_marker.size();
  } else {
    collected.assign(text, block_limit);
    while (fetch_block()) {
      std::string_view block(input_pos, static_cast<std::size_t>(block_limit - input_pos));
      found = block.find(end_marker);
      if (found != std::string_view::npos) {
        collected.append(input_pos, found);
        resume = input_pos + found + end_marker.size();
        break;
      }
      collected.append(block);
    }
    text_begin = collected.data();
    text_end = collected.data() + collected.size();
  }
  auto region = std::make_unique<app_region>();
  region->text = scrub_region(text_begin, text_end);
  region->outer_start = block_start;
  region->outer_pos = resume;
  region->outer_limit = block_limit;
  app_regions.push_back(std::move(region));
  block_start = app_text_start(*app_regions.back());
  block_limit = app_text_limit(*app_regions.back());
  input_pos = block_start;
}

// One statement at input_pos. Returns false when the file ends here.
bool statement() {
  if (is_end_of_statement(input_pos[-1])) {
    if (input_pos[-1] == '\n') count_line();
    statement_label = nullptr;
    if (settings.mri_mode && is_name_beginner(*input_pos)) {
      if (skipping()) {
        skip_rest_silently();
        return true;
      }
      char* name = input_pos;
      char t = read_symbol_name();
      char* value;
      if (t != '\0' && mri_assignment_follows(input_pos + 1, &value)) {
        assignment(name, t, value);
        return true;
      }
      statement_label = define_label_here(name_up_to_position(name));
      restore_name_end(t);
      if (t == ':') ++input_pos;
    }
  }

  char c = *input_pos++;
  if (c == '\t' || c == ' ' || c == '\f' || c == '\0') c = *input_pos++;
  if (listing_statements()) hooks.new_statement(input_pos - 1);

  if (is_name_beginner(c)) {
    if (skipping()) {
      --input_pos;
      skip_rest_silently();
      return true;
    }
    --input_pos;
    return name_statement();
  }
  if (is_end_of_statement(c)) return true;
  if (std::isdigit(static_cast<unsigned char>(c))) {
    if (skipping()) {
      skip_rest_silently();
      return true;
    }
    char* after_first = input_pos;
    if (local_label_statement(c)) return true;
    input_pos = after_first;
  }
  if (c == '#') {
    // Only a region start takes the rest of the line; any other "#" is
    // stepped over and its line is counted at its newline as usual.
    if (std::strncmp(input_pos, "APP\n", 4) == 0) {
      count_line();
      start_app_region();
    }
    return true;
  }
  if (skipping()) {
    --input_pos;
    skip_rest_silently();
    return true;
  }
  --input_pos;
  skip_rest_with_error();
  return true;
}

}  // namespace

void statements_set_hooks(const statement_hooks& h) { hooks = h; }
void statements_set_instruction_assembler(instruction_assembler assemble) {
  assemble_instruction = assemble;
}

void read_source_file(const char* name) {
  input_pos = input_start_file(name);
  if (hooks.new_file) hooks.new_file(name);
  app_regions.clear();
  fetch_pending = true;
  input_ended = false;
  // Ends at ".end", at the end of the input, or when the input ended inside
  // an #APP region or a block body.
  for (;;) {
    if (input_ended) break;
    if (fetch_pending) {
      fetch_pending = false;
      if (!fetch_block()) break;
      continue;
    }
    if (input_pos >= block_limit) {
      if (!next_block()) break;
      continue;
    }
    if (!statement()) break;
  }
  fetch_pending = false;
  app_regions.clear();
  input_close_file();
}

void read_pushed_input(char* position) {
  if (reading_app_region()) app_regions.back()->pushed_from = position;
  fetch_pending = true;
}

void read_next_block_now() {
  // The rest of an #APP region's text goes with the block.
  if (reading_app_region()) app_regions.pop_back();
  fetch_pending = true;
}

namespace {

// A newline passed while a block body is collected: a source line for the
// messages and for the listing.
void collected_line() {
  count_line();
  if (listing_statements()) hooks.new_statement(input_pos);
}

}  // namespace

bool read_source_line(string_buffer& out) {
  // To the next unread byte, through as many blocks as it takes (the end of
  // an expansion text or included file leads back to the outer input).
  for (;;) {
    if (fetch_pending) {
      fetch_pending = false;
      if (!fetch_block()) return false;
      continue;
    }
    if (input_pos < block_limit) break;
    if (input_ended || !next_block()) return false;
  }
  // A line start after a newline not yet counted.
  if (input_pos[-1] == '\n') collected_line();
  char* start = input_pos;
  const char quote_char = settings.mri_mode ? '\'' : '"';
  bool quoted = false;
  while (input_pos < block_limit && *input_pos != '\n') {
    char c = *input_pos;
    if (quoted) {
      if (c == '\\' && !settings.mri_mode && input_pos + 1 < block_limit && input_pos[1] != '\n')
        ++input_pos;  // an escaped character, a quote perhaps
      else if (c == quote_char)
        quoted = false;
    } else if (is_end_of_statement(c)) {
      break;
    } else if (c == quote_char) {
      quoted = true;
    }
    ++input_pos;
  }
  out.append(std::string_view(start, static_cast<std::size_t>(input_pos - start)));
  while (input_pos < block_limit && is_end_of_statement(*input_pos)) {
    if (input_pos[-1] == '\n') collected_line();
    ++input_pos;
  }
  return true;
}
