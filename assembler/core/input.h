// Source input: files, standard input and macro-expansion texts turned into
// blocks of complete lines for the statement reader, with the nesting of
// included files and expansions and the source positions every message and
// the listing report.
//
// The statement reader's side of it:
//   char* start = input_start_file(name);   // a top-level file
//   while (char* end = input_next_block(&start)) {
//     // [start, end) holds whole lines; *end is NUL; start[-1] is '\n'.
//     // At each newline passed: count_line().
//     // .include:  input_push_file(file, position after the statement);
//     // a macro:   input_push_text(expansion, position after the statement);
//     // either way the next input_next_block() hands out the new input, and
//     // when it is used up the reader gets back its saved position with the
//     // end of the outer block.
//   }
//   input_close_file();
#pragma once

#include <cstddef>
#include <string_view>

#include "assembler/core/messages.h"

// Size of one block read from a file (and of each scrubbed block).
inline constexpr std::size_t input_block_size = 32768;
// Expansion texts open at once beyond which a further one is fatal.
inline constexpr int input_default_expansion_limit = 100;
// The MRI option «OPT NEST=depth» changes the limit.
void input_set_expansion_limit(int limit);

// Start-up: line buffer, no open file, no position, empty nesting; builds the
// scrubber's tables for the run's mode; installs the position provider of the
// reporters.
void input_begin();
// Frees the buffers and forgets the open file (names stay valid).
void input_end();

// Starts a top-level file (the empty name is standard input). Anything still
// nested from the previous file is dropped. Returns the reader's starting
// point, where no bytes are yet.
char* input_start_file(const char* name);
// Starts an included file; `position` is where reading resumes in the current
// block when the file has been read. Returns the new starting point.
char* input_push_file(const char* name, char* position);
// Starts reading a macro-expansion text (copied); `position` as above.
// Messages inside it carry the position of the invoking line.
void input_push_text(std::string_view text, char* position);
// The next block of complete lines: returns its end (a NUL is there) and
// stores its start in `*start`; returns null (and stores null) at the end of
// the outermost file.
char* input_next_block(char** start);
// Closes the open file (end of a top-level file).
void input_close_file();

// The statement reader passed a newline (counted only while reading a file).
void count_line();
// Line-number directives: a name (or null) replaces the logical file name; a
// line >= 0 replaces the logical line, -2 decrements it when positive, other
// negative values leave it alone.
void set_logical_position(const char* name, int line);
// Position for messages: the logical one when set, else the physical file
// and line; no file before the first one is started.
source_position current_source_position();
// File name alone (logical when set, else physical; null before any file).
const char* current_source_file();
// Physical file and line (the listing records these).
source_position physical_source_position();
// True once a file was started, even one that could not be opened.
bool any_file_started();

// Number of expansion texts open now.
int input_expansion_depth();
// True while the block being read comes from an expansion text.
bool input_reading_text();

// Seams for the listing: told whenever a file starts being read (top-level or
// included) and when one has been read to its end. Null members are skipped.
struct input_listing_hooks {
  void (*file_started)(const char* name, bool included) = nullptr;
  void (*file_ended)(const char* name) = nullptr;
};
void input_set_listing_hooks(const input_listing_hooks& hooks);
