/*
 * Makes symbol records, keeps them on a doubly linked list and in a hash index, and reduces their
 * value expressions to 32-bit constants. A record is built with its name, chained, then entered
 * under that name; list and index are separate, so membership of one does not imply the other.
 * Labels take the current frag offset, and dollar and numeric labels first get a generated name,
 * then follow the same path. Values stay offsets or expressions until resolution, which recurses
 * through operand symbols and adds frag addresses. List ends, index, case setting and label
 * counters are global state.
 */
#include "assembler/core/symbols.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/messages.h"
#include "assembler/core/pool.h"
#include "assembler/core/settings.h"

// Both ends of the symbol list are null while it is empty; chain_append relies on that to start a
// new list.
symbol* symbol_root = nullptr;
symbol* symbol_last = nullptr;
// Borrowed from symbol_table, which owns the table; null until symbol_begin has run.
hash_table* symbol_index = nullptr;
symbol absolute_symbol;
// Names are folded when a symbol is made and again when it is looked up, so changing this once
// symbols exist can leave lower-case keys that no look-up reaches.
bool case_sensitive = true;
int debug_print_depth = 0;

namespace {

std::unique_ptr<hash_table> symbol_table;

// Folds ASCII letters only, independent of the locale, with the same rule as make_symbol; the two
// must agree or look-ups miss.
std::string upper_cased(std::string_view name) {
  std::string copy(name);
  for (char& c : copy)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return copy;
}

const char* name_or_unnamed(const symbol* sym) {
  return sym->coff.name && *sym->coff.name ? sym->coff.name : "(unnamed)";
}

// Local by name: ".L" and ".." names unless -L, and the generated names of
// dollar labels (byte 1) and numeric labels (byte 2).
bool local_name(const char* name) {
  if (!name) return false;
  if (std::strchr(name, '\1') || std::strchr(name, '\2')) return true;
  return !settings.keep_locals && name[0] == '.' && (name[1] == 'L' || name[1] == '.');
}


}  // namespace

// Starts with an empty index and an empty list. Symbols chained earlier drop off the list, so this
// belongs before the first symbol is made.
void symbol_begin() {
  symbol_table = hash_create();
  symbol_index = symbol_table.get();
  symbol_root = symbol_last = nullptr;
  absolute_symbol = symbol{};
  absolute_symbol.coff.scnum = -1;
  absolute_symbol.value.op = expr_kind::constant;
  absolute_symbol.frag = &zero_frag;
}

// Rebuilds the object-file entry from scratch. The name and section number must already be set,
// because both decide whether the symbol is local and so stays unwritten.
void coff_symbol_created(symbol* sym) {
  coff_entry& c = sym->coff;
  c.type = 0;
  c.sclass = 0;
  c.numaux = 0;
  std::memset(c.aux, 0, sizeof c.aux);
  c.obj_flags = 0;
  // Eight bytes is the room for a name inside a COFF symbol entry: "longname" (8) fits,
  // "longnames" (9) gets the flag.
  if (c.name && std::strlen(c.name) > 8) c.obj_flags |= long_name;
  if (symbol_is_local(sym))
    c.obj_flags |= not_written;
}

namespace {

// The name and the record in one allocation, the record right after the
// name (so a look-up that compares the name has mostly brought in the
// record's first bytes too). The object-file entry is set as
// coff_symbol_created sets it, from one pass over the name (which folds it
// too) instead of a count and two searches: the fresh record's entry is
// already clear.
symbol* make_symbol(std::string_view name, bool fold_case, segment seg, std::int32_t value, frag* f) {
  constexpr std::size_t align = alignof(symbol);
  // Rounds the name and its NUL up to the record's alignment. With an alignment of 8, a 5-byte
  // name needs 6 bytes and takes 8, and an 8-byte name needs 9 and takes 16. The pool's block must
  // itself be aligned for a symbol.
  const std::size_t name_bytes = (name.size() + 1 + align - 1) & ~(align - 1);
  auto* copy = static_cast<char*>(notes_pool.allocate(name_bytes + sizeof(symbol)));
  symbol* sym = std::construct_at(reinterpret_cast<symbol*>(copy + name_bytes));
  std::memcpy(copy, name.data(), name.size());
  copy[name.size()] = '\0';
  // As a C string, the name ends at its first NUL.
  char* p = copy;
  bool marker = false;  // byte 1 or 2: a generated local-label name
  for (; *p; ++p) {
    if (fold_case && *p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    if (*p == '\1' || *p == '\2') marker = true;
  }
  sym->coff.name = copy;
  sym->coff.scnum = segment_section_number(seg);
  sym->value.op = expr_kind::constant;
  sym->value.number = value;
  sym->frag = f;
  // Here p stands on the first NUL, so the difference is the C-string length, as strlen would
  // count it.
  if (p - copy > 8) sym->coff.obj_flags |= long_name;
  static const std::int16_t register_section = segment_section_number(seg_register);
  // The same test as symbol_is_local, written inline to reuse the marker found above; a change to
  // one must be made in the other.
  if (sym->coff.scnum == register_section || marker ||
      (!settings.keep_locals && copy[0] == '.' && (copy[1] == 'L' || copy[1] == '.')))
    sym->coff.obj_flags |= not_written;
  return sym;
}

}  // namespace

// The symbol is neither on the list nor in the index; callers add it to whichever they need.
symbol* symbol_make_detached(std::string_view name, segment seg, std::int32_t value, frag* f) {
  return make_symbol(name, !case_sensitive, seg, value, f);
}

symbol* symbol_make_chained(std::string_view name, segment seg, std::int32_t value, frag* f) {
  symbol* sym = symbol_make_detached(name, seg, value, f);
  chain_append(sym, symbol_last, symbol_root, symbol_last);
  return sym;
}

// Skips case folding. If such a symbol is entered while names are not case-sensitive, a name with
// lower-case letters stays out of reach of symbol_lookup, which searches in upper case.
symbol* symbol_make_chained_as_named(std::string_view name, segment seg, std::int32_t value, frag* f) {
  symbol* sym = make_symbol(name, false, seg, value, f);
  chain_append(sym, symbol_last, symbol_root, symbol_last);
  return sym;
}

// The index key is the symbol's own name storage, so the name must not be changed after this. An
// older symbol of the same name loses its entry but stays on the list.
void symbol_enter(symbol* sym) {
  if (!symbol_index) symbol_begin();
  void* replaced = nullptr;
  if (const char* failure = symbol_index->put(sym->coff.name, sym, &replaced))
    report_fatal("Inserting \"%s\" into symbol table failed: %s", sym->coff.name, failure);
  // The symbol it replaced, if any, is no longer the entry for the name.
  if (replaced) static_cast<symbol*>(replaced)->indexed = false;
  sym->indexed = true;
}

// Returns null both for an unknown name and before the index exists.
symbol* symbol_lookup(std::string_view name) {
  if (!symbol_index) return nullptr;
  if (!case_sensitive) {
    std::string folded = upper_cased(name);
    return static_cast<symbol*>(hash_lookup(symbol_index, folded));
  }
  return static_cast<symbol*>(hash_lookup(symbol_index, name));
}

// Drops at most one leading underscore: "_main" is searched as "main", "__x" as "_x".
symbol* symbol_lookup_base(std::string_view name, bool skip_underscore) {
  if (skip_underscore && !name.empty() && name[0] == '_') name.remove_prefix(1);
  return symbol_lookup(name);
}

// The new symbol is chained but not entered in the index; symbol_lookup_or_create does that.
symbol* symbol_create_undefined(std::string_view name) {
  // The m68k target predefines no symbols, so there is nothing to ask it.
  return symbol_make_chained(name, seg_unknown, 0, &zero_frag);
}

namespace {

hash_table::reservation find_or_reserve_folded(std::string_view name) {
  // This copy ends with the function, so the lasting key must be the new symbol's own name, which
  // enter_reserved supplies.
  const std::string folded = upper_cased(name);
  return symbol_index->find_or_reserve(folded);
}

// The one-search look-up of `name` in the symbol index, by its key there
// (upper case when names are not case-sensitive: only then is a copy made,
// out of the callers' way).
inline hash_table::reservation find_or_reserve(std::string_view name) {
  if (case_sensitive) return symbol_index->find_or_reserve(name);
  return find_or_reserve_folded(name);
}

// Enters a new symbol, made after `r` found its name absent, where `r`
// reserved. The symbol's name becomes the key, and symbol_enter counts it
// up to its NUL: a name with a NUL in it is entered that way (abandoning the
// reservation, which changed nothing but the growth that insertion makes
// first anyway).
void enter_reserved(const hash_table::reservation& r, symbol* sym, std::string_view name) {
  if (name.find('\0') != std::string_view::npos) {
    symbol_enter(sym);
    return;
  }
  if (const char* failure = symbol_index->enter_reserved(r, sym->coff.name, sym))
    report_fatal("Inserting \"%s\" into symbol table failed: %s", sym->coff.name, failure);
  sym->indexed = true;
}

}  // namespace

// A name seen for the first time becomes an undefined symbol, which a later label can define in
// the same record, so earlier references to it stay good.
symbol* symbol_lookup_or_create(std::string_view name) {
  if (!symbol_index) {
    if (symbol* sym = symbol_lookup(name)) return sym;
    symbol* sym = symbol_create_undefined(name);
    symbol_enter(sym);
    return sym;
  }
  // One search of the index finds the symbol or the place for a new one.
  const hash_table::reservation r = find_or_reserve(name);
  if (r.found) return static_cast<symbol*>(r.value);
  // Nothing may enter another symbol between the search and enter_reserved, since the reservation
  // stands for a place in the index as it was then.
  symbol* sym = symbol_create_undefined(name);
  enter_reserved(r, sym, name);
  return sym;
}

// Does not look for an existing symbol: a second call with the same name makes a second record,
// which takes over the index entry.
symbol* symbol_define_absolute(std::string_view name, std::int32_t value) {
  symbol* sym = symbol_make_chained(name, seg_absolute, value, &zero_frag);
  symbol_enter(sym);
  return sym;
}

symbol* define_label_here(std::string_view name) {
  // A label not starting with "L" ends the scope of the dollar labels. Generated local names start
  // with "L", so defining one does not clear its neighbours.
  if (name.empty() || name[0] != 'L') local_dollar_clear();
  const std::int32_t here = frag_offset_now();
  // One search of the index finds the symbol or the place for a new one.
  // (Made in place, not assigned: the reservation is not copied.)
  const bool reserved = symbol_index != nullptr;
  const hash_table::reservation r = reserved ? find_or_reserve(name) : hash_table::reservation{};
  symbol* sym = reserved ? static_cast<symbol*>(r.value) : symbol_lookup(name);
  if (sym) {
    if (symbol_is_defined(sym)) {
      // The same label again at the same place is harmless.
      if (!(sym->frag == current_frag && sym->value.number == here &&
            symbol_segment(sym) == current_segment))
        report_fatal("Symbol %s already defined.", sym->coff.name);
    } else if (sym->value.number == 0) {
      // A symbol so far only referenced becomes the label. Frag, offset and section must all be
      // set, since the address is later computed as frag address plus offset.
      sym->frag = current_frag;
      symbol_set_value(sym, here);
      sym->coff.scnum = segment_section_number(current_segment);
    } else {
      // Reached with a nonzero value and a section number below -1, since symbol_is_defined
      // accepts the other nonzero cases.
      report_fatal("Symbol \"%s\" is already defined as \"%s\"/%ld.", sym->coff.name,
                   segment_name(symbol_segment(sym)), static_cast<long>(sym->value.number));
    }
  } else {
    sym = symbol_make_chained(name, current_segment, here, current_frag);
    if (reserved)
      enter_reserved(r, sym, name);
    else
      symbol_enter(sym);
  }
  if (symbol* common = mri_common_pending) {
    // A label after an MRI "common" stands for the common block.
    sym->value = expression{};
    sym->value.op = expr_kind::symbol;
    // The label becomes the common symbol plus the number that symbol holds at this moment; later
    // changes to that number do not move the label.
    sym->value.add_symbol = common;
    sym->value.number = common->value.number;
    sym->frag = &zero_frag;
    sym->coff.scnum = 0;
    sym->mri_common = true;
  }
  return sym;
}

// A null `after` starts a list holding just `sym` and overwrites both ends, so pass null only for
// an empty list. `after` is a copy of the pointer, so passing symbol_last both as `after` and as
// `last` works.
void chain_append(symbol* sym, symbol* after, symbol*& root, symbol*& last) {
  if (!after) {
    sym->next = sym->prev = nullptr;
    root = last = sym;
    return;
  }
  sym->next = after->next;
  if (after->next)
    after->next->prev = sym;
  else
    last = sym;
  after->next = sym;
  sym->prev = after;
}

// `before` must not be null. The last element cannot change, since `before` still follows the new
// one.
void chain_insert_before(symbol* sym, symbol* before, symbol*& root) {
  sym->prev = before->prev;
  if (before->prev)
    before->prev->next = sym;
  else
    root = sym;
  sym->next = before;
  before->prev = sym;
}

// The ends move first, while the symbol's links are still intact. The index is untouched, so a
// removed symbol can still be found by name.
void chain_remove(symbol* sym, symbol*& root, symbol*& last) {
  if (sym == root) root = sym->next;
  if (sym == last) last = sym->prev;
  if (sym->prev) sym->prev->next = sym->next;
  if (sym->next) sym->next->prev = sym->prev;
  sym->next = sym->prev = nullptr;
}

// Returns a constant as it stands, without resolving. A label at offset 6 in a frag at address
// 0x100 therefore gives 6 before resolution and 0x106 after it.
std::int32_t symbol_value(symbol* sym) {
  if (!sym->resolved && !sym->resolving && sym->value.op != expr_kind::constant)
    resolve_symbol_value(sym);
  if (sym->value.op != expr_kind::constant)
    report_error("Attempt to get value of unresolved symbol %s", name_or_unnamed(sym));
  return sym->value.number;
}

// Leaves frag, section and the resolved flag alone; callers set those where needed.
void symbol_set_value(symbol* sym, std::int32_t value) {
  sym->value.op = expr_kind::constant;
  sym->value.number = value;
  sym->value.is_unsigned = false;
}

void symbol_set_segment(symbol* sym, segment seg) { sym->coff.scnum = segment_section_number(seg); }

// Positive numbers are real sections and -1 is absolute. Section 0 with a nonzero value is COFF's
// form of a common symbol, the value being its size, and counts as defined. A debug symbol (-2) is
// neither defined nor undefined.
bool symbol_is_defined(const symbol* sym) {
  return sym->coff.scnum > 0 || sym->coff.scnum == -1 ||
         (sym->coff.scnum == 0 && sym->value.number != 0);
}

bool symbol_is_undefined(const symbol* sym) {
  return sym->coff.scnum == 0 && sym->value.number == 0;
}

bool symbol_is_local(const symbol* sym) {
  return sym->coff.scnum == segment_section_number(seg_register) || local_name(sym->coff.name);
}

// Does nothing unless the symbol is flagged as taking its value from another symbol.
void copy_segment_from(symbol* sym, const symbol* other) {
  if (sym->coff.obj_flags & value_from_symbol)
    sym->coff.scnum = segment_section_number(symbol_segment(other));
}

namespace {

// Adds in unsigned arithmetic, because signed overflow is undefined: 0x7fffffff + 1 wraps to
// -2147483648.
std::int32_t wrap_add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

bool segment_is_expr_or_unknown(const symbol* sym) {
  segment s = symbol_segment(sym);
  return s == seg_expr || s == seg_unknown;
}

}  // namespace

// On return the symbol is resolved and its value is a constant, even after an error, so a failure
// is reported once and later calls return at once.
void resolve_symbol_value(symbol* sym) {
  if (sym->resolved) return;
  // Meeting a symbol still being worked out means it depends on itself. Giving it the value 0 and
  // marking it resolved ends the recursion; the outer call then finishes and stores its own
  // result.
  if (sym->resolving) {
    report_error("Symbol definition loop encountered at %s", name_or_unnamed(sym));
    symbol_set_value(sym, 0);
    sym->resolved = true;
    return;
  }
  // This flag is not cleared afterwards, which is harmless because `resolved` is tested first.
  sym->resolving = true;

  bool resolved = false;
  std::int32_t final_value = 0;
  // Goes round again only when an addition has been reduced to one symbol plus an addend.
  for (;;) {
    // A copy: an operand that loops back to this symbol sets its value to 0
    // while the operation is still being worked out.
    const expression v = sym->value;
    const std::int32_t n = v.number;
    const auto f = static_cast<std::int32_t>(sym->frag ? sym->frag->address : 0);
    switch (v.op) {
      case expr_kind::absent:
      case expr_kind::constant:
        final_value = wrap_add(v.op == expr_kind::absent ? 0 : n, f);
        // A plain number held in the expression section has become a known value, so it moves to
        // the absolute section.
        if (symbol_segment(sym) == seg_expr) symbol_set_segment(sym, seg_absolute);
        symbol_set_value(sym, final_value);
        sym->resolved = true;
        return;

      case expr_kind::symbol: {
        symbol* s = v.add_symbol;
        // A missing operand leaves `resolved` false, which ends in the error after the loop with
        // the value 0.
        if (!s) break;
        resolve_symbol_value(s);
        if (sym->mri_common) {
          // For a label in an MRI common only the offset counts; the common symbol's own value is
          // not added.
          final_value = n;
        } else {
          if (n == 0) copy_segment_from(sym, s);
          // s is sym itself only when an addition looped back to sym and was
          // reduced to it; the loop made that operand 0.
          const std::int32_t sv = s == sym ? 0 : s->value.number;
          // With the operand at 0x20, an addend of 4 and a frag address of 0, the value is 0x24.
          final_value = wrap_add(wrap_add(sv, n), f);
          if (segment_is_expr_or_unknown(sym))
            sym->coff.scnum = segment_section_number(symbol_segment(s));
        }
        resolved = s->resolved;
        break;
      }

      case expr_kind::uminus:
      case expr_kind::bit_not: {
        symbol* s = v.add_symbol;
        if (!s) break;
        resolve_symbol_value(s);
        const auto sv = static_cast<std::uint32_t>(s->value.number);
        // Unsigned negation keeps the most negative value defined: -2147483648 negates to itself.
        const auto left = static_cast<std::int32_t>(v.op == expr_kind::uminus ? 0u - sv : ~sv);
        final_value = wrap_add(wrap_add(left, n), f);
        if (segment_is_expr_or_unknown(sym)) symbol_set_segment(sym, seg_absolute);
        resolved = s->resolved;
        break;
      }

      case expr_kind::illegal:
      case expr_kind::register_:
      case expr_kind::big:
      case expr_kind::logical_not:
      case expr_kind::symbol_rva:
        // Not resolvable.
        break;

      default: {
        symbol* l = v.add_symbol;
        symbol* r = v.op_symbol;
        if (!l || !r) break;
        resolve_symbol_value(l);
        resolve_symbol_value(r);
        // Folding keeps the sum in the other operand's section instead of treating it as an
        // operation between sections. A label plus an absolute symbol worth 5, with addend 2,
        // becomes the label plus 7.
        if (v.op == expr_kind::add) {
          // An absolute operand folds into the addend; the other remains.
          symbol* absolute_one = nullptr;
          symbol* other = nullptr;
          if (symbol_segment(l) == seg_absolute && l->resolved) {
            absolute_one = l;
            other = r;
          } else if (symbol_segment(r) == seg_absolute && r->resolved) {
            absolute_one = r;
            other = l;
          }
          if (absolute_one) {
            const std::int32_t addend = wrap_add(n, absolute_one->value.number);
            // Restores the saved expression first, because a loop through an operand may have
            // replaced the symbol's value with 0.
            sym->value = v;
            sym->value.number = addend;
            sym->value.op = expr_kind::symbol;
            sym->value.add_symbol = other;
            sym->value.op_symbol = nullptr;
            continue;
          }
        }
        const segment ls = symbol_segment(l);
        const segment rs = symbol_segment(r);
        // An unknown section on either side is let through here.
        if (ls != rs && ls != seg_unknown && rs != seg_unknown)
          report_error("%s is operation on symbols in different sections", name_or_unnamed(sym));
        // Subtraction is exempt, because the distance between two places in one section is a plain
        // number: 0x18 - 0x10 gives 8.
        if (ls != seg_absolute && v.op != expr_kind::subtract)
          report_error("%s is illegal operation on non-absolute symbols", name_or_unnamed(sym));
        bool known = false;
        const std::int32_t result = fold_constants(v.op, l->value.number, r->value.number, &known);
        // Stops the assembler on an operator that fold_constants cannot evaluate, rather than
        // storing a meaningless value.
        if (!known) internal_abort("symbols", 794, "resolve_symbol_value");
        final_value = wrap_add(wrap_add(result, n), f);
        if (segment_is_expr_or_unknown(sym)) symbol_set_segment(sym, seg_absolute);
        resolved = l->resolved && r->resolved;
        break;
      }
    }
    break;
  }
  symbol_set_value(sym, final_value);
  if (!resolved) report_error("can't resolve value for symbol \"%s\"", name_or_unnamed(sym));
  sym->resolved = true;
}

// Dollar labels. A clear happens at every ordinary label, so "defined" is
// kept as the generation of the last definition and a clear starts a new
// generation.
namespace {

struct dollar_label {
  long instance = 0;
  // Generation 0 means not defined, since dollar_generation starts at 1 and only counts up.
  unsigned long defined_generation = 0;
};
std::unordered_map<long, dollar_label> dollar_labels;
unsigned long dollar_generation = 1;

// The digits 0 to 9 are counted in an array; other numbers go to the map.
long fb_low_counts[10] = {};
std::unordered_map<long, long> fb_high_counts;

// Shared by dollar and numeric names and overwritten by the next one, so a name must be used or
// copied first; make_symbol copies it.
char local_name_buffer[64];

// Builds "L", the number, the marker byte and the instance, leaving out a number or instance of
// zero. Label 3, instance 2 gives "L3", the marker, then "2". The marker keeps the two numbers
// apart, so label 1 instance 23 differs from label 12 instance 3.
const char* local_label_name(long n, char marker, long instance) {
  char* p = local_name_buffer;
  *p++ = 'L';
  if (n != 0) p += std::snprintf(p, 24, "%ld", n);
  *p++ = marker;
  if (instance != 0) p += std::snprintf(p, 24, "%ld", instance);
  *p = '\0';
  return local_name_buffer;
}

}  // namespace

bool local_dollar_is_defined(long n) {
  auto it = dollar_labels.find(n);
  return it != dollar_labels.end() && it->second.defined_generation == dollar_generation;
}

// Counts definitions over the whole run. A clear does not reset it, so a label reused in a later
// scope gets a fresh name.
long local_dollar_instance(long n) {
  auto it = dollar_labels.find(n);
  return it == dollar_labels.end() ? 0 : it->second.instance;
}

// Makes all dollar labels undefined at once without visiting the map.
void local_dollar_clear() { ++dollar_generation; }

void local_dollar_define(long n) {
  dollar_label& d = dollar_labels[n];
  ++d.instance;
  d.defined_generation = dollar_generation;
}

// An augend of 0 names the latest definition, 1 the one that the next local_dollar_define will
// make.
const char* local_dollar_name(long n, long augend) {
  return local_label_name(n, '\1', local_dollar_instance(n) + augend);
}

long local_fb_instance(long n) {
  if (n >= 0 && n < 10) return fb_low_counts[n];
  auto it = fb_high_counts.find(n);
  return it == fb_high_counts.end() ? 0 : it->second;
}

// Unlike dollar labels, a numeric label may be defined again at any time; each definition just
// moves to the next instance.
void local_fb_next(long n) {
  if (n >= 0 && n < 10)
    ++fb_low_counts[n];
  else
    ++fb_high_counts[n];
}

// With two definitions of label 1 so far, augend 0 names instance 2 and augend 1 names instance 3,
// the next to come.
const char* local_fb_name(long n, long augend) {
  return local_label_name(n, '\2', local_fb_instance(n) + augend);
}

// A repeat is fatal only within one scope, before an ordinary label has cleared it.
symbol* define_dollar_label(long n) {
  if (local_dollar_is_defined(n)) report_fatal("label \"%ld$\" redefined", n);
  // The instance must be counted before the name is built, or the label would get the name of the
  // previous definition.
  local_dollar_define(n);
  return define_label_here(local_dollar_name(n, 0));
}

symbol* define_fb_label(long n) {
  local_fb_next(n);
  return define_label_here(local_fb_name(n, 0));
}

// Debugging dumps.
namespace {

// Only tells records apart in a dump; where long is narrower than a pointer, the upper bits are
// lost.
unsigned long identity(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

void print_operand(std::FILE* stream, const symbol* sym) {
  if (sym)
    debug_print_symbol(stream, sym);
  else
    std::fputs("(null)", stream);
}

}  // namespace

// Prints a resolved symbol as a number and an unresolved one as its expression, nested through
// debug_print_expression.
void debug_print_symbol(std::FILE* stream, const symbol* sym) {
  std::fprintf(stream, "sym %lx %s", identity(sym), name_or_unnamed(sym));
  if (sym->frag && sym->frag != &zero_frag) std::fprintf(stream, " frag %lx", identity(sym->frag));
  if (sym->written) std::fputs(" written", stream);
  if (sym->resolved)
    std::fputs(" resolved", stream);
  else if (sym->resolving)
    std::fputs(" resolving", stream);
  if (sym->used_in_reloc) std::fputs(" used-in-reloc", stream);
  if (sym->used) std::fputs(" used", stream);
  if (symbol_is_local(sym)) std::fputs(" local", stream);
  if (symbol_is_undefined(sym)) std::fputs(" extern", stream);
  if (sym->coff.scnum == -2) std::fputs(" debug", stream);
  if (symbol_is_defined(sym)) std::fputs(" defined", stream);
  const segment seg = symbol_segment(sym);
  std::fprintf(stream, " %s", segment_name(seg));
  if (sym->resolved && seg != seg_unknown && seg != seg_expr) {
    std::fprintf(stream, " %lx", static_cast<unsigned long>(static_cast<std::uint32_t>(sym->value.number)));
  } else if (!sym->resolved && debug_print_depth <= 7 && seg != seg_unknown) {
    // The depth limits nesting to eight levels, which also ends the dump of expressions that refer
    // back to themselves. It must be restored afterwards, since it sets the indentation too.
    ++debug_print_depth;
    std::fprintf(stream, "\n%*s<", debug_print_depth * 4, "");
    debug_print_expression(stream, &sym->value);
    std::fputc('>', stream);
    --debug_print_depth;
  }
}

void debug_print_expression(std::FILE* stream, const expression* e) {
  // One level deeper than the enclosing symbol, so operands line up beneath their expression.
  const int width = (debug_print_depth + 1) * 4;
  std::fprintf(stream, "expr %lx ", identity(e));
  bool symbol_operand = false;
  switch (e->op) {
    case expr_kind::symbol:
      std::fprintf(stream, "symbol\n%*s<", width, "");
      print_operand(stream, e->add_symbol);
      std::fputc('>', stream);
      symbol_operand = true;
      break;
    case expr_kind::constant:
      std::fprintf(stream, "constant %lx", static_cast<unsigned long>(static_cast<std::uint32_t>(e->number)));
      break;
    case expr_kind::register_: std::fprintf(stream, "register #%d", e->number); break;
    case expr_kind::uminus:
      std::fputs("uminus -<", stream);
      print_operand(stream, e->add_symbol);
      std::fputc('>', stream);
      symbol_operand = true;
      break;
    case expr_kind::add:
    case expr_kind::subtract:
      std::fprintf(stream, "%s\n%*s<", e->op == expr_kind::add ? "add" : "subtract", width, "");
      print_operand(stream, e->add_symbol);
      std::fprintf(stream, ">\n%*s<", width, "");
      print_operand(stream, e->op_symbol);
      std::fputc('>', stream);
      symbol_operand = true;
      break;
    case expr_kind::symbol_rva:
    case expr_kind::logical_not:
    case expr_kind::bit_or_not:
      std::fprintf(stream, "{unknown opcode %d}", static_cast<int>(e->op));
      break;
    default: std::fputs(expr_kind_name(e->op), stream); break;
  }
  // Shows the addend in hexadecimal after the operands, and leaves it out when it is zero.
  if (symbol_operand && e->number != 0)
    std::fprintf(stream, "\n%*s%lx", width, "", static_cast<unsigned long>(static_cast<std::uint32_t>(e->number)));
}
