/*
 * Maps directive names to rows owned by the directive families, and answers questions about a row
 * by comparing its routine with the few registered as special. The table must be begun before rows
 * are inserted or looked up.
 */
#include "assembler/core/directive_table.h"

#include <cstring>
#include <memory>

#include "assembler/core/hash.h"
#include "assembler/core/messages.h"

namespace {

std::unique_ptr<hash_table> pseudo_table;
pseudo_special_routines special;

bool is_routine(const pseudo_entry* entry, directive_routine routine) {
  // An unset special routine is null and matches no entry.
  return routine && entry->routine == routine;
}

}  // namespace

void pseudo_table_begin() { pseudo_table = hash_create(); }

void pseudo_table_insert(std::span<const pseudo_entry> list, const char* which, bool accept_exists) {
  for (const pseudo_entry& entry : list) {
    // The table keeps the row's address, so the list must outlive it.
    const char* result = hash_add(pseudo_table.get(), entry.name, const_cast<pseudo_entry*>(&entry));
    if (result && !(accept_exists && std::strcmp(result, "exists") == 0))
      report_fatal("error constructing %s pseudo-op table", which);
  }
}

const pseudo_entry* pseudo_lookup(std::string_view name) {
  return static_cast<const pseudo_entry*>(hash_lookup(pseudo_table.get(), name));
}

void pseudo_table_set_special(const pseudo_special_routines& routines) { special = routines; }

bool pseudo_keeps_byte_packing(const pseudo_entry* entry) {
  // The argument is the size: dc.b (1) can qualify, dc.w (2) cannot.
  return entry->arg == 1 && (is_routine(entry, special.values) || is_routine(entry, special.space));
}

bool pseudo_is_end(const pseudo_entry* entry) { return is_routine(entry, special.end); }

bool pseudo_stores_floats(const pseudo_entry* entry) { return is_routine(entry, special.float_values); }
