// The source scrubber: a character-level state machine between the raw source
// bytes and the statement reader. It drops comments, collapses blanks into the
// canonical statement form, turns one-character constants into decimal
// numbers and turns preprocessor line markers into ".appline"/".appfile"
// statements. It works in blocks, pulling raw bytes through a reader.
#pragma once

#include <cstddef>
#include <memory>

// Character classes of the scrubber's table.
enum scrubber_class : unsigned char {
  class_other = 0,
  class_symbol = 1,
  class_space = 2,
  class_line_separator = 3,
  class_comment = 4,
  class_line_comment = 5,
  class_slash = 6,
  class_star = 7,
  class_string_quote = 8,
  class_colon = 9,
  class_newline = 10,
  class_char_quote = 11,
};

// States of the machine.
enum scrubber_state_number : int {
  st_block_comment = -2,
  st_emit = -1,
  st_line_start = 0,
  st_before_op = 1,
  st_in_op = 2,
  st_operands = 3,
  st_line_number = 4,
  st_string = 5,
  st_string_escape = 6,
  st_file_quote = 7,
  st_skip_line = 8,
  st_operand_symbol = 9,
  st_operand_space = 10,
  st_label = 11,
};

// The target's three character lists.
struct scrubber_target_chars {
  const char* comment;         // start a comment anywhere in a line
  const char* line_comment;    // start a comment when first in a line
  const char* line_separator;  // separate statements like ";"
};

// The m68k target: "|" anywhere, "#" first in a line, no extra separators.
inline constexpr scrubber_target_chars m68k_scrubber_chars{"|", "#", ""};

// Builds the class table for the run's mode (settings.mri_mode) and the m68k
// characters; called by input start-up after the options are parsed.
void scrubber_init();
// The same for an explicit mode and character set.
void scrubber_init(bool mri_mode, const scrubber_target_chars& chars);

// The class of a byte in the current table.
scrubber_class scrubber_class_of(unsigned char c);

// Supplies raw input: stores a pointer to the next raw bytes in `*out` and
// returns their number; 0 means end of input, and must keep meaning that when
// asked again. The bytes must stay untouched until the reader is called again.
using scrubber_reader = std::size_t (*)(void* context, const char** out);

// Produces up to `size` scrubbed bytes at `out` and returns their number; 0
// means the input is exhausted. Output is filled completely except at the end
// of input; raw bytes read but not consumed are kept for the next call. The
// whole of [out, out + size) belongs to the call: bytes after the returned
// number may have been written as scratch (short words are moved 16 bytes at
// a time).
std::size_t scrubber_run(scrubber_reader reader, void* context, char* out, std::size_t size);

// A reader over a text in memory, handed out in one piece.
struct scrubber_memory_source {
  const char* text;
  std::size_t size;
  static std::size_t read(void* context, const char** out);
};

// The whole state of the machine, saved around included files.
struct scrubber_saved_state;
struct scrubber_saved_state_deleter {
  void operator()(scrubber_saved_state* record) const;
};
using scrubber_saved = std::unique_ptr<scrubber_saved_state, scrubber_saved_state_deleter>;

// Saves the state in a new record and starts afresh (line start, nothing kept
// over); scrubber_restore puts a saved state back and releases the record.
scrubber_saved scrubber_save();
void scrubber_restore(scrubber_saved record);
// Starts afresh, dropping anything kept from earlier input (a new top-level
// file must not see the bytes or the state another file left behind).
void scrubber_reset();

// Value of the one-character escape `c` (as after a backslash).
int char_escape(int c);
