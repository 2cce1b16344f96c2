// The statement reader: turns the blocks of scrubbed lines from the input
// layer into labels, assignments, directive calls, macro expansions and
// instructions for the target.
#pragma once

class string_buffer;

// Assembles one top-level file; the empty name is standard input.
void read_source_file(const char* name);

// A directive has pushed input (an included file, a repetition text) with
// `position` as the place to resume: reading goes on with the next block,
// which is the new input, as soon as the directive returns.
void read_pushed_input(char* position);
// Abandons the rest of the current block: reading goes on with the next block
// of input as soon as the directive returns.
void read_next_block_now();
// For collecting block bodies (macros, repetitions): appends the rest of the
// current line, up to its end-of-statement character, to `out`, then passes
// over the end characters, counting each newline as a source line and
// telling the listing. A ";" inside a string (double quotes; apostrophes in
// MRI mode) does not end the line. Fetches further blocks as needed; false
// when the input is exhausted (reading of the file then ends).
bool read_source_line(string_buffer& out);

// Hooks of the modules that watch every statement. Each is optional.
struct statement_hooks {
  // Conditional assembly: is the statement at input_pos skipped?
  bool (*should_skip)() = nullptr;
  // The conditional module's flag that a conditional is open: while it is
  // false no statement is skipped and should_skip is not asked; without a
  // flag it is asked for every statement.
  const bool* conditions_open = nullptr;
  // Macros: when the statement (NUL-terminated, from its first word) calls a
  // macro, stores the expansion text and an error text (null when there is
  // none) and returns true; false when it is no macro call. The reader
  // reports the error, pushes the expansion and reads it next.
  bool (*try_macro)(const char* statement, string_buffer& expansion, const char** error) = nullptr;
  // The macro module's flag that some macro has been defined. While it is
  // false no statement can be a call, so try_macro is not asked; without a
  // flag it is asked for every instruction statement.
  const bool* macros_defined = nullptr;
  // Listing: a new file, a new statement at a position.
  void (*new_file)(const char* name) = nullptr;
  void (*new_statement)(const char* position) = nullptr;
};
void statements_set_hooks(const statement_hooks& hooks);

// The target's instruction assembler; given the whole statement (mnemonic,
// blank, operands) as a NUL-terminated text.
using instruction_assembler = void (*)(char* statement);
void statements_set_instruction_assembler(instruction_assembler assemble);
