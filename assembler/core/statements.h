// The statement reader: turns the blocks of scrubbed lines from the input
// layer into labels, assignments, directive calls, macro expansions and
// instructions for the target.
#pragma once

struct symbol;

// The label defined on the current statement, or null (MRI directives use it).
extern symbol* statement_label;
// Set by MRI byte data: the next statement first aligns to an even address.
extern bool mri_align_pending;

// Start-up (before option parsing): the directive table and the pools.
void statements_begin();

// Assembles one top-level file; the empty name is standard input.
void read_source_file(const char* name);

// Skips one blank; steps over an end-of-statement character, else reports
// the rest of the line and skips it.
void expect_end_of_statement();
// Reports "Rest of line ignored..." unless at the end of the statement, then
// skips to and over the end of the statement.
void skip_rest_with_error();
// Skips silently to and over the end of the statement.
void skip_rest_silently();

// Hooks of the modules that watch every statement. Each is optional.
struct statement_hooks {
  // Conditional assembly: is the statement at input_pos skipped?
  bool (*should_skip)() = nullptr;
  // Macros: when `name` is a macro, expand the invocation whose operands
  // start at `operands`; returns false when the name is no macro. On an
  // error the text is reported.
  bool (*try_macro)(const char* name, char* operands) = nullptr;
  // Listing: a new file, a new statement at a position.
  void (*new_file)(const char* name) = nullptr;
  void (*new_statement)(const char* position) = nullptr;
};
void statements_set_hooks(const statement_hooks& hooks);

// The target's instruction assembler; given the whole statement (mnemonic,
// blank, operands) as a NUL-terminated text.
using instruction_assembler = void (*)(char* statement);
void statements_set_instruction_assembler(instruction_assembler assemble);
