// Macros and repetition: ".macro" definitions with named parameters and
// their expansion, ".rept" blocks, and ".irp"/".irpc" blocks repeated per
// argument or per character. Everything works on text: a block is collected
// line by line from the input, an expansion is built in a string buffer and
// the statement reader pushes it into the input, where it is read as if it
// were source (messages naming the invoking line).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

class string_buffer;
struct pseudo_entry;

// Evaluates the expression that starts at `start` in `text` (which it may
// terminate), reports `message` as an error when the value is not a
// constant, stores the value in `*value` and returns the index just after
// the expression.
using macro_evaluator = std::size_t (*)(string_buffer& text, std::size_t start,
                                        const char* message, std::int32_t* value);

// Appends the rest of the current source line to the buffer and passes over
// its end characters; false when the input is exhausted.
using line_reader = bool (*)(string_buffer& out);

// Start-up, once the options are known: an empty macro table, the mode and
// the evaluator used for «<expr>» pieces of arguments.
void macro_setup(bool mri, macro_evaluator evaluator);

// This module's rows of the directive table.
std::span<const pseudo_entry> macro_pseudo_list();

// Collects lines into `buffer` (each followed by a newline) up to the line
// whose first word (after an optional label and a ".") begins with
// `end_word`, counting nested lines that begin with `start_word`; the end
// line itself is not kept. False when the input ended first.
bool collect_block(std::string_view start_word, std::string_view end_word, string_buffer& buffer,
                   line_reader read_line);

// Collects a macro body and records the macro. The name is `label_text`
// when it is not empty (then `operand_text` is the parameter list, perhaps
// in parentheses), else the first word of `operand_text`. Returns null or an
// error text.
const char* record_macro(std::string_view operand_text, std::string_view label_text,
                         line_reader read_line);

// When the first word of `statement_text` (NUL-terminated) names a macro:
// binds the arguments, stores the expansion in `result` (cleared first) and
// returns true, with `*error` null or an error text (the expansion built so
// far is still to be read). False when it is no macro call.
bool try_macro_call(const char* statement_text, string_buffer& result, const char** error);

// ".irp" (per_character false) and ".irpc": collects the block and appends
// one expansion per argument (or character) of `operand_text` to `result`.
// Returns null or an error text.
const char* expand_repeat_list(bool per_character, std::string_view operand_text,
                               string_buffer& result, line_reader read_line);

// Removes the macro stored under exactly this name (names are stored in
// lower case).
void forget_macro(std::string_view name);

// The flag that a macro has been defined since macro_setup: it never turns
// false again (.purgem leaves it), and while it is false try_macro_call finds
// no call. The statement reader reads it to skip asking for every statement.
const bool* macros_defined_flag();

// True when a macro of this (lower-case) name is defined.
bool macro_is_defined(std::string_view name);
// Number of macro expansions completed so far (what "\@" prints).
int macro_expansion_count();

// Directive routines.
void dir_macro(int);
void dir_exitm(int);
void dir_purgem(int);
void dir_rept(int);
void dir_irp(int per_character);
