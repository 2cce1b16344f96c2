#include "assembler/object/coff_debug.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/lex.h"
#include "assembler/core/listing.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/symbols.h"
#include "assembler/object/coff_sections.h"
#include "objlib/coff_records.h"

namespace {

constexpr pseudo_entry debug_list[] = {
    {"def", coff_def, 0},     {"dim", coff_dim, 0},   {"endef", coff_endef, 0},
    {"line", coff_line, 0},   {"scl", coff_scl, 0},   {"size", coff_size, 0},
    {"tag", coff_tag, 0},     {"type", coff_type, 0}, {"val", coff_val, 0},
};

// What .endef does for each storage class.
enum class class_effect : unsigned char {
  none,
  debug_absolute,  // debugging symbol in the absolute section
  tag,             // structure, union or enumeration tag
  debug,           // debugging symbol in the debug section
  unexpected,      // warned about
  end_of_function, // left out of the table, then as a block
  block,           // scope entry, then as a function
  function,        // placed at the current position in .text
};

struct class_row {
  std::uint8_t first;
  std::uint8_t last;
  class_effect effect;
};

constexpr class_row class_rows[] = {
    {1, 1, class_effect::debug_absolute},     {4, 4, class_effect::debug_absolute},
    {8, 9, class_effect::debug_absolute},     {11, 11, class_effect::debug_absolute},
    {16, 19, class_effect::debug_absolute},   {102, 102, class_effect::debug_absolute},
    {10, 10, class_effect::tag},              {12, 12, class_effect::tag},
    {15, 15, class_effect::tag},              {13, 13, class_effect::debug},
    {103, 103, class_effect::debug},          {5, 5, class_effect::unexpected},
    {7, 7, class_effect::unexpected},         {14, 14, class_effect::unexpected},
    {255, 255, class_effect::end_of_function}, {100, 100, class_effect::block},
    {101, 101, class_effect::function},
};

constexpr std::array<class_effect, 256> make_class_effects() {
  std::array<class_effect, 256> table{};
  for (const class_row& row : class_rows)
    for (unsigned c = row.first; c <= row.last; ++c) table[c] = row.effect;
  return table;
}
constexpr std::array<class_effect, 256> class_effects = make_class_effects();

// Type bits 4-5: the first derived type; 2 is "function returning".
constexpr bool is_function_type(std::uint16_t type) { return ((type >> 4) & 3) == 2; }
constexpr int class_typedef = 13;

// The definition between .def and .endef: a detached record, zero-filled.
symbol* def_in_progress = nullptr;
// Line-table offset of the last function's line-0 entry, and its section.
std::int32_t function_line_offset = -1;
unsigned function_line_segment = 0;
std::int32_t function_first_line = 0;

std::unique_ptr<hash_table> tag_table;
// Tag symbols made for references before the tag's definition.
std::unordered_set<const symbol*> tag_placeholders;

hash_table& tags() {
  if (!tag_table) tag_table = hash_create();
  return *tag_table;
}

char* pool_copy(std::string_view text) {
  auto* copy = static_cast<char*>(notes_pool.allocate(text.size() + 1));
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

void skip_blanks_and_tabs() {
  while (*input_pos == ' ' || *input_pos == '\t') ++input_pos;
}

// The name at input_pos; input_pos is left on the byte after it.
std::string_view read_name_here() {
  char* start = input_pos;
  char saved = read_symbol_name();
  std::string_view name(start, static_cast<std::size_t>(input_pos - start));
  restore_name_end(saved);
  return name;
}

// A directive that needs a definition in progress: warns and drops the
// statement when there is none.
bool refused_outside(const char* message) {
  if (def_in_progress) return false;
  report_warning("%s", message);
  skip_rest_silently();
  return true;
}

void set_aux_count(symbol* sym) { sym->coff.numaux = 1; }

bool is_named(const symbol* sym, const char* name) {
  return sym->coff.name && std::strcmp(sym->coff.name, name) == 0;
}

// The COFF information the directives gave a record goes to the real symbol
// of its name: type, class, the larger auxiliary count, the auxiliary bytes,
// the object flags from is_function up, and the tag link.
void merge_into(symbol* from, symbol* into) {
  into->coff.type = from->coff.type;
  into->coff.sclass = from->coff.sclass;
  if (from->coff.numaux > into->coff.numaux) into->coff.numaux = from->coff.numaux;
  if (from->coff.numaux > 0) std::memcpy(into->coff.aux, from->coff.aux, coff_aux_size);
  into->coff.obj_flags |= from->coff.obj_flags & ~std::uint32_t{0xffff};
  coff_transfer_symbol_links(from, into);
}

void append_to_chain(symbol* sym) { chain_append(sym, symbol_last, symbol_root, symbol_last); }

// A tag referenced before its definition has a placeholder: the definition
// moves into it, so the references made so far name the defined tag.
symbol* take_over_placeholder(symbol* record) {
  symbol* placeholder = struct_tag_lookup(record->coff.name ? record->coff.name : "");
  if (!placeholder || !tag_placeholders.contains(placeholder)) return record;
  tag_placeholders.erase(placeholder);
  *placeholder = *record;
  placeholder->next = placeholder->prev = nullptr;
  coff_transfer_symbol_links(record, placeholder);
  return placeholder;
}

// Told of the high-level source line a line-number directive names.
void (*ln_listener)(unsigned line) = nullptr;

}  // namespace

std::span<const pseudo_entry> coff_debug_pseudo_list() { return debug_list; }

void coff_debug_begin() {
  def_in_progress = nullptr;
  function_line_offset = -1;
  function_line_segment = 0;
  function_first_line = 0;
  tag_table = hash_create();
  tag_placeholders.clear();
}

bool coff_def_in_progress() { return def_in_progress != nullptr; }

std::int32_t coff_function_first_line() { return function_first_line; }

void coff_def(int) {
  if (def_in_progress) {
    report_warning(".def pseudo-op used inside of .def/.endef: ignored.");
    skip_rest_silently();
    return;
  }
  skip_blanks_and_tabs();
  std::string_view name = read_name_here();
  symbol* sym = std::construct_at(static_cast<symbol*>(notes_pool.allocate(sizeof(symbol))));
  sym->coff.name = pool_copy(name);
  sym->coff.string_offset = -1;
  sym->coff.out_index = -1;
  sym->frag = &zero_frag;
  sym->value.op = expr_kind::constant;
  sym->value.number = 0;
  if (name.size() > 8) sym->coff.obj_flags |= long_name;
  def_in_progress = sym;
  expect_end_of_statement();
}

void coff_dim(int) {
  if (refused_outside(".dim pseudo-op used outside of .def/.endef: ignored.")) return;
  set_aux_count(def_in_progress);
  for (unsigned i = 0; i < 4; ++i) {
    skip_blanks_and_tabs();
    std::int32_t dimension = expect_absolute();
    coff_aux_put16(def_in_progress, aux_dimension + 2 * i, static_cast<std::uint16_t>(dimension));
    if (*input_pos == ',') {
      ++input_pos;
      continue;
    }
    // Anything else ends the dimensions with a warning; what is left then
    // fails the end-of-statement check like after any directive.
    if (!is_end_of_statement(*input_pos)) report_warning("badly formed .dim directive ignored");
    break;
  }
  expect_end_of_statement();
}

void coff_line(int) {
  if (!def_in_progress) {
    coff_ln(0);
    return;
  }
  std::int32_t line = expect_absolute();
  if (is_named(def_in_progress, ".bf")) {
    function_first_line = line;
    if (settings.listing_flags) listing_mark_source_line(static_cast<unsigned>(line));
  }
  set_aux_count(def_in_progress);
  coff_aux_put16(def_in_progress, aux_line_number, static_cast<std::uint16_t>(line));
  expect_end_of_statement();
}

void coff_size(int) {
  if (refused_outside(".size pseudo-op used outside of .def/.endef ignored.")) return;
  set_aux_count(def_in_progress);
  coff_aux_put16(def_in_progress, aux_size, static_cast<std::uint16_t>(expect_absolute()));
  expect_end_of_statement();
}

void coff_scl(int) {
  if (refused_outside(".scl pseudo-op used outside of .def/.endef ignored.")) return;
  def_in_progress->coff.sclass = static_cast<std::uint8_t>(expect_absolute());
  expect_end_of_statement();
}

void coff_tag(int) {
  if (refused_outside(".tag pseudo-op used outside of .def/.endef ignored.")) return;
  set_aux_count(def_in_progress);
  std::string_view name = read_name_here();
  symbol* tag = name.empty() ? nullptr : struct_tag_lookup_or_make(name);
  if (tag)
    coff_set_tag_symbol(def_in_progress, tag);
  else
    report_warning("tag not found for .tag %.*s", static_cast<int>(name.size()), name.data());
  expect_end_of_statement();
}

void coff_type(int) {
  if (refused_outside(".type pseudo-op used outside of .def/.endef ignored.")) return;
  auto type = static_cast<std::uint16_t>(expect_absolute());
  def_in_progress->coff.type = type;
  if (is_function_type(type) && def_in_progress->coff.sclass != class_typedef)
    def_in_progress->coff.obj_flags |= is_function;
  expect_end_of_statement();
}

void coff_val(int) {
  if (refused_outside(".val pseudo-op used outside of .def/.endef ignored.")) return;
  symbol* sym = def_in_progress;
  if (is_name_beginner(*input_pos)) {
    std::string_view name = read_name_here();
    if (name == ".") {
      sym->frag = current_frag;
      symbol_set_value(sym, frag_offset_now());
    } else if (name != sym->coff.name) {
      expression value;
      value.op = expr_kind::symbol;
      value.add_symbol = symbol_lookup_or_create(name);
      value.number = 0;
      sym->value = value;
      sym->coff.obj_flags |= value_from_symbol;
    }
    skip_rest_silently();
    return;
  }
  symbol_set_value(sym, expect_absolute());
  expect_end_of_statement();
}

void coff_endef(int) {
  if (!def_in_progress) {
    report_warning(".endef pseudo-op used outside of .def/.endef: ignored.");
    skip_rest_silently();
    return;
  }
  symbol* sym = def_in_progress;
  coff_entry& c = sym->coff;
  switch (class_effects[c.sclass]) {
    case class_effect::none: break;
    case class_effect::debug_absolute:
      c.obj_flags |= is_debug;
      c.scnum = -1;
      break;
    case class_effect::tag:
      c.obj_flags |= is_tag | is_debug;
      c.scnum = -2;
      break;
    case class_effect::debug:
      c.obj_flags |= is_debug;
      c.scnum = -2;
      break;
    case class_effect::unexpected: report_warning("unexpected storage class %d", c.sclass); break;
    case class_effect::end_of_function: c.obj_flags |= not_written; [[fallthrough]];
    case class_effect::block: c.obj_flags |= scope_entry; [[fallthrough]];
    case class_effect::function:
      c.scnum = 1;
      if (is_named(sym, ".bf")) {
        if (function_line_offset < 0)
          std::fputs("`.bf' symbol without preceding function\n", stderr);
        // Without a function, or a second .bf for one, there is no line-0
        // entry to point at: the function keeps the pointer it has.
        if (symbol* function = current_line_function()) {
          if (function_line_offset >= 0)
            coff_set_function_line_pointer(function, function_line_offset, function_line_segment);
          function->coff.obj_flags |= scope_entry;
        }
        function_line_offset = -1;
      }
      sym->frag = current_frag;
      symbol_set_value(sym, frag_offset_now());
      break;
  }

  // Merge into the real symbol of the name, or join the chain as it is.
  const bool tag = c.obj_flags & is_tag;
  const bool append = c.sclass == coff_class_end_of_function || c.sclass == coff_class_label ||
                      (c.scnum == -2 && !tag) || c.scnum == -1 ||
                      sym->value.op != expr_kind::constant;
  bool found = false;
  if (append) {
    if (tag) sym = take_over_placeholder(sym);
    append_to_chain(sym);
  } else {
    symbol* real = symbol_lookup(c.name);
    if (!real || ((real->coff.obj_flags & is_tag) != 0) != tag) {
      if (tag) sym = take_over_placeholder(sym);
      append_to_chain(sym);
    } else {
      found = true;
      merge_into(sym, real);
      sym = real;
      if ((sym->coff.obj_flags & (is_function | is_tag)) && sym != symbol_last) {
        chain_remove(sym, symbol_root, symbol_last);
        append_to_chain(sym);
      }
    }
  }

  if ((sym->coff.obj_flags & is_tag) && !symbol_lookup(sym->coff.name))
    struct_tag_add(sym->coff.name, sym);

  if (sym->coff.obj_flags & is_function) {
    function_line_offset = add_line_entry(sym, 0, 0, &zero_frag);
    function_line_segment = current_segment;
    sym->coff.obj_flags |= scope_entry;
    if (!found) symbol_enter(sym);
  }
  def_in_progress = nullptr;
  expect_end_of_statement();
}

void struct_tag_add(const char* name, symbol* tag) {
  if (const char* failure = hash_put(&tags(), name, tag))
    report_fatal("Inserting \"%s\" into structure table failed: %s", name, failure);
}

symbol* struct_tag_lookup(std::string_view name) {
  return static_cast<symbol*>(hash_lookup(&tags(), name));
}

symbol* struct_tag_lookup_or_make(std::string_view name) {
  if (symbol* tag = struct_tag_lookup(name)) return tag;
  symbol* tag = symbol_make_detached(name, seg_unknown, 0, &zero_frag);
  // A tag never defined is never numbered: references to it keep index 0,
  // the auxiliary entry's "no tag".
  tag->coff.out_index = 0;
  tag_placeholders.insert(tag);
  struct_tag_add(pool_copy(name), tag);
  return tag;
}

void coff_set_ln_listener(void (*listener)(unsigned line)) { ln_listener = listener; }

void coff_ln(int appline) {
  if (!appline && coff_def_in_progress()) {
    report_warning(".ln pseudo-op inside .def/.endef: ignored.");
    skip_rest_silently();
    return;
  }
  std::int32_t line = expect_absolute();
  // Line number 0 marks a function's entry and names the function's symbol
  // (.endef makes those); a line-number directive has no function, so a
  // number whose 16-bit entry would read 0 makes no entry.
  if (static_cast<std::uint16_t>(line) != 0)
    add_line_entry(nullptr, frag_offset_now(), static_cast<unsigned>(line), current_frag);
  if (settings.listing_flags && ln_listener) {
    auto listed = static_cast<std::uint32_t>(line);
    if (!appline) listed += static_cast<std::uint32_t>(coff_function_first_line()) - 1u;
    ln_listener(listed);
  }
  expect_end_of_statement();
}
