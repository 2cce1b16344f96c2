#include "assembler/core/input.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "assembler/core/input_file.h"
#include "assembler/core/scrubber.h"
#include "assembler/core/settings.h"
#include "assembler/core/string_buffer.h"

namespace {

// Expansion texts open at once beyond which a further one is fatal.
int expansion_limit = input_default_expansion_limit;

// One leading newline, room for a carried line and a new block, one NUL.
constexpr std::size_t line_buffer_size = 1 + 2 * input_block_size + 1;

// Line buffers come from the assembler's allocation routine.
struct free_block {
  void operator()(char* block) const { std::free(block); }
};
using line_buffer_ptr = std::unique_ptr<char, free_block>;

// Everything about the input being read now; a copy of it is kept for every
// open include file or expansion text underneath.
struct input_level {
  // Buffer level. The first byte of line_buffer is always a newline.
  line_buffer_ptr line_buffer;
  char* carry_start = nullptr;  // end of the block handed out (a NUL is there)
  std::size_t carry_size = 0;   // bytes of the incomplete line kept there
  char carry_saved_byte = 0;    // the byte the NUL replaced
  const char* physical_name = nullptr;
  unsigned physical_line = 0;
  const char* logical_name = nullptr;
  int logical_line = -1;
  // -1 while reading a file; else the next unread byte of expansion_text.
  long text_index = -1;
  std::optional<string_buffer> expansion_text;
  // File level.
  source_file file;
  // Kept while the level is underneath: the scrubber's state and the
  // reader's position in this level's block.
  scrubber_saved scrubber;
  char* resume_position = nullptr;
};

input_level current;
std::vector<input_level> saved;
std::vector<line_buffer_ptr> spare_line_buffers;
int expansion_depth = 0;
// Bytes and lines of expansion text pushed in this run. Expansions that nest
// and multiply (a .rept inside a .rept) can ask for far more text than any
// one buffer holds, or for tens of millions of statements; past these totals
// the run stops with a message.
constexpr std::size_t expansion_total_limit = std::size_t{1} << 27;
constexpr std::size_t expansion_line_limit = std::size_t{1} << 22;
std::size_t expansion_total = 0;
std::size_t expansion_lines = 0;
bool file_started = false;
input_listing_hooks listing_hooks;

// Raw block the scrubber's reader fills; shared by all files (the scrubber
// copies what it has not consumed before another file is read).
char raw_block[input_block_size];

line_buffer_ptr new_line_buffer() {
  line_buffer_ptr buffer;
  if (!spare_line_buffers.empty()) {
    buffer = std::move(spare_line_buffers.back());
    spare_line_buffers.pop_back();
  } else {
    buffer.reset(static_cast<char*>(xmalloc(line_buffer_size)));
  }
  buffer.get()[0] = '\n';
  return buffer;
}

void recycle(line_buffer_ptr buffer) {
  if (buffer) spare_line_buffers.push_back(std::move(buffer));
}

// A level for reading a file: its buffer, and an empty block at its start.
void prepare_file_level(input_level& level) {
  if (!level.line_buffer) level.line_buffer = new_line_buffer();
  level.carry_start = level.line_buffer.get() + 1;
  *level.carry_start = '\0';
  level.carry_size = 0;
  level.text_index = -1;
}

std::size_t read_raw(void* context, const char** out) {
  auto* file = static_cast<source_file*>(context);
  *out = raw_block;
  return file->read(raw_block, sizeof raw_block);
}

std::size_t read_more(char* dest) {
  if (current.file.scrub()) return scrubber_run(read_raw, &current.file, dest, input_block_size);
  return current.file.read(dest, input_block_size);
}

// Puts the current level underneath; the new current level has no file, no
// logical position and the same physical position.
void push_level(char* position) {
  input_level fresh;
  fresh.physical_name = current.physical_name;
  fresh.physical_line = current.physical_line;
  current.resume_position = position;
  current.scrubber = scrubber_save();
  saved.push_back(std::move(current));
  current = std::move(fresh);
}

// Back to the level underneath; returns the reader's position in it.
char* pop_level() {
  recycle(std::move(current.line_buffer));
  current = std::move(saved.back());
  saved.pop_back();
  scrubber_restore(std::move(current.scrubber));
  char* position = current.resume_position;
  current.resume_position = nullptr;
  return position;
}

char* pop_and_resume(char** start) {
  *start = pop_level();
  return current.carry_start;
}

void drop_nesting() {
  while (!saved.empty()) {
    recycle(std::move(saved.back().line_buffer));
    saved.pop_back();
  }
  current.expansion_text.reset();
  current.text_index = -1;
  expansion_depth = 0;
}

// Opens the file of the current level and sets its physical position.
void open_into_current(source_file file, bool included) {
  current.file = std::move(file);
  current.physical_name = current.file.name();
  current.physical_line = 0;
  file_started = true;
  prepare_file_level(current);
  if (listing_hooks.file_started) listing_hooks.file_started(current.physical_name, included);
}

source_position provide_position() { return current_source_position(); }

}  // namespace

void input_begin() {
  drop_nesting();
  expansion_total = 0;
  expansion_lines = 0;
  current = input_level{};
  current.line_buffer = new_line_buffer();
  current.carry_start = current.line_buffer.get() + 1;
  *current.carry_start = '\0';
  scrubber_init();
  report_set_position_provider(provide_position);
}

void input_end() {
  drop_nesting();
  current.file = source_file{};
  current.line_buffer.reset();
  current.carry_start = nullptr;
  current.carry_size = 0;
  spare_line_buffers.clear();
}

char* input_start_file(const char* name) {
  drop_nesting();
  current.file.close();
  // A new top-level file: no position carried over from the previous one,
  // nothing the scrubber kept from it either.
  current.physical_name = nullptr;
  current.physical_line = 0;
  current.logical_name = nullptr;
  current.logical_line = -1;
  scrubber_reset();
  source_file file = source_file::open(name, !settings.no_scrub);
  open_into_current(std::move(file), false);
  return current.line_buffer.get() + 1;
}

char* input_push_file(const char* name, char* position) {
  // Opened first, so that a failure is reported at the including line.
  source_file file = source_file::open(name, !settings.no_scrub);
  push_level(position);
  open_into_current(std::move(file), true);
  return current.line_buffer.get() + 1;
}

void input_push_text(std::string_view text, char* position) {
  if (expansion_depth > expansion_limit) report_fatal("macros nested too deeply");
  expansion_total += text.size();
  if (expansion_total > expansion_total_limit)
    report_fatal("expansion text too long (more than %zu bytes in all)", expansion_total_limit);
  expansion_lines += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  if (expansion_lines > expansion_line_limit)
    report_fatal("expansion text too long (more than %zu lines in all)", expansion_line_limit);
  source_position invoking = current_source_position();
  ++expansion_depth;
  push_level(position);
  string_buffer& buffer = current.expansion_text.emplace();
  buffer.append('\n');
  buffer.append(text);
  buffer.terminate();
  current.text_index = 1;
  current.logical_name = invoking.file;
  current.logical_line = static_cast<int>(invoking.line);
}

char* input_next_block(char** start) {
  if (current.text_index >= 0) {
    string_buffer& text = *current.expansion_text;
    if (static_cast<std::size_t>(current.text_index) < text.size()) {
      *start = text.data() + current.text_index;
      char* end = text.data() + text.size();
      current.text_index = static_cast<long>(text.size());
      current.carry_start = end;
      current.carry_size = 0;
      return end;
    }
    // The expansion is over.
    current.expansion_text.reset();
    --expansion_depth;
    if (saved.empty()) {
      *start = nullptr;
      return nullptr;
    }
    return pop_and_resume(start);
  }

  if (!current.line_buffer) prepare_file_level(current);
  char* buffer = current.line_buffer.get();
  char* dest = buffer + 1;
  *start = dest;
  if (current.carry_size > 0) {
    std::memmove(dest, current.carry_start, current.carry_size);
    dest[0] = current.carry_saved_byte;
    dest += current.carry_size;
  }
  std::size_t got = read_more(dest);
  if (got > 0) {
    char* last = dest + got;
    auto* newline = static_cast<char*>(
        memrchr(buffer, '\n', static_cast<std::size_t>(last - buffer)));
    if (newline == buffer)
      report_fatal("Source line too long. Please change file %s then rebuild assembler.",
                   "input-scrub");
    current.carry_start = newline + 1;
    current.carry_size = static_cast<std::size_t>(last - current.carry_start);
    current.carry_saved_byte = *current.carry_start;
    *current.carry_start = '\0';
    return current.carry_start;
  }

  // End of the file.
  current.file.close();
  if (listing_hooks.file_ended && current.physical_name)
    listing_hooks.file_ended(current.physical_name);
  if (current.carry_size > 0) {
    report_warning("Partial line at end of file ignored");
    current.carry_size = 0;
  }
  current.carry_start = buffer + 1;
  *current.carry_start = '\0';
  if (saved.empty()) {
    *start = nullptr;
    return nullptr;
  }
  return pop_and_resume(start);
}

void input_close_file() { current.file.close(); }

void count_line() {
  if (current.text_index >= 0) return;
  ++current.physical_line;
  if (current.logical_line >= 0) ++current.logical_line;
}

void set_logical_position(const char* name, int line) {
  if (name) current.logical_name = intern_name(name);
  if (line >= 0)
    current.logical_line = line;
  else if (line == -2 && current.logical_line > 0)
    --current.logical_line;
}

source_position current_source_position() {
  if (current.logical_name && current.logical_line >= 0)
    return {current.logical_name, static_cast<unsigned>(current.logical_line)};
  if (current.physical_name) return {current.physical_name, current.physical_line};
  return {};
}

const char* current_source_file() {
  return current.logical_name ? current.logical_name : current.physical_name;
}

source_position physical_source_position() {
  return {current.physical_name, current.physical_line};
}

bool any_file_started() { return file_started; }

int input_expansion_depth() { return expansion_depth; }

bool input_reading_text() { return current.text_index >= 0; }

void input_set_listing_hooks(const input_listing_hooks& hooks) { listing_hooks = hooks; }

void input_set_expansion_limit(int limit) { expansion_limit = limit; }
