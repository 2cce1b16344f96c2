// The COFF debugging-symbol directives: «.def name» ... «.endef» with .dim,
// .line, .scl, .size, .tag, .type and .val describing one symbol for the
// symbol table, and the structure-tag table that links .tag references to
// the structure, union and enumeration tags.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct pseudo_entry;
struct symbol;

// This module's rows of the directive table.
std::span<const pseudo_entry> coff_debug_pseudo_list();

// Start-up (and reset between runs in tests): no definition in progress, no
// function line offset, an empty structure-tag table.
void coff_debug_begin();

// True between a .def and its .endef (the line-number directive ignores
// .ln there).
bool coff_def_in_progress();
// The line number given by .line inside the definition of ".bf" (0 before
// the first one); a .ln line N lists as source line N + this - 1.
std::int32_t coff_function_first_line();

// Directive routines.
// .ln and .appline (`appline` 1), the line-number directives of the object
// format's list; .line outside a definition is .ln.
void coff_ln(int appline);
void coff_def(int);
void coff_dim(int);
void coff_endef(int);
void coff_line(int);
void coff_scl(int);
void coff_size(int);
void coff_tag(int);
void coff_type(int);
void coff_val(int);

// The listing's mark of the current high-level source line, called by .ln
// (line plus the function's first line, minus 1) and .appline (the line as
// given) while a listing is produced. Optional.
void coff_set_ln_listener(void (*listener)(unsigned line));

// The structure-tag table: tag name to tag symbol. The name text must live
// to the end of the run (the table keeps the pointer). struct_tag_add
// replaces an entry of the same name; a failure of the table is fatal.
void struct_tag_add(const char* name, symbol* tag);
symbol* struct_tag_lookup(std::string_view name);
// The entry, or a new placeholder symbol of that name (segment unknown,
// value 0, zero-address frag) entered into the table; a later definition of
// the tag takes over the placeholder, so earlier references stay valid.
symbol* struct_tag_lookup_or_make(std::string_view name);
