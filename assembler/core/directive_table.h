// The directive table: the rows of every directive family, looked up by
// name. The program's top fills it at start-up, each family handing over its
// own list; the statement reader and the target look names up.
#pragma once

#include <span>
#include <string_view>

#include "assembler/core/statement_parse.h"

// Starts an empty table.
void pseudo_table_begin();
// Enters a family's rows. A row whose name cannot be entered is fatal
// ("error constructing `which` pseudo-op table"), except, with
// `accept_exists`, a name already entered: the earlier row stays.
void pseudo_table_insert(std::span<const pseudo_entry> list, const char* which, bool accept_exists);
const pseudo_entry* pseudo_lookup(std::string_view name);

// The routines that the statement reader treats apart, named when the
// table is filled.
struct pseudo_special_routines {
  directive_routine end = nullptr;           // ".end": reading of the file stops
  directive_routine values = nullptr;        // integer values
  directive_routine space = nullptr;         // storage blocks
  directive_routine float_values = nullptr;  // floating-point values
};
void pseudo_table_set_special(const pseudo_special_routines& routines);
// Entries after which pending MRI byte alignment waits (1-byte values and
// 1-byte storage), and the ".end" entry.
bool pseudo_keeps_byte_packing(const pseudo_entry* entry);
bool pseudo_is_end(const pseudo_entry* entry);
// The floating-point value directives (".float", ".double", "dc.s" ...).
bool pseudo_stores_floats(const pseudo_entry* entry);
