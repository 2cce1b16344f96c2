#include "assembler/core/fixups.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "assembler/core/pool.h"

namespace {

fixup_chain chains[seg_e9 + 1];
position_provider position_source = nullptr;
unsigned alignments[segment_count] = {};
relax_target target;
// Every frag relaxed gets the next number, so "later in the chain being
// relaxed" is a comparison instead of a walk.
std::uint32_t relax_counter = 0;
unsigned last_pass_count = 0;
bool forward_checks = true;

std::int32_t wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

unsigned long identity(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

[[noreturn]] void unexpected_kind(long kind, int line) {
  report_fatal("Case value %ld unexpected at line %d of file \"%s\"\n", kind, line, "write");
}

}  // namespace

fixup_chain& segment_fixups(unsigned seg) {
  if (!segment_is_section(seg)) internal_abort("write", __LINE__, "segment_fixups");
  return chains[seg];
}

fixup_chain& current_fixup_chain() { return chains[current_fixup_segment]; }

void fixup_set_position_provider(position_provider provider) { position_source = provider; }

fixup* fix_new_internal(frag* f, std::int32_t where, int size, symbol* add, symbol* sub,
                        std::int32_t offset, bool pcrel, int /*reloc_type*/) {
  fixup* fx = std::construct_at(static_cast<fixup*>(notes_pool.allocate(sizeof(fixup))));
  fx->frag = f;
  fx->where = where;
  if (size < 0 || size > 255) {
    report_error("field fx_size too small to hold %d", size);
    internal_abort("write", __LINE__, "fix_new_internal");
  }
  fx->fx_size = static_cast<unsigned char>(size);
  fx->add_symbol = add;
  fx->sub_symbol = sub;
  fx->offset = offset;
  fx->pcrel = pcrel;
  if (position_source) {
    source_position pos = position_source();
    fx->file = pos.file;
    fx->line = pos.line;
  }
  fixup_chain& chain = current_fixup_chain();
  if (chain.tail)
    chain.tail->next = fx;
  else
    chain.root = fx;
  chain.tail = fx;
  return fx;
}

fixup* fix_new_symbol(frag* f, std::int32_t where, int size, symbol* add, std::int32_t offset,
                      bool pcrel, int reloc_type) {
  return fix_new_internal(f, where, size, add, nullptr, offset, pcrel, reloc_type);
}

fixup* fix_new_expression(frag* f, std::int32_t where, int size, expression& e, bool pcrel,
                          int reloc_type) {
  symbol* add = nullptr;
  symbol* sub = nullptr;
  std::int32_t offset = 0;
  switch (e.op) {
    case expr_kind::absent: break;
    case expr_kind::constant: offset = e.number; break;
    case expr_kind::add: {
      symbol* sum = expression_symbol_for(e);
      e = expression{};
      e.op = expr_kind::symbol;
      e.add_symbol = sum;
      add = sum;
      break;
    }
    case expr_kind::symbol:
      add = e.add_symbol;
      offset = e.number;
      break;
    case expr_kind::uminus:
      sub = e.add_symbol;
      offset = e.number;
      break;
    case expr_kind::subtract:
      add = e.add_symbol;
      sub = e.op_symbol;
      offset = e.number;
      break;
    case expr_kind::symbol_rva: report_fatal("rva not supported");
    default: report_error("expression too complex for fixup"); break;
  }
  return fix_new_internal(f, where, size, add, sub, offset, pcrel, reloc_type);
}

void number_to_chars_bad_count() { internal_abort("write", __LINE__, "number_to_chars_bigendian"); }

std::int32_t relax_padding(std::uint32_t address, int power) {
  if (power <= 0) return 0;
  if (power > 32) power = 32;
  const std::uint64_t mask = (std::uint64_t{1} << power) - 1;
  const std::uint64_t a = address;
  return static_cast<std::int32_t>(((a + mask) & ~mask) - a);
}

std::int32_t alignment_padding(const frag* f, std::uint32_t address) {
  const std::int32_t padding = relax_padding(address, f->var_offset);
  return f->align_max >= 0 && padding > f->align_max ? 0 : padding;
}

void note_segment_alignment(unsigned seg, unsigned power) {
  if (seg == seg_absolute || seg >= segment_count) return;
  if (power > alignments[seg]) alignments[seg] = power;
}

unsigned segment_alignment(unsigned seg) { return seg < segment_count ? alignments[seg] : 0; }

void relax_set_target(const relax_target& t) { target = t; }

void relax_use_forward_checks(bool on) { forward_checks = on; }

namespace {

const relax_entry& table_entry(unsigned state) {
  if (!target.table || state >= target.table_size) internal_abort("write", __LINE__, "relax_segment");
  return target.table[state];
}

// Address the variable part of f aims at: its offset plus, with a symbol,
// the symbol's value and the address of the symbol's frag.
std::int64_t variable_target(const frag* f) {
  std::int64_t t = f->var_offset;
  if (f->var_symbol) t += symbol_value(f->var_symbol) + std::int64_t{f->var_symbol->frag->address};
  return t;
}

struct relax_pass {
  std::uint32_t first_sequence;  // of the chain being relaxed
  std::uint32_t last_sequence;
  std::int32_t stretch;
};

// The state a machine-dependent frag in start_state takes for a target
// `distance` bytes from the end of its fixed part: it moves along the
// next-state links as far as the distance requires.
unsigned state_for_distance(unsigned start_state, std::int64_t distance) {
  unsigned state = start_state;
  const relax_entry* e = &table_entry(start_state);
  if (distance < 0) {
    while (e->next_state && distance < e->backward_reach) e = &table_entry(state = e->next_state);
  } else {
    // A zero byte displacement would select the word form.
    if (distance == 0 && state == 4) distance = std::int64_t{e->forward_reach} + 1;
    while (e->next_state && e->forward_reach < distance) e = &table_entry(state = e->next_state);
  }
  return state;
}

// What a pass sees of the machine-dependent frags whose target lies later in
// the chain: such a distance is measured before the growth of the frags from
// the measured one up to its target later in the same pass, so it may be
// short by that growth. When the pass reaches the target, the growth since
// the measurement is known and the distance is corrected; when after a pass
// that changed something no corrected distance changes a frag's size, the
// next pass would change nothing either and is not needed. Only the
// references whose target the pass has not reached yet are kept.
class forward_check {
 public:
  void start_pass() {
    open_ = {};
    exact_ = true;
    fits_ = true;
  }
  // The pass cannot be checked this way: it read a symbol that was not yet
  // a constant (reading resolves it, and its value may differ next time), or
  // it has a frag whose size depends on more than its own address.
  void give_up() { exact_ = false; }
  // A frag now in `state` measured `distance` to a target in the frag of
  // sequence `to`, later in the chain, with `stretch` the growth of the pass
  // so far.
  void reference(std::uint32_t to, std::int64_t distance, unsigned state, std::int32_t stretch) {
    // In a state without a next one nothing can change.
    if (!exact_ || !fits_ || !table_entry(state).next_state) return;
    open_.push({to, static_cast<std::uint32_t>(distance) - static_cast<std::uint32_t>(stretch),
                static_cast<unsigned char>(state)});
  }
  // Before the frag of sequence `at` is visited, with `stretch` the growth
  // of the pass before it.
  void reach(std::uint32_t at, std::int32_t stretch) {
    while (!open_.empty() && open_.top().to <= at) {
      const open_reference r = open_.top();
      open_.pop();
      if (!exact_ || !fits_) continue;
      const auto distance =
          static_cast<std::int32_t>(r.distance_less_stretch + static_cast<std::uint32_t>(stretch));
      // The next pass changes the frag only where its length changes.
      const unsigned state = state_for_distance(r.state, distance);
      if (table_entry(state).length != table_entry(r.state).length) fits_ = false;
    }
  }
  // After a pass that changed something: true when the next pass would
  // change nothing.
  bool settled() const { return exact_ && fits_ && open_.empty(); }

 private:
  struct open_reference {
    std::uint32_t to;
    std::uint32_t distance_less_stretch;  // modulo 2^32
    unsigned char state;
  };
  struct later_target {
    bool operator()(const open_reference& a, const open_reference& b) const { return a.to > b.to; }
  };
  std::priority_queue<open_reference, std::vector<open_reference>, later_target> open_;
  bool exact_ = true;
  bool fits_ = true;
};

// Growth of a machine-dependent frag in this pass; its state moves along
// the next-state links as far as the distance requires.
std::int32_t relax_machine_dependent(frag* f, std::uint32_t old_address, const relax_pass& pass,
                                     forward_check& check) {
  const unsigned start_state = f->subkind;
  const relax_entry& start = table_entry(start_state);
  std::int64_t aim = f->var_offset;
  std::uint32_t later_target = 0;  // the sequence of a target frag later in this chain
  if (symbol* sym = f->var_symbol) {
    const frag* sf = sym->frag;
    if (sym->value.op != expr_kind::constant) check.give_up();
    aim += symbol_value(sym) + std::int64_t{sf->address};
    // A frag later in this chain moves by the stretch later in this pass.
    if (sf->relax_sequence > f->relax_sequence && sf->relax_sequence >= pass.first_sequence &&
        sf->relax_sequence <= pass.last_sequence) {
      if (old_address <= sf->address)
        aim += pass.stretch;
      else if (pass.stretch != 0)
        check.give_up();
      later_target = sf->relax_sequence;
    }
  }
  if (f->pcrel_adjust != 0) internal_assert_failure("write", __LINE__, "relax_segment");
  const std::int64_t distance = wrap(aim - (std::int64_t{f->address} + f->fixed_size));
  const unsigned state = state_for_distance(start_state, distance);
  const std::int32_t growth = static_cast<std::int32_t>(table_entry(state).length) - start.length;
  if (growth) f->subkind = static_cast<unsigned char>(state);
  if (later_target) check.reference(later_target, distance, f->subkind, pass.stretch);
  return growth;
}

// The targets of machine-dependent frags lie anywhere in memory, and each
// pass of relaxation reads the symbol and then the symbol's frag of each:
// asked for a few frags ahead of the pass, in two stages (the symbol first,
// its frag once the symbol is there), they are mostly at hand when the pass
// comes. step() once for every frag the pass visits, before the visit.
class target_prefetcher {
 public:
  explicit target_prefetcher(const frag* first) : symbols_(first), frags_(first) {
    for (int i = 0; i < symbol_distance && symbols_; ++i) step_symbols();
    for (int i = 0; i < frag_distance && frags_; ++i) step_frags();
  }
  void step() {
    if (symbols_) step_symbols();
    if (frags_) step_frags();
  }

 private:
  static constexpr int symbol_distance = 28;
  static constexpr int frag_distance = 14;

  void step_symbols() {
    if (symbols_->kind == frag_machine_dependent && symbols_->var_symbol)
      prefetch_symbol(symbols_->var_symbol);
    symbols_ = symbols_->next;
  }
  void step_frags() {
    // Both lines of the target frag's header: its address and its sequence.
    if (frags_->kind == frag_machine_dependent && frags_->var_symbol) {
      const frag* target = frags_->var_symbol->frag;
      __builtin_prefetch(target);
      __builtin_prefetch(&target->relax_sequence);
    }
    frags_ = frags_->next;
  }

  const frag* symbols_;
  const frag* frags_;
};

}  // namespace

void relax_segment(frag* first, segment seg) {
  subseg_set_rest(seg, 0);

  // First pass: addresses with the variable parts known so far.
  relax_pass pass{relax_counter + 1, 0, 0};
  std::uint32_t address = 0;
  std::size_t frag_count = 0;
  target_prefetcher estimate_ahead(first);
  for (frag* f = first; f; f = f->next) {
    estimate_ahead.step();
    ++frag_count;
    f->relax_sequence = ++relax_counter;
    f->address = address;
    address += static_cast<std::uint32_t>(f->fixed_size);
    switch (f->kind) {
      case frag_fill:
        address += static_cast<std::uint32_t>(std::int64_t{f->var_offset} * f->var_size);
        break;
      case frag_align:
      case frag_align_code: {
        std::int32_t padding = alignment_padding(f, address);
        if (f->var_size > 0 && padding % f->var_size != 0 && !f->align_lead_zero) {
          report_error("alignment padding (%d bytes) not a multiple of %ld", padding,
                       static_cast<long>(f->var_size));
          padding -= padding % f->var_size;
        }
        address += static_cast<std::uint32_t>(padding);
        break;
      }
      case frag_org:
      case frag_space: break;
      case frag_machine_dependent: {
        if (!target.estimate_size_before_relax) internal_abort("write", __LINE__, "relax_segment");
        address += static_cast<std::uint32_t>(target.estimate_size_before_relax(f, seg));
        break;
      }
      default: unexpected_kind(f->kind, __LINE__);
    }
  }
  pass.last_sequence = relax_counter;

  // Then passes until no frag changes size. States only advance, so the
  // branches settle; the limit stops .org and alignment frags that keep
  // pushing each other.
  const std::size_t pass_limit = 4 * frag_count + 100;
  last_pass_count = 0;
  forward_check check;
  bool after_change = false;
  for (std::size_t passes = 0;; ++passes) {
    if (passes == pass_limit) {
      report_error("frag addresses of segment %s do not settle; relaxation stopped",
                   segment_name(seg));
      break;
    }
    ++last_pass_count;
    // The pass that would only confirm the last one.
    if (after_change && forward_checks && check.settled()) break;
    check.start_pass();
    pass.stretch = 0;
    bool changed = false;
    target_prefetcher ahead(first);
    // The frags' sequence numbers follow the chain.
    std::uint32_t sequence = pass.first_sequence;
    for (frag* f = first; f; f = f->next, ++sequence) {
      ahead.step();
      check.reach(sequence, pass.stretch);
      const std::uint32_t old_address = f->address;
      const std::uint32_t new_address = old_address + static_cast<std::uint32_t>(pass.stretch);
      f->address = new_address;
      std::int32_t growth = 0;
      switch (f->kind) {
        case frag_fill: break;
        case frag_align:
        case frag_align_code:
          growth = alignment_padding(f, new_address + static_cast<std::uint32_t>(f->fixed_size)) -
                   alignment_padding(f, old_address + static_cast<std::uint32_t>(f->fixed_size));
          break;
        case frag_org: {
          check.give_up();
          // The gap is measured from the frag's own end where it now stands,
          // so a frag pushed past its target by growth earlier in this pass
          // is a backward .org too, and the next frag never starts inside
          // this one. (Otherwise the same as target minus the next frag's
          // old address, less the stretch.)
          const std::int64_t old_end = std::int64_t{old_address} + f->fixed_size;
          const std::int64_t old_gap = f->next ? std::int64_t{f->next->address} - old_end : 0;
          std::int64_t gap =
              wrap(variable_target(f) - (std::int64_t{new_address} + f->fixed_size));
          if (gap < 0) {
            report_error("attempt to .org backwards ignored");
            gap = 0;
          }
          growth = wrap(gap - old_gap);
          break;
        }
        case frag_space:
          if (symbol* sym = f->var_symbol) {
            check.give_up();
            std::int32_t count = symbol_value(sym);
            if (sym->frag != &zero_frag) report_error(".space specifies non-absolute value");
            f->var_symbol = nullptr;
            if (count < 0) {
              report_warning(".space or .fill with negative value, ignored");
              count = 0;
            }
            growth = count;
            f->var_offset = count;
          }
          break;
        case frag_machine_dependent:
          growth = relax_machine_dependent(f, old_address, pass, check);
          break;
        default: unexpected_kind(f->kind, __LINE__);
      }
      if (growth) {
        pass.stretch = wrap(std::int64_t{pass.stretch} + growth);
        changed = true;
      }
    }
    if (!changed) break;
    after_change = true;
  }
}

unsigned relax_last_pass_count() { return last_pass_count; }

void dump_fixup(const fixup* f) {
  std::fprintf(stderr, "fix %lx %s:%d", identity(f), f->file ? f->file : "", static_cast<int>(f->line));
  if (f->pcrel) std::fputs(" pcrel", stderr);
  if (f->pcrel_adjust) std::fprintf(stderr, " pcrel_adjust=%d", f->pcrel_adjust);
  if (f->im_disp) std::fputs(" im_disp", stderr);
  if (f->tcbit) std::fputs(" tcbit", stderr);
  if (f->done) std::fputs(" done", stderr);
  std::fprintf(stderr, "\n    size=%d frag=%lx where=%ld offset=%lx addnumber=%lx", f->fx_size,
               identity(f->frag), static_cast<long>(f->where),
               static_cast<unsigned long>(static_cast<std::uint32_t>(f->offset)),
               static_cast<unsigned long>(static_cast<std::uint32_t>(f->addnumber)));
  debug_print_depth = 1;
  if (f->add_symbol) {
    std::fputs("\n   +<", stderr);
    debug_print_symbol(stderr, f->add_symbol);
    std::fputc('>', stderr);
  }
  if (f->sub_symbol) {
    std::fputs("\n   -<", stderr);
    debug_print_symbol(stderr, f->sub_symbol);
    std::fputc('>', stderr);
  }
  std::fputc('\n', stderr);
}
