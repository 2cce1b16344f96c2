// The symbol table: one record per name the source defines or mentions, the
// chain of all chained symbols in creation order (walked by the object
// writer), the name table, label definition, numeric and dollar local labels,
// and the resolution of symbol values once frag addresses are known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "assembler/core/expression.h"
#include "assembler/core/segments.h"

struct frag;
class hash_table;

// Bits of coff_entry::obj_flags (the object layer's flag word).
enum : std::uint32_t {
  is_section_symbol = 0x1000,
  long_name = 0x4000,
  not_written = 0x8000,
  is_function = 0x10000,
  scope_entry = 0x20000,
  tag_index_pending = 0x40000,
  is_tag = 0x80000,
  is_debug = 0x100000,
  value_from_symbol = 0x200000,
  is_weak = 0x400000,  // .weak: written with the weak external class
};

inline constexpr int coff_aux_size = 18;

// The object-format part of a symbol.
struct coff_entry {
  const char* name = nullptr;
  std::int16_t scnum = 0;
  std::uint16_t type = 0;
  std::uint8_t sclass = 0;
  std::uint8_t numaux = 0;
  unsigned char aux[coff_aux_size] = {};
  std::uint32_t obj_flags = 0;
  std::int32_t string_offset = -1;
  std::int32_t out_index = -1;
};

struct symbol {
  coff_entry coff;
  expression value;
  symbol* next = nullptr;
  symbol* prev = nullptr;
  ::frag* frag = nullptr;
  bool written = false;
  bool resolved = false;
  bool resolving = false;
  bool used_in_reloc = false;
  bool used = false;
  bool mri_common = false;
  // The symbol table's entry for the symbol's name (kept by symbol_enter,
  // the only way into the table): a case-sensitive lookup of the name gives
  // this symbol.
  bool indexed = false;
};

// Module state.
extern symbol* symbol_root;
extern symbol* symbol_last;
extern hash_table* symbol_index;
extern symbol absolute_symbol;
extern bool case_sensitive;  // false: names are upper-cased (a-z only)

// Sets up the name table and absolute_symbol. Called once at start-up.
void symbol_begin();

symbol* symbol_make_detached(std::string_view name, segment seg, std::int32_t value, frag* f);
symbol* symbol_make_chained(std::string_view name, segment seg, std::int32_t value, frag* f);
// As symbol_make_chained, but the name is kept exactly as given even when
// user names are case-folded: the object format's own symbols (the file
// symbol, the section symbols) must keep the names readers look for.
symbol* symbol_make_chained_as_named(std::string_view name, segment seg, std::int32_t value, frag* f);
// Enters sym under its name, replacing an entry of the same name; a failure
// is fatal.
void symbol_enter(symbol* sym);
symbol* symbol_lookup(std::string_view name);
symbol* symbol_lookup_base(std::string_view name, bool skip_underscore);
// The existing symbol, else a new undefined one, chained and entered.
symbol* symbol_lookup_or_create(std::string_view name);
// A chained undefined symbol (segment unknown, value 0, the zero-address
// frag), not entered.
symbol* symbol_create_undefined(std::string_view name);
// An absolute symbol at the zero-address frag, chained and entered (the
// command line's --defsym).
symbol* symbol_define_absolute(std::string_view name, std::int32_t value);
// Defines a label at the current position; returns its symbol.
symbol* define_label_here(std::string_view name);

// Chain operations on any chain given by its root and last pointers.
void chain_append(symbol* sym, symbol* after, symbol*& root, symbol*& last);
void chain_insert_before(symbol* sym, symbol* before, symbol*& root);
void chain_remove(symbol* sym, symbol*& root, symbol*& last);

// The value (resolving first when it is still an expression).
std::int32_t symbol_value(symbol* sym);
void symbol_set_value(symbol* sym, std::int32_t value);
inline segment symbol_segment(const symbol* sym) { return section_number_segment(sym->coff.scnum); }
void symbol_set_segment(symbol* sym, segment seg);
// Defined: section number > 0, -1, or 0 with a non-zero value (common).
bool symbol_is_defined(const symbol* sym);
// Undefined: section number 0 and value 0.
bool symbol_is_undefined(const symbol* sym);
// Local: left out of the object's symbol table by its name or segment.
bool symbol_is_local(const symbol* sym);
// The object-file entry of a new symbol (every symbol carries one): clears
// it, marks long names and the symbols left out of the object (register
// symbols, ".L" and ".." names unless -L, generated local-label names with
// the byte 1 or 2). Called for every symbol the table creates.
void coff_symbol_created(symbol* sym);
void copy_segment_from(symbol* sym, const symbol* other);
// Computes the final value from the frag addresses of this moment.
void resolve_symbol_value(symbol* sym);
// Asks for every cache line of the record ahead of its use: the value, the
// frag link and the flags lie on different lines.
inline void prefetch_symbol(const symbol* sym) {
  const char* p = reinterpret_cast<const char*>(sym);
  for (std::size_t at = 0; at < sizeof(symbol); at += 64) __builtin_prefetch(p + at);
  __builtin_prefetch(p + sizeof(symbol) - 1);
}

// Dollar labels ("N$").
bool local_dollar_is_defined(long n);
long local_dollar_instance(long n);
void local_dollar_clear();
void local_dollar_define(long n);
// "L", N, byte 1, instance + augend; static buffer valid until the next call.
const char* local_dollar_name(long n, long augend);
// Numeric labels ("N:", "Nb", "Nf").
long local_fb_instance(long n);
void local_fb_next(long n);
// "L", N, byte 2, instance + augend; static buffer valid until the next call.
const char* local_fb_name(long n, long augend);
// The statement reader's «N$:» and «N:» definitions.
symbol* define_dollar_label(long n);
symbol* define_fb_label(long n);

// Debugging dumps; the nesting depth limits the printing of value trees.
extern int debug_print_depth;
void debug_print_symbol(std::FILE* stream, const symbol* sym);
void debug_print_expression(std::FILE* stream, const expression* e);
