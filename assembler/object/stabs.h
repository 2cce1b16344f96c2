// Stab directives: .stabs, .stabn, .stabd and .xstabs append 12-byte
// debugging entries to a stab section (".stab" unless .xstabs names one) and
// their strings to its string section (the stab section's name followed by
// "str"). The first entry of every stab section is a header naming the
// source file; the object writer fills in its counts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "assembler/core/symbols.h"

struct pseudo_entry;

// This module's rows of the directive table.
std::span<const pseudo_entry> stabs_pseudo_list();

// Forgets the remembered stab and string sections (start of a run).
void stabs_begin();

// .stabs/.stabn/.stabd (kind 's', 'n' or 'd') and .xstabs (kind 's').
void dir_stab(int kind);
void dir_xstab(int kind);

// Parses the operands of one stab directive of the given kind and appends
// one entry to `stab_section`, its string to `string_section`.
void s_stab_generic(int kind, const char* stab_section, const char* string_section);
// Appends `text` and a NUL to the named string section (which starts with a
// NUL byte) and returns the text's offset there; an empty text is offset 0
// and appends nothing. The current section stays selected.
std::uint32_t get_stab_string_offset(std::string_view text, const char* string_section);
// Appends the header entry to the stab section `seg`, which is current.
void stab_section_start(segment seg);
