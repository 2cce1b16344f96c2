#include "assembler/object/coff_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/object/coff_sections.h"
#include "objlib/coff_records.h"
#include "objlib/dax.h"

namespace {

constexpr const char* source_name = "obj-format";

// The target's operations, installed when the target starts.
writer_target target_ops;
frag_converter converter = nullptr;
dax_handle* output_handle = nullptr;

// A long name and the string-table offset handed out for it.
struct string_piece {
  std::uint32_t offset;
  std::string_view text;
};

// What the conversion of a segment's frags found for writing its contents:
// whether their bytes follow one another in a section of `size` bytes.
struct contents_order {
  std::uint32_t size = 0;
  bool in_order = false;
  bool measured = false;
};

// State of the one run of the writer.
struct writer_state {
  contents_order contents[seg_e9 + 1];
  std::uint32_t string_table_size = 4;  // the length word itself
  std::vector<symbol*> block_stack;
  symbol* last_function = nullptr;
  symbol* last_tag = nullptr;
  std::int32_t last_file_index = 0;
  std::vector<symbol*> defined_globals;
  std::vector<symbol*> undefined_externals;
  std::vector<string_piece> strings;
  // Records merged into the real symbol of their name, and that symbol.
  std::unordered_map<symbol*, symbol*> merged_into;
  std::uint32_t symbol_count = 0;
  unsigned section_count = 0;
  bool wrote_line_numbers = false;
  std::uint32_t file_position = 0;
};

writer_state* state = nullptr;

using u32 = std::uint32_t;
constexpr u32 u(std::int32_t v) { return static_cast<u32>(v); }
constexpr std::int32_t s(u32 v) { return static_cast<std::int32_t>(v); }

const dax_coff_records& records() { return *output_handle->target->coff_records; }

// A write that fails (a full disc, an output that takes no data) ends the
// run: a damaged object must not pass for a good one.
void write_out(const void* data, std::size_t n) {
  if (n && dax_put_bytes(data, 1, n, output_handle) != n)
    report_fatal_system_error("FATAL: Can't write %s", settings.output_file_name.c_str());
}

// The object's bytes are gathered in one small buffer that is handed to the
// output whenever it fills, so the section contents, relocations and symbol
// table are made piece by piece in memory already in the cache, never as an
// image of their own.
class output_buffer {
 public:
  static constexpr std::size_t capacity = std::size_t{256} << 10;

  // Room for n bytes (n <= capacity) at the end of the buffer.
  unsigned char* take(std::size_t n) {
    if (capacity - used_ < n) flush();
    unsigned char* at = bytes_.get() + used_;
    used_ += n;
    return at;
  }
  void put(const void* data, std::size_t n) {
    if (n > capacity - used_) {
      flush();
      if (n >= capacity) {
        write_out(data, n);
        return;
      }
    }
    std::memcpy(bytes_.get() + used_, data, n);
    used_ += n;
  }
  void put_zeros(std::size_t n) { put_filled(0, n); }
  // `count` copies of the `unit` bytes at `pattern`.
  void put_repeated(const unsigned char* pattern, std::size_t unit, std::uint64_t count) {
    if (unit == 1) {
      put_filled(pattern[0], count);
      return;
    }
    for (; count; --count) put(pattern, unit);
  }
  void flush() {
    write_out(bytes_.get(), used_);
    used_ = 0;
  }

 private:
  void put_filled(unsigned char byte, std::uint64_t n) {
    while (n) {
      if (used_ == capacity) flush();
      const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(n, capacity - used_));
      std::memset(bytes_.get() + used_, byte, part);
      used_ += part;
      n -= part;
    }
  }

  std::unique_ptr<unsigned char[]> bytes_ = std::make_unique_for_overwrite<unsigned char[]>(capacity);
  std::size_t used_ = 0;
};

output_buffer* out_buffer = nullptr;

void put_bytes(const void* data, std::size_t n) { out_buffer->put(data, n); }

void move_to(std::int32_t position) {
  out_buffer->flush();
  if (dax_move_to(output_handle, position, 0) != 0)
    report_fatal_system_error("FATAL: Can't write %s", settings.output_file_name.c_str());
}

frag* first_frag_of(unsigned seg) {
  subsection* sub = section_table_entry(seg).first_subsection;
  if (!sub) sub = section_first_subsection(seg);
  return sub ? sub->first_frag : nullptr;
}

// The final value of a symbol, resolving it first when needed.
std::int32_t value_of(symbol* sym) {
  if (!sym->resolved) resolve_symbol_value(sym);
  return sym->value.op == expr_kind::constant ? sym->value.number : symbol_value(sym);
}

const char* name_of(const symbol* sym) {
  return sym->coff.name && *sym->coff.name ? sym->coff.name : "(unnamed)";
}

symbol* follow_merge(symbol* sym) {
  if (!sym) return sym;
  auto it = state->merged_into.find(sym);
  return it == state->merged_into.end() ? sym : it->second;
}

std::uint32_t hand_out_string(std::string_view text) {
  u32 offset = state->string_table_size;
  state->strings.push_back({offset, text});
  state->string_table_size += static_cast<u32>(text.size()) + 1;
  return offset;
}

void give_string_offset(symbol* sym) {
  if (sym->coff.obj_flags & long_name)
    sym->coff.string_offset = s(hand_out_string(sym->coff.name));
  else
    sym->coff.string_offset = 0;
}

// Steps 3 and 4 of the run: every subsection ends on an even address with an
// empty fill frag, and each segment's subsections become one chain.
void pad_and_join_subsections() {
  for (subsection* sub = subsection_list; sub; sub = sub->next) {
    subseg_set_rest(static_cast<segment>(sub->segment), sub->number);
    frag_align_to(1, 0);
    // frag_align_to left a new frag open: it becomes the empty last frag.
    frag_make_fill(current_frag);
    current_frag->fixed_size = 0;
  }
  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg) subsections_join(static_cast<segment>(seg));
}

// Copies the COFF information of a record made by the symbol directives into
// the real symbol of its name.
void merge_symbol_info(symbol* from, symbol* into) {
  into->coff.type = from->coff.type;
  into->coff.sclass = from->coff.sclass;
  if (from->coff.numaux > into->coff.numaux) into->coff.numaux = from->coff.numaux;
  if (from->coff.numaux > 0) std::memcpy(into->coff.aux, from->coff.aux, coff_aux_size);
  into->coff.obj_flags |= from->coff.obj_flags & ~std::uint32_t{0xffff};
  coff_transfer_symbol_links(from, into);
  state->merged_into[from] = into;
}

// External and weak external symbols take the same places in the table.
bool is_global_class(int sclass) { return sclass == coff_class_external || sclass == coff_class_weak; }

// A weak symbol may be replaced by a definition in another object, so a
// reference to it is never settled here: it stays a relocation against the
// symbol itself.
bool is_weak_symbol(const symbol* sym) { return sym && (sym->coff.obj_flags & is_weak); }

bool is_undefined_external(const symbol* sym) {
  std::int16_t scnum = sym->coff.scnum;
  return (scnum == 0 && sym->value.op == expr_kind::constant && sym->value.number == 0) ||
         scnum < -2;
}

// Orders and numbers the symbol table: file symbols first, then the local,
// static and debugging symbols and global functions in definition order,
// then the section symbols, the other defined globals, and the undefined
// externals.
void order_symbol_table() {
  writer_state& st = *state;
  st.block_stack.reserve(512);
  if (!symbol_root || symbol_root->coff.sclass != coff_class_file) make_file_symbol("fake");
  for (unsigned seg = seg_e0; seg <= last_section_entry; ++seg) {
    if (!section_exists(seg)) continue;
    symbol* sym = make_section_symbol(section_name_of(seg), static_cast<segment>(seg));
    section_table_entry(seg).section_symbol = sym;
  }

  // The old chain, read into `work` a little ahead of the walk: each link
  // is a load that waits for memory, and taken there the wait overlaps
  // with the work on the symbols before it. The walk changes no links, so
  // the old chain keeps the order the walk started with until the new
  // chain is made.
  std::vector<symbol*> work;
  symbol* unread = symbol_root;
  // Reads the old chain until `work` holds n symbols or all of it.
  auto read_chain = [&](std::size_t n) {
    for (; unread && work.size() < n; unread = unread->next) work.push_back(unread);
  };
  // Where each symbol stands in the walk, wanted only when a record is
  // merged into the real symbol of its name, which is rare: made at the
  // first merge by following the old chain again.
  std::unordered_map<symbol*, std::size_t> position;
  auto positions = [&]() -> std::unordered_map<symbol*, std::size_t>& {
    if (position.empty()) {
      std::size_t k = 0;
      for (symbol* sym = symbol_root; sym; sym = sym->next) position[sym] = k++;
    }
    return position;
  };
  // The symbols of the old chain left out of the new one: their links are
  // cleared when the new chain is made.
  std::vector<symbol*> dropped;

  std::int32_t index = 0;
  st.last_file_index = 0;

  // Each symbol and then its frag (for its value) are asked for a few
  // symbols ahead of the walk.
  constexpr std::size_t symbol_lookahead = 16;
  constexpr std::size_t frag_lookahead = 8;
  read_chain(symbol_lookahead + 1);
  for (std::size_t i = 0; i < work.size(); ++i) {
    // One more of the old chain for each symbol walked.
    if (unread && work.size() <= i + symbol_lookahead) {
      work.push_back(unread);
      unread = unread->next;
    }
    if (i + symbol_lookahead < work.size())
      if (const symbol* later = work[i + symbol_lookahead]) prefetch_symbol(later);
    if (i + frag_lookahead < work.size())
      if (const symbol* later = work[i + frag_lookahead]) __builtin_prefetch(later->frag);
    symbol* sym = work[i];
    if (!sym) continue;
    coff_entry& c = sym->coff;

    if (sym->mri_common) {
      if (c.sclass == coff_class_external)
        report_error("%s: global symbols not supported in common sections", name_of(sym));
      dropped.push_back(sym);
      work[i] = nullptr;
      continue;
    }

    if (c.obj_flags & is_debug) {
      if (c.obj_flags & is_tag) {
        st.last_tag = sym;
      } else if (c.sclass == coff_class_end_of_structure) {
        if (st.last_tag) coff_aux_put32(st.last_tag, aux_end_index, u(index + 2));
      } else if (c.sclass == coff_class_file) {
        // The file symbols stand newest first in the chain; each one gets
        // the name it was made for.
        if (coff_aux_get32(sym, aux_file_name) == 0)
          if (const char* long_file = long_file_name_of(sym))
            coff_aux_put32(sym, aux_file_string_offset, hand_out_string(long_file));
        if (value_of(sym) != 0) {
          symbol_set_value(sym, st.last_file_index);
          st.last_file_index = index;
        }
      }
    } else {
      if (!(c.obj_flags & not_written) && c.sclass != coff_class_label &&
          sym->value.op == expr_kind::constant) {
        // The table's entry for the name, known without a lookup when it
        // is this symbol.
        symbol* real = case_sensitive && sym->indexed ? sym : symbol_lookup(c.name ? c.name : "");
        if (real && real != sym) {
          merge_symbol_info(sym, real);
          // The record itself leaves the chain: its place, if any, goes to
          // the real symbol.
          dropped.push_back(sym);
          auto& place = positions();
          auto at = place.find(real);
          if (at != place.end() && at->second < i) {
            // Already placed earlier in this walk: it keeps its place.
            work[i] = nullptr;
            continue;
          }
          if (at != place.end()) {
            read_chain(at->second + 1);
            work[at->second] = nullptr;
          }
          work[i] = real;
          place[real] = i;
          sym = real;
        }
      }
      coff_entry& r = sym->coff;
      // -R: symbols of the data section count as text; the .data section
      // symbol still describes its own (empty) section.
      if (settings.data_in_text && symbol_segment(sym) == seg_e1 && !(r.obj_flags & is_section_symbol))
        r.scnum = 1;
      resolve_symbol_value(sym);
      if (r.sclass == coff_class_null) {
        bool undefined = (r.scnum == 0 && value_of(sym) == 0) || r.scnum < -1;
        if (undefined && !(r.obj_flags & not_written))
          r.sclass = coff_class_external;
        else if (symbol_segment(sym) == seg_e0)
          r.sclass = coff_class_label;
        else
          r.sclass = coff_class_static;
      }
      if (r.obj_flags & is_weak) r.sclass = coff_class_weak;
      if (r.obj_flags & scope_entry) {
        if (r.sclass == coff_class_block) {
          if (r.name && std::strcmp(r.name, ".bb") == 0) {
            st.block_stack.push_back(sym);
          } else if (st.block_stack.empty()) {
            report_warning("mismatched .eb");
          } else {
            coff_aux_put32(st.block_stack.back(), aux_end_index, u(index + 2));
            st.block_stack.pop_back();
          }
        }
        if (!st.last_function && (r.obj_flags & is_function)) {
          st.last_function = sym;
          if (r.numaux < 1) r.numaux = 1;
        }
        if (r.sclass == coff_class_end_of_function) {
          if (!st.last_function) report_fatal("C_EFCN symbol out of scope");
          coff_aux_put32(st.last_function, aux_function_size,
                         u(value_of(sym)) - u(value_of(st.last_function)));
          coff_aux_put32(st.last_function, aux_end_index, u(index));
          st.last_function = nullptr;
        }
      }
    }

    // Placement.
    const coff_entry& p = sym->coff;
    const bool section_sym = p.obj_flags & is_section_symbol;
    if (p.obj_flags & not_written) {
      dropped.push_back(sym);
      work[i] = nullptr;
    } else if (is_global_class(p.sclass) && !section_sym && is_undefined_external(sym)) {
      st.undefined_externals.push_back(sym);
      work[i] = nullptr;
    } else if (is_global_class(p.sclass) && p.scnum != -2 && !(p.obj_flags & is_function) &&
               !section_sym) {
      st.defined_globals.push_back(sym);
      work[i] = nullptr;
    } else {
      give_string_offset(sym);
      sym->coff.out_index = index;
      index += sym->coff.numaux + 1;
    }
  }

  // The new chain: the symbols that stayed, then the defined globals, then
  // the undefined externals.
  std::vector<symbol*> chain;
  chain.reserve(work.size());
  for (symbol* sym : work)
    if (sym) chain.push_back(sym);
  for (symbol* sym : st.defined_globals) {
    give_string_offset(sym);
    chain.push_back(sym);
  }
  for (symbol* sym : st.undefined_externals) {
    give_string_offset(sym);
    chain.push_back(sym);
  }
  // Symbols dropped from the chain are unlinked entirely; appending sets
  // both links of every symbol of the new chain.
  for (symbol* sym : dropped) sym->next = sym->prev = nullptr;
  symbol_root = symbol_last = nullptr;
  // The new chain and its final numbering in one walk; the tag links come
  // after it (a tag may follow its user).
  std::vector<symbol*> tag_users;
  u32 running = 0;
  for (std::size_t k = 0; k < chain.size(); ++k) {
    if (k + symbol_lookahead < chain.size()) prefetch_symbol(chain[k + symbol_lookahead]);
    symbol* sym = chain[k];
    chain_append(sym, symbol_last, symbol_root, symbol_last);
    sym->coff.out_index = s(running);
    running += sym->coff.numaux + 1u;
    if (sym->coff.obj_flags & tag_index_pending) tag_users.push_back(sym);
  }
  for (symbol* sym : tag_users) {
    symbol* tag = follow_merge(coff_tag_symbol(sym));
    coff_aux_put32(sym, aux_tag_index, tag ? u(tag->coff.out_index) : 0);
  }
  st.symbol_count = running;
}

// The bytes a fill-type frag puts into a section of `size` bytes, as
// copy_frag places them: [at, fixed_end) from the fixed part, then `count`
// repetitions of the variable part, up to `end`.
struct frag_extent {
  std::uint64_t at = 0, fixed_end = 0, count = 0, end = 0;
};

frag_extent extent_of(const frag* f, std::uint64_t size) {
  frag_extent e;
  e.at = f->address;
  if (e.at >= size) {
    e.fixed_end = e.end = e.at;
    return e;
  }
  e.fixed_end = e.at + std::min<std::uint64_t>(std::max(f->fixed_size, 0), size - e.at);
  e.end = e.fixed_end;
  if (f->kind == frag_machine_dependent || f->var_size <= 0 || f->var_offset <= 0) return e;
  const auto unit = static_cast<std::uint64_t>(f->var_size);
  const std::uint64_t pos = e.at + static_cast<std::uint64_t>(std::max(f->fixed_size, 0));
  const std::uint64_t fits = pos >= size ? 0 : (size - pos) / unit;
  e.count = std::min<std::uint64_t>(static_cast<std::uint64_t>(f->var_offset), fits);
  e.end = pos + e.count * unit;
  return e;
}

void check_frag_for_fill(const frag* f) {
  switch (f->kind) {
    case frag_fill:
    case frag_align:
    case frag_align_code:
    case frag_org:
    case frag_machine_dependent:
      break;
    case frag_space:
      if (f->var_symbol) internal_assert_failure(source_name, __LINE__, "fill_section");
      break;
    default:
      internal_abort(source_name, __LINE__, "fill_section");
  }
}

// Frag conversion of one segment: alignment and .org gaps become repeated
// fill bytes, variable parts of the target become fixed bytes. The same walk
// checks the converted frags for fill_section and finds whether their bytes
// follow one another in the section.
void convert_frags(unsigned seg) {
  const u32 size = section_table_entry(seg).header.size;
  bool in_order = true;
  std::uint64_t reached = 0;
  subseg_set_rest(static_cast<segment>(seg), 0);
  // The targets of the target's variable parts lie anywhere in memory: each
  // is asked for a few frags ahead of the walk.
  constexpr int lookahead = 16;
  const frag* ahead = first_frag_of(seg);
  for (int i = 0; i < lookahead && ahead; ++i) ahead = ahead->next;
  for (frag* f = first_frag_of(seg); f; f = f->next) {
    if (ahead) {
      if (ahead->kind == frag_machine_dependent && ahead->var_symbol)
        prefetch_symbol(ahead->var_symbol);
      ahead = ahead->next;
    }
    switch (f->kind) {
      case frag_align:
      case frag_align_code:
      case frag_org: {
        std::int64_t gap = f->next ? std::int64_t{f->next->address} - f->address - f->fixed_size : 0;
        gap = std::max<std::int64_t>(gap, 0);
        f->kind = frag_fill;
        if (f->var_size > 1) {
          // A pattern ends on the aligned address; the bytes it leaves at
          // the start are zeros.
          const std::int64_t lead = gap % f->var_size;
          if (lead && f->align_lead_zero) {
            char* var = f->bytes() + f->fixed_size;
            std::memmove(var + lead, var, static_cast<std::size_t>(f->var_size));
            std::memset(var, 0, static_cast<std::size_t>(lead));
            f->fixed_size += static_cast<std::int32_t>(lead);
          }
          gap /= f->var_size;
        }
        f->var_offset = static_cast<std::int32_t>(gap);
        break;
      }
      case frag_machine_dependent:
        if (!converter) internal_abort(source_name, __LINE__, "md_convert_frag");
        converter(f, static_cast<segment>(seg));
        frag_make_fill(f);
        break;
      default:
        break;
    }
    check_frag_for_fill(f);
    if (!in_order) continue;
    const frag_extent x = extent_of(f, size);
    if (x.end == x.at) continue;
    if (x.at < reached) in_order = false;
    reached = x.end;
  }
  state->contents[seg] = {size, in_order, true};
}

// Folds every fixup of a segment as far as its symbols allow; what is left
// becomes a relocation.
void fold_fixups(unsigned seg) {
  // The symbols and frags of the fixups lie anywhere in memory: each is
  // asked for a few fixups ahead of the walk, so it is mostly at hand when
  // needed (the frag's address, and the field the fixup patches).
  constexpr int lookahead = 20;
  const fixup* ahead = segment_fixups(seg).root;
  for (int i = 0; i < lookahead && ahead; ++i) ahead = ahead->next;
  for (fixup* f = segment_fixups(seg).root; f; f = f->next) {
    if (ahead) {
      if (ahead->add_symbol) prefetch_symbol(ahead->add_symbol);
      if (const frag* at = ahead->frag) {
        __builtin_prefetch(at);
        __builtin_prefetch(at->bytes() + ahead->where, 1);
      }
      ahead = ahead->next;
    }
    u32 value = u(f->offset);
    bool pcrel = f->pcrel;

    if (f->add_symbol && f->add_symbol->mri_common) {
      value += u(value_of(f->add_symbol));
      f->offset = s(value);
      f->add_symbol = f->add_symbol->value.add_symbol;
    }
    symbol* add = f->add_symbol;
    symbol* sub = f->sub_symbol;
    const unsigned add_seg = add ? symbol_segment(add) : seg_absolute;

    if (sub) {
      const unsigned sub_seg = symbol_segment(sub);
      if (!add || add_seg == seg_absolute) {
        if (add) {
          value += u(value_of(add));
          add = f->add_symbol = nullptr;
        }
        value -= u(value_of(sub));
        if (sub_seg == seg_absolute) {
          sub = f->sub_symbol = nullptr;
          f->done = 1;
        }
        // Otherwise the field holds -sym: the patcher makes it a negated
        // relocation.
      } else if (sub_seg == add_seg && segment_is_section(add_seg)) {
        value += u(value_of(add)) - u(value_of(sub));
        add = f->add_symbol = nullptr;
        sub = f->sub_symbol = nullptr;
        pcrel = false;
        f->pcrel = 0;
        f->done = 1;
      } else if (sub_seg == seg_absolute) {
        // Its value is in the field now; left on the fixup it would turn
        // into a second, negated relocation once the add symbol is folded.
        value -= u(value_of(sub));
        sub = f->sub_symbol = nullptr;
      } else if (sub_seg == seg) {
        // sym - (symbol of this segment): pc-relative to that symbol.
        value += u(target_ops.pcrel_base(f)) - u(value_of(sub));
        pcrel = true;
        f->pcrel = 1;
        sub = f->sub_symbol = nullptr;
      } else {
        report_error_at(f->file, f->line,
                        "Can't emit reloc {- %s-seg symbol \"%s\"} @ file address %ld.",
                        segment_name(sub_seg), name_of(sub),
                        static_cast<long>(f->frag->address + u(f->where)));
      }
    }

    if (add) {
      if (add_seg == seg && pcrel && !is_weak_symbol(add)) {
        value += u(value_of(add)) - u(target_ops.pcrel_base(f));
        pcrel = false;
        add = f->add_symbol = nullptr;
        f->done = 1;
      } else if (add_seg == seg_absolute) {
        value += u(value_of(add));
        add = f->add_symbol = nullptr;
        f->done = 1;
      } else if (add_seg != seg_unknown) {
        value += u(value_of(add)) + section_start_address(add_seg);
      }
    }

    if (pcrel) {
      value -= u(target_ops.pcrel_base(f));
      // A pc-relative field to an absolute address still needs a
      // relocation: against the absolute symbol, index 0.
      if (!add) f->add_symbol = &absolute_symbol;
    }

    const std::int32_t v = s(value);
    const unsigned long address = f->frag->address + u(f->where);
    if ((f->fx_size == 1 && (v < -256 || v > 255)) || (f->fx_size == 2 && (v < -65536 || v > 65535)))
      report_error_at(f->file, f->line, "Value of %ld too large for field of %d bytes at 0x%lx",
                      static_cast<long>(v), f->fx_size, address);
    if (!settings.no_signed_overflow_warnings && f->fx_size == 2 && v > 32767)
      report_error_at(f->file, f->line, "Signed .word overflow; switch may be too large; %ld at 0x%lx",
                      static_cast<long>(v), address);
    target_ops.apply_fix(f, v);
  }
}

// Section flags that follow from the name.
void apply_name_flags(unsigned seg) {
  std::string_view name = section_name_of(seg);
  coff_scnhdr& h = section_table_entry(seg).header;
  if (name == ".text" || name == ".init" || name == ".fini") {
    h.flags |= 0x20;
  } else if (name == ".data") {
    h.flags |= 0x40;
  } else if (name == ".bss") {
    h.flags |= 0x82;
    h.contents_offset = 0;
  } else if (name == ".lit") {
    h.flags = 0x8020;
  } else if (name.substr(0, 8) == ".comment") {
    h.flags |= 0x200;
  }
}

// Copies a fill-type frag's bytes into the section image: the fixed part,
// then the variable part repeated, each repetition only when it fits.
void copy_frag(const frag* f, std::vector<unsigned char>& image) {
  const std::uint64_t size = image.size();
  const std::uint64_t at = f->address;
  if (at >= size) return;
  const std::uint64_t fixed = std::min<std::uint64_t>(std::max(f->fixed_size, 0), size - at);
  std::memcpy(image.data() + at, f->bytes(), fixed);
  if (f->kind == frag_machine_dependent || f->var_size <= 0 || f->var_offset <= 0) return;
  const auto unit = static_cast<std::uint64_t>(f->var_size);
  const unsigned char* pattern = reinterpret_cast<const unsigned char*>(f->bytes()) + f->fixed_size;
  std::uint64_t pos = at + static_cast<std::uint64_t>(std::max(f->fixed_size, 0));
  std::uint64_t fits = pos >= size ? 0 : (size - pos) / unit;
  std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(f->var_offset), fits);
  if (unit == 1) {
    std::memset(image.data() + pos, pattern[0], count);
    return;
  }
  for (std::uint64_t r = 0; r < count; ++r, pos += unit) std::memcpy(image.data() + pos, pattern, unit);
}

// Writes the contents of every section (".bss" has none in the file). Frags
// normally follow one another without overlapping, and then their bytes go
// straight to the output, the gaps between them as zeros; otherwise (a frag
// placed over an earlier one) the section is first put together as an image
// in which the later frag wins.
void fill_section() {
  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg) {
    if (!section_exists(seg)) continue;
    section_entry& e = section_table_entry(seg);
    const u32 size = e.header.size;
    e.header.contents_offset = size > 0 ? state->file_position : 0;
    apply_name_flags(seg);
    const bool write = size > 0 && e.header.contents_offset != 0;
    // Known from the conversion unless the section's size has changed since.
    const contents_order& known = state->contents[seg];
    bool in_order = known.in_order;
    if (!known.measured || known.size != size) {
      in_order = true;
      std::uint64_t reached = 0;
      for (const frag* f = first_frag_of(seg); f; f = f->next) {
        check_frag_for_fill(f);
        if (!write || !in_order) continue;
        const frag_extent x = extent_of(f, size);
        if (x.end == x.at) continue;
        if (x.at < reached) in_order = false;
        reached = x.end;
      }
    }
    if (!write) continue;
    if (in_order) {
      std::uint64_t at = 0;
      for (const frag* f = first_frag_of(seg); f; f = f->next) {
        const frag_extent x = extent_of(f, size);
        if (x.end == x.at) continue;
        out_buffer->put_zeros(static_cast<std::size_t>(x.at - at));
        out_buffer->put(f->bytes(), static_cast<std::size_t>(x.fixed_end - x.at));
        if (x.count)
          out_buffer->put_repeated(reinterpret_cast<const unsigned char*>(f->bytes()) + f->fixed_size,
                                   static_cast<std::size_t>(f->var_size), x.count);
        at = x.end;
      }
      out_buffer->put_zeros(static_cast<std::size_t>(size - at));
    } else {
      std::vector<unsigned char> image(size, 0);
      for (const frag* f = first_frag_of(seg); f; f = f->next) copy_frag(f, image);
      put_bytes(image.data(), image.size());
    }
    state->file_position += size;
  }
}

// The header entry of a stab section records the number of stabs after it
// and the size of the matching string section.
// The name of the string section that belongs to stab section `seg`.
std::string stab_string_section_name(unsigned seg) {
  std::string name(section_name_of(seg));
  name += "str";
  name.resize(std::min(name.size(), section_name_max));
  return name;
}

void adjust_stab_section(unsigned seg) {
  std::string str_name = stab_string_section_name(seg);
  u32 string_size = 0;
  for (unsigned other = seg_e0; other <= last_section_entry; ++other)
    if (section_exists(other) && section_name_of(other) == str_name) {
      string_size = section_table_entry(other).header.size;
      break;
    }
  // The header entry is the section's first 12 bytes. A section written by
  // hand may be shorter, or have them in pieces: it is left as written.
  const u32 section_size = size_section(seg);
  frag* const first = first_frag_of(seg);
  frag* header = first;
  while (header && header->fixed_size == 0 && header->address == first->address) header = header->next;
  if (section_size < 12 || !header || header->address != first->address || header->fixed_size < 12) return;
  const u32 stab_count = section_size / 12 - 1;
  number_to_chars_bigendian(header->bytes() + 6, stab_count, 2);
  number_to_chars_bigendian(header->bytes() + 8, string_size, 4);
}

// How the user wrote a symbol that no relocation can name: generated names
// of "N$" and "N:" labels carry the byte 1 or 2 after the number.
void report_unnamed_relocation_symbol(const fixup* f, const symbol* sym) {
  std::string_view name = sym->coff.name ? sym->coff.name : "";
  if (name.starts_with(".L0\1")) {
    report_error_at(f->file, f->line, "expression too complex for a relocation");
    return;
  }
  std::string shown(name);
  std::size_t mark = name.find_first_of("\1\2");
  if (name.starts_with("L") && mark != std::string_view::npos)
    shown = std::string(name.substr(1, mark - 1)) + (name[mark] == '\1' ? "$" : ":");
  report_error_at(f->file, f->line, "undefined local symbol \"%s\"", shown.c_str());
}

void write_relocations() {
  for (unsigned seg = seg_e0; seg <= last_section_entry; ++seg) {
    if (!section_exists(seg)) continue;
    section_entry& e = section_table_entry(seg);
    const u32 start = state->file_position;
    u32 count = 0;
    // As in fold_fixups: the symbols and frags are asked for ahead of the walk.
    constexpr int lookahead = 20;
    const fixup* ahead = segment_fixups(seg).root;
    for (int i = 0; i < lookahead && ahead; ++i) ahead = ahead->next;
    for (const fixup* f = segment_fixups(seg).root; f; f = f->next) {
      if (ahead) {
        if (ahead->add_symbol) prefetch_symbol(ahead->add_symbol);
        __builtin_prefetch(ahead->frag);
        ahead = ahead->next;
      }
      if (!f->add_symbol && !f->sub_symbol) continue;
      coff_reloc r;
      r.address = e.header.physical_address + f->frag->address + u(f->where);
      if (symbol* add = f->add_symbol) {
        unsigned add_seg = symbol_segment(add);
        const symbol* section_sym = segment_is_section(add_seg) && !is_weak_symbol(add)
                                        ? section_table_entry(add_seg).section_symbol
                                        : nullptr;
        r.symbol_index = section_sym ? section_sym->coff.out_index : add->coff.out_index;
        // A symbol left out of the table (an undefined local label, an
        // expression of undefined symbols) cannot be named by the relocation.
        if (r.symbol_index < 0) report_unnamed_relocation_symbol(f, add);
      } else {
        r.symbol_index = -1;
      }
      r.type = target_ops.reloc_type(f);
      records().swap_reloc_out(output_handle, r, out_buffer->take(coff_reloc_size));
      ++count;
    }
    e.header.reloc_count = count;
    if (count == 0) {
      e.header.relocs_offset = 0;
      continue;
    }
    e.header.relocs_offset = start;
    state->file_position += count * u32{coff_reloc_size};
  }
}

void write_line_numbers() {
  for (unsigned seg = seg_e0; seg <= last_section_entry; ++seg) {
    section_entry& e = section_table_entry(seg);
    if (e.header.line_count == 0) continue;
    std::vector<unsigned char> out;
    out.reserve(std::size_t{e.header.line_count} * coff_lineno_size);
    for (const line_entry* l = e.line_head; l; l = l->next) {
      coff_lineno rec;
      rec.line_number = l->line_number;
      if (l->line_number == 0) {
        const symbol* fn = follow_merge(l->function);
        rec.address_or_symbol = fn ? u(fn->coff.out_index) : 0;
      } else {
        rec.address_or_symbol = e.header.physical_address + (l->frag ? l->frag->address : 0) + u(l->offset);
      }
      out.resize(out.size() + coff_lineno_size);
      records().swap_lineno_out(output_handle, rec, out.data() + out.size() - coff_lineno_size);
    }
    e.header.lines_offset = state->file_position;
    put_bytes(out.data(), out.size());
    state->file_position += static_cast<u32>(out.size());
    state->wrote_line_numbers = true;
  }
}

// Line pointers of functions and the auxiliary entries of section symbols.
void finish_auxiliary_entries() {
  for (const function_line_pointer& p : function_line_pointers()) {
    symbol* fn = follow_merge(p.function);
    if (!fn) continue;
    u32 base = p.seg < segment_count ? section_table_entry(p.seg).header.lines_offset : 0;
    coff_aux_put32(fn, aux_line_pointer, base + u(p.offset));
  }
  for (unsigned seg = seg_e0; seg <= last_section_entry; ++seg) {
    section_entry& e = section_table_entry(seg);
    if (!e.section_symbol) continue;
    coff_aux_put32(e.section_symbol, aux_section_length, e.header.size);
    coff_aux_put16(e.section_symbol, aux_section_reloc_count, static_cast<std::uint16_t>(e.header.reloc_count));
    coff_aux_put16(e.section_symbol, aux_section_line_count, static_cast<std::uint16_t>(e.header.line_count));
  }
}

// The symbol table, then the string table.
void write_symbol_table() {
  writer_state& st = *state;
  const std::size_t table_bytes = std::size_t{coff_syment_size} * st.symbol_count;
  std::size_t at = 0;
  for (symbol* sym = symbol_root; sym; sym = sym->next) {
    coff_syment entry;
    if (sym->coff.obj_flags & long_name)
      entry.name.set_string_offset(u(sym->coff.string_offset));
    else
      entry.name.set_inline(sym->coff.name ? sym->coff.name : "");
    const unsigned seg = symbol_segment(sym);
    entry.scnum = seg == seg_register ? std::int16_t{-1} : sym->coff.scnum;
    const u32 value = u(value_of(sym)) + section_start_address(seg);
    symbol_set_value(sym, s(value));
    entry.value = value;
    entry.type = sym->coff.type;
    entry.sclass = sym->coff.sclass;
    entry.numaux = sym->coff.numaux;
    records().swap_sym_out(output_handle, entry, out_buffer->take(coff_syment_size));
    at += coff_syment_size;
    if (sym->coff.numaux > 0) {
      const coff_auxent aux = coff_aux_record(sym);
      unsigned char* first = out_buffer->take(coff_auxent_size);
      std::memset(first, 0, coff_auxent_size);
      records().swap_aux_out(output_handle, aux, sym->coff.type, sym->coff.sclass, 0,
                             sym->coff.numaux, first);
      // Only one auxiliary entry is kept per symbol; any further ones stay zero.
      out_buffer->put_zeros(std::size_t{coff_auxent_size} * (sym->coff.numaux - 1u));
      at += std::size_t{coff_auxent_size} * sym->coff.numaux;
    }
  }
  if (at < table_bytes) out_buffer->put_zeros(table_bytes - at);
  if (st.string_table_size == 0) return;
  // The length word, then the names at the offsets handed out (in order,
  // each followed by its NUL).
  number_to_chars_bigendian(reinterpret_cast<char*>(out_buffer->take(4)), st.string_table_size, 4);
  std::uint64_t written = 4;
  for (const string_piece& piece : st.strings) {
    if (piece.offset < written || piece.offset + piece.text.size() >= st.string_table_size) continue;
    out_buffer->put_zeros(static_cast<std::size_t>(piece.offset - written));
    out_buffer->put(piece.text.data(), piece.text.size());
    written = piece.offset + piece.text.size();
  }
  out_buffer->put_zeros(static_cast<std::size_t>(st.string_table_size - written));
}

void write_headers(std::int32_t symbol_table_offset) {
  move_to(0);
  coff_filehdr fh;
  fh.magic = coff_m68k_magic;
  fh.section_count = static_cast<std::uint16_t>(state->section_count);
  fh.time_stamp = static_cast<u32>(std::time(nullptr));
  fh.symbol_table_offset = u(symbol_table_offset);
  fh.symbol_count = state->symbol_count;
  fh.optional_header_size = 0;
  fh.flags = coff_flag_big_endian | (state->wrote_line_numbers ? 0 : coff_flag_no_line_numbers);
  unsigned char buffer[coff_scnhdr_size > coff_filehdr_size ? coff_scnhdr_size : coff_filehdr_size];
  records().swap_filehdr_out(output_handle, fh, buffer);
  put_bytes(buffer, coff_filehdr_size);
  for (unsigned seg = seg_e0; seg <= last_section_entry; ++seg) {
    if (!section_exists(seg)) continue;
    if (records().swap_scnhdr_out(output_handle, section_table_entry(seg).header, buffer) == 0)
      report_error("dax_coff_swap_scnhdr_out failed");
    // On a count overflow the encoder still produced the header, counts
    // clamped; it is written so the file keeps its layout.
    put_bytes(buffer, coff_scnhdr_size);
  }
}

}  // namespace

void coff_writer_set_target(const writer_target& target) { target_ops = target; }
void coff_writer_set_frag_converter(frag_converter convert) { converter = convert; }

std::uint32_t size_section(unsigned seg) {
  std::uint64_t size = 0;
  // The frags' own sizes, added up without the 32-bit wrap of the addresses.
  std::uint64_t total = 0;
  for (const frag* f = first_frag_of(seg); f; f = f->next) {
    size = f->address;
    switch (f->kind) {
      case frag_space:
        if (f->var_symbol) internal_assert_failure(source_name, __LINE__, "size_section");
        [[fallthrough]];
      case frag_fill:
      case frag_org:
        size += static_cast<std::uint64_t>(std::int64_t{f->fixed_size} +
                                           std::int64_t{f->var_offset} * f->var_size);
        break;
      case frag_align:
      case frag_align_code:
        size += static_cast<std::uint64_t>(f->fixed_size);
        size += static_cast<std::uint64_t>(relax_padding(static_cast<u32>(size), f->var_offset));
        break;
      case frag_machine_dependent:
        size += static_cast<std::uint64_t>(target_ops.coff_size_machdep(f));
        break;
      default:
        report_fatal("Case value %ld unexpected at line %d of file \"%s\"\n", static_cast<long>(f->kind),
                     __LINE__, source_name);
    }
    total += size - f->address;
  }
  if (total > UINT32_MAX && seg < segment_count) {
    report_error("section %s too large: %llu bytes", std::string(section_name_of(seg)).c_str(),
                 static_cast<unsigned long long>(total));
    size = 0;
  }
  const u32 result = static_cast<u32>(size);
  if (seg < segment_count) section_table_entry(seg).header.size = result;
  return result;
}

void emit_object_file() {
  const char* file_name = settings.output_file_name.c_str();
  output_handle = dax_create_output(file_name, "coff-m68k");
  if (!output_handle) report_fatal_system_error("FATAL: Can't create %s", file_name);
  dax_choose_format(output_handle, dax_object);

  writer_state st;
  state = &st;
  output_buffer buffer;
  out_buffer = &buffer;
  st.string_table_size = 4;
  // Relocations to absolute addresses name the first symbol-table entry.
  absolute_symbol.coff.out_index = 0;

  pad_and_join_subsections();
  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg) relax_segment(first_frag_of(seg), static_cast<segment>(seg));

  u32 address = 0;
  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg) {
    coff_scnhdr& h = section_table_entry(seg).header;
    h.physical_address = h.virtual_address = address;
    if (section_exists(seg)) ++st.section_count;
    size_section(seg);
    h.alignment = segment_alignment(seg);
    address += h.size;
  }

  order_symbol_table();
  if (st.string_table_size == 4) st.string_table_size = 0;

  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg) {
    convert_frags(seg);
    fold_fixups(seg);
  }

  // Stab sections: those named ".stab..." (but not ".stabstr...") and those
  // that received stab entries under another name (.xstabs). The string
  // section of a stab section is never one, whatever its name: ".stabx"
  // has its strings in ".stabxst".
  std::vector<std::string> string_sections;
  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg)
    if (section_table_entry(seg).stab_started) string_sections.push_back(stab_string_section_name(seg));
  for (unsigned seg = seg_e0; seg <= seg_e9; ++seg) {
    std::string_view name = section_name_of(seg);
    bool named = name.starts_with(".stab") && !name.starts_with(".stabstr") &&
                 std::find(string_sections.begin(), string_sections.end(), name) == string_sections.end();
    if (named || section_table_entry(seg).stab_started) adjust_stab_section(seg);
  }

  st.file_position = coff_filehdr_size + coff_scnhdr_size * st.section_count;
  move_to(s(st.file_position));
  fill_section();
  write_relocations();
  write_line_numbers();
  finish_auxiliary_entries();

  out_buffer->flush();
  const std::int32_t symbol_table_offset = dax_position(output_handle);
  write_symbol_table();
  write_headers(symbol_table_offset);
  out_buffer->flush();
  state = nullptr;
  out_buffer = nullptr;
}

void output_close(const char* file_name) {
  if (!output_handle) return;
  dax_handle* handle = output_handle;
  output_handle = nullptr;
  if (!dax_release(handle)) report_fatal_system_error("FATAL: Can't close %s\n", file_name);
}

void output_discard() {
  if (!output_handle) return;
  dax_handle* handle = output_handle;
  output_handle = nullptr;
  dax_release(handle);
}
