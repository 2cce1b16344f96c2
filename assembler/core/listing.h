// The assembly listing. During the pass it keeps one record per source line
// that produced a statement (closing the current frag around each record so
// every line's bytes sit in frags of their own), collects the listing-control
// directives, messages and high-level source references; at the end of the
// run it prints each source line, read back from its file, beside the
// address and bytes it produced, then the defined and undefined symbols.
#pragma once

#include <span>

struct pseudo_entry;
struct listing_line;  // one record per listed source line (opaque)

// This module's rows of the directive table: "list", "nolist", "eject",
// "page", "lflags", "llen", "plen", "psize", "nopage", "title", "ttl",
// "sbttl".
std::span<const pseudo_entry> listing_pseudo_list();

// Start-up: gives the reporters and the frags their way into the listing
// (the object format's file symbols and line-number directives reach it
// through listing_mark_source_file and listing_mark_source_line, which the
// program's top hands to them). Everything stays idle while
// settings.listing_flags is 0.
void listing_begin();

// Hooks of the statement reader: a top-level file starts (name as given, the
// empty name being standard input); a statement starts at `position` (the
// position itself is not needed: the listing records the physical source
// line current now).
void listing_new_file(const char* name);
void listing_new_statement(const char* position);

// The name printed in the page headers: the input file most recently started.
void listing_set_header_file(const char* name);
// Records the physical source line current now (several statements of one
// line share one record). Nothing happens while the absolute segment is
// current.
void listing_mark_line();
// The same with an explicit position.
void listing_mark_line_at(const char* file, unsigned line);
// The record current now (the last one made), or null. Every new frag
// stores it.
listing_line* listing_current_line();

// A warning or an error on the current line: `kind` is "Warning:" or
// "Error:"; the record's message becomes kind immediately followed by text,
// replacing an earlier one.
void listing_attach_message(const char* kind, const char* text);
// Line-number and file directives of the high-level source: the current
// record names high-level line `line` (.ln, .line of ".bf", stab 68) or the
// high-level file `name` (.file, stabs 100 and 132). Callers need not test
// the listing flags; both do nothing without a listing.
void listing_mark_source_line(unsigned line);
void listing_mark_source_file(const char* name);

// "list" (on) / "nolist" (off) as a call, for directives of other modules
// that switch the listing (the MRI option "s").
void listing_list(bool on);

// End of the run, after the object file was written or dropped: prints the
// listing to the file named (created for writing; standard output when it
// cannot be created) or, with null or an empty name, to standard output.
// Does nothing when settings.listing_flags is 0.
void listing_finish(const char* file_name);
