/*
 * Turns the rule table into the shift, reduce, accept and goto tables that drive an LR parser. The
 * constructor of the builder numbers the items and computes the FIRST sets, build() then grows
 * states from the start item through a work list, and the finished states are written out as flat
 * tables. Expanding a state can add lookaheads to one already expanded, which puts that one back
 * on the list, so the tables may be filled only once the list is empty. States refer to each other
 * by index, and state 0 is the start state.
 */
#include "assembler/m68k/operand_grammar.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace operand_grammar {

namespace {

// Because the rule table is constexpr, a right side longer than max_rule_length writes past rhs
// during constant evaluation and fails to compile. Rules 34, 36 and 44 use all 10 places.
constexpr rule make_rule(std::uint8_t lhs, std::initializer_list<std::uint8_t> rhs) {
  rule r;
  r.lhs = lhs;
  r.length = static_cast<std::uint8_t>(rhs.size());
  std::uint8_t i = 0;
  for (std::uint8_t s : rhs) r.rhs[i++] = s;
  return r;
}

// Short names for the rule table.
constexpr std::uint8_t DR = t_dr, AR = t_ar, FPR = t_fpr, FPCR = t_fpcr, LPC = t_lpc,
                       LZPC = t_lzpc, ZDR = t_zdr, ZAR = t_zar, CREG = t_creg,
                       INDEXREG = t_indexreg, EXPR = t_expr, HASH = t_hash, AMP = t_ampersand,
                       LP = t_lparen, RP = t_rparen, PLUS = t_plus, MINUS = t_minus,
                       COMMA = t_comma, LB = t_lbracket, RB = t_rbracket, AT = t_at,
                       SLASH = t_slash;
constexpr std::uint8_t operand = n_operand, generic = n_generic_operand,
                       motorola = n_motorola_operand, mit = n_mit_operand, zireg = n_zireg,
                       zdireg = n_zdireg, zadr = n_zadr, zdr = n_zdr, apc = n_apc,
                       zapc = n_zapc, optzapc = n_optzapc, zpc = n_zpc,
                       optczapc = n_optczapc, optcexpr = n_optcexpr, optexprc = n_optexprc,
                       reglist = n_reglist, ireglist = n_ireglist,
                       reglistpair = n_reglistpair, reglistreg = n_reglistreg;

// A rule's position here is its number, so inserting or moving an entry renumbers the reductions
// the parser sees. A table shorter than rule_count still compiles and is padded with empty rules
// whose left side is symbol 0, so the count has to change together with the entries.
constexpr std::array<rule, rule_count> rule_table = {
    make_rule(n_accept, {operand, t_end}),
    /*  1 */ make_rule(operand, {generic}),
    /*  2 */ make_rule(operand, {motorola}),
    /*  3 */ make_rule(operand, {mit}),
    /*  4 */ make_rule(generic, {DR}),
    /*  5 */ make_rule(generic, {AR}),
    /*  6 */ make_rule(generic, {FPR}),
    /*  7 */ make_rule(generic, {FPCR}),
    /*  8 */ make_rule(generic, {CREG}),
    /*  9 */ make_rule(generic, {EXPR}),
    /* 10 */ make_rule(generic, {HASH, EXPR}),
    /* 11 */ make_rule(generic, {AMP, EXPR}),
    /* 12 */ make_rule(generic, {reglist}),
    /* 13 */ make_rule(motorola, {LP, AR, RP}),
    /* 14 */ make_rule(motorola, {LP, AR, RP, PLUS}),
    /* 15 */ make_rule(motorola, {MINUS, LP, AR, RP}),
    /* 16 */ make_rule(motorola, {LP, EXPR, COMMA, zapc, RP}),
    /* 17 */ make_rule(motorola, {EXPR, LP, zapc, RP}),
    /* 18 */ make_rule(motorola, {LP, LPC, RP}),
    /* 19 */ make_rule(motorola, {LP, ZAR, RP}),
    /* 20 */ make_rule(motorola, {LP, LZPC, RP}),
    /* 21 */ make_rule(motorola, {LP, EXPR, COMMA, zapc, COMMA, zireg, RP}),
    /* 22 */ make_rule(motorola, {LP, EXPR, COMMA, zapc, COMMA, zpc, RP}),
    /* 23 */ make_rule(motorola, {LP, EXPR, COMMA, zdireg, optczapc, RP}),
    /* 24 */ make_rule(motorola, {EXPR, LP, zapc, COMMA, zireg, RP}),
    /* 25 */ make_rule(motorola, {LP, zapc, COMMA, zireg, RP}),
    /* 26 */ make_rule(motorola, {EXPR, LP, zapc, COMMA, zpc, RP}),
    /* 27 */ make_rule(motorola, {LP, zapc, COMMA, zpc, RP}),
    /* 28 */ make_rule(motorola, {EXPR, LP, zdireg, optczapc, RP}),
    /* 29 */ make_rule(motorola, {LP, zdireg, optczapc, RP}),
    /* 30 */ make_rule(motorola, {LP, LB, EXPR, optczapc, RB, COMMA, zireg, optcexpr, RP}),
    /* 31 */ make_rule(motorola, {LP, LB, EXPR, optczapc, RB, optcexpr, RP}),
    /* 32 */ make_rule(motorola, {LP, LB, zapc, RB, COMMA, zireg, optcexpr, RP}),
    /* 33 */ make_rule(motorola, {LP, LB, zapc, RB, optcexpr, RP}),
    /* 34 */ make_rule(motorola, {LP, LB, EXPR, COMMA, zapc, COMMA, zireg, RB, optcexpr, RP}),
    /* 35 */ make_rule(motorola, {LP, LB, zapc, COMMA, zireg, RB, optcexpr, RP}),
    /* 36 */ make_rule(motorola, {LP, LB, EXPR, COMMA, zapc, COMMA, zpc, RB, optcexpr, RP}),
    /* 37 */ make_rule(motorola, {LP, LB, zapc, COMMA, zpc, RB, optcexpr, RP}),
    /* 38 */ make_rule(motorola, {LP, LB, optexprc, zdireg, optczapc, RB, optcexpr, RP}),
    /* 39 */ make_rule(mit, {optzapc, AT}),
    /* 40 */ make_rule(mit, {optzapc, AT, PLUS}),
    /* 41 */ make_rule(mit, {optzapc, AT, MINUS}),
    /* 42 */ make_rule(mit, {optzapc, AT, LP, EXPR, RP}),
    /* 43 */ make_rule(mit, {optzapc, AT, LP, optexprc, zireg, RP}),
    /* 44 */ make_rule(mit, {optzapc, AT, LP, EXPR, RP, AT, LP, optexprc, zireg, RP}),
    /* 45 */ make_rule(mit, {optzapc, AT, LP, EXPR, RP, AT, LP, EXPR, RP}),
    /* 46 */ make_rule(mit, {optzapc, AT, LP, optexprc, zireg, RP, AT, LP, EXPR, RP}),
    /* 47 */ make_rule(zireg, {INDEXREG}),
    /* 48 */ make_rule(zireg, {zadr}),
    /* 49 */ make_rule(zdireg, {INDEXREG}),
    /* 50 */ make_rule(zdireg, {zdr}),
    /* 51 */ make_rule(zadr, {zdr}),
    /* 52 */ make_rule(zadr, {AR}),
    /* 53 */ make_rule(zadr, {ZAR}),
    /* 54 */ make_rule(zdr, {DR}),
    /* 55 */ make_rule(zdr, {ZDR}),
    /* 56 */ make_rule(apc, {AR}),
    /* 57 */ make_rule(apc, {LPC}),
    /* 58 */ make_rule(zapc, {apc}),
    /* 59 */ make_rule(zapc, {LZPC}),
    /* 60 */ make_rule(zapc, {ZAR}),
    /* 61 */ make_rule(optzapc, {}),
    /* 62 */ make_rule(optzapc, {zapc}),
    /* 63 */ make_rule(zpc, {LPC}),
    /* 64 */ make_rule(zpc, {LZPC}),
    /* 65 */ make_rule(optczapc, {}),
    /* 66 */ make_rule(optczapc, {COMMA, zapc}),
    /* 67 */ make_rule(optcexpr, {}),
    /* 68 */ make_rule(optcexpr, {COMMA, EXPR}),
    /* 69 */ make_rule(optexprc, {}),
    /* 70 */ make_rule(optexprc, {EXPR, COMMA}),
    /* 71 */ make_rule(reglist, {reglistpair}),
    /* 72 */ make_rule(reglist, {reglistpair, SLASH, ireglist}),
    /* 73 */ make_rule(reglist, {reglistreg, SLASH, ireglist}),
    /* 74 */ make_rule(ireglist, {reglistreg}),
    /* 75 */ make_rule(ireglist, {reglistpair}),
    /* 76 */ make_rule(ireglist, {reglistpair, SLASH, ireglist}),
    /* 77 */ make_rule(ireglist, {reglistreg, SLASH, ireglist}),
    /* 78 */ make_rule(reglistpair, {reglistreg, MINUS, reglistreg}),
    /* 79 */ make_rule(reglistreg, {DR}),
    /* 80 */ make_rule(reglistreg, {AR}),
    /* 81 */ make_rule(reglistreg, {FPR}),
    /* 82 */ make_rule(reglistreg, {FPCR}),
};

// Terminals and nonterminals share one numbering with the terminals first, so a right side can mix
// both and one comparison tells them apart.
bool is_terminal(std::uint8_t symbol) { return symbol < terminal_count; }

// Sets of terminals (there are 25) as bit masks.
using terminal_set = std::uint32_t;
// Each terminal needs a bit of its own in the 32-bit mask; a 33rd would make the shifts that build
// the sets undefined.
static_assert(terminal_count <= 32);

// The LALR(1) construction: LR(0) item-set cores, with lookaheads merged
// into the state of each core and propagated until nothing changes.
class table_builder {
 public:
  // An item, a rule with a dot in its right side, gets a single number. A rule of length n takes n
  // + 1 numbers, for the dot before each symbol and after the last. Rule 0 has length 2 and takes
  // 0 to 2, rule 1 has length 1 and takes 3 and 4, and rule 2 starts at 5.
  table_builder() {
    int offset = 0;
    for (const rule& r : rule_table) {
      item_base_.push_back(offset);
      offset += r.length + 1;
    }
    item_total_ = offset;
    compute_first_sets();
  }

  parse_tables build() {
    // The start item needs no lookahead of its own, since rule 0 spells out the end token after
    // the operand.
    add_state({{item_id(0, 0), 0}});
    while (!pending_.empty()) {
      int s = pending_.back();
      pending_.pop_back();
      // The flag is cleared before the expansion because a state may pass lookaheads to itself; it
      // must then be able to enter the list again. The loop ends because cores are finite in
      // number and lookahead sets only grow.
      queued_[static_cast<std::size_t>(s)] = false;
      expand(s);
    }
    return fill_tables();
  }

 private:
  struct item_la {
    int item;
    terminal_set lookahead;
  };
  // Only the kernel is stored; the closure is recomputed from it when needed, so merging
  // lookaheads has just one place to update.
  struct state {
    std::vector<item_la> kernel;  // sorted by item
    std::array<int, symbol_count> next{};  // successor state + 1, 0 = none
  };

  int item_id(int rule_number, int dot) const {
    return item_base_[static_cast<std::size_t>(rule_number)] + dot;
  }
  // The last base not above the item belongs to its rule. With bases 0, 3, 5, item 4 finds 5 as
  // the first greater base, steps back to rule 1 and gives dot 1.
  std::pair<int, int> rule_and_dot(int item) const {
    auto it = std::upper_bound(item_base_.begin(), item_base_.end(), item);
    int r = static_cast<int>(it - item_base_.begin()) - 1;
    return {r, item - item_base_[static_cast<std::size_t>(r)]};
  }

  // Repeats over all rules until a full pass changes nothing, because a rule may depend on a
  // symbol whose set grows later. A rule with an empty right side never enters the inner loop, so
  // all_nullable stays true and marks its left side as able to vanish.
  void compute_first_sets() {
    for (int t = 0; t < terminal_count; ++t) first_[static_cast<std::size_t>(t)] = terminal_set{1} << t;
    bool changed = true;
    while (changed) {
      changed = false;
      for (const rule& r : rule_table) {
        terminal_set f = first_[r.lhs];
        bool all_nullable = true;
        for (int i = 0; i < r.length && all_nullable; ++i) {
          f |= first_[r.rhs[static_cast<std::size_t>(i)]];
          all_nullable = nullable_[r.rhs[static_cast<std::size_t>(i)]];
        }
        if (f != first_[r.lhs] || (all_nullable && !nullable_[r.lhs])) {
          first_[r.lhs] = f;
          nullable_[r.lhs] = nullable_[r.lhs] || all_nullable;
          changed = true;
        }
      }
    }
  }

  // FIRST of rhs[from..] followed by `follow`.
  terminal_set first_of_tail(const rule& r, int from, terminal_set follow) const {
    // Symbols are added up to the first that cannot be empty, and `follow` counts only if none
    // stops the scan. In rule 23 the tail after zdireg is optczapc, RP: the first gives a comma
    // but may be empty, so ")" is added and the scan ends with those two.
    terminal_set f = 0;
    for (int i = from; i < r.length; ++i) {
      std::uint8_t s = r.rhs[static_cast<std::size_t>(i)];
      f |= first_[s];
      if (!nullable_[s]) return f;
    }
    return f | follow;
  }

  // Closure of a kernel: the lookahead of every item (0 = absent) and the
  // items present, in the order they were added.
  void closure(const std::vector<item_la>& kernel, std::vector<terminal_set>& la,
               std::vector<int>& present, std::vector<bool>& is_present) const {
    // Presence is tracked apart from the lookahead because the start item is present with an empty
    // set.
    la.assign(static_cast<std::size_t>(item_total_), 0);
    is_present.assign(static_cast<std::size_t>(item_total_), false);
    present.clear();
    std::vector<int> work;
    for (const item_la& k : kernel) {
      la[static_cast<std::size_t>(k.item)] |= k.lookahead;
      if (!is_present[static_cast<std::size_t>(k.item)]) {
        is_present[static_cast<std::size_t>(k.item)] = true;
        present.push_back(k.item);
      }
      work.push_back(k.item);
    }
    while (!work.empty()) {
      int item = work.back();
      work.pop_back();
      auto [r, dot] = rule_and_dot(item);
      const rule& rr = rule_table[static_cast<std::size_t>(r)];
      // A dot at the end or before a terminal brings in no further items.
      if (dot >= rr.length) continue;
      std::uint8_t b = rr.rhs[static_cast<std::size_t>(dot)];
      if (is_terminal(b)) continue;
      // What may follow the nonterminal after the dot is the rest of this rule or, if that can be
      // empty, whatever may follow the rule itself.
      terminal_set add = first_of_tail(rr, dot + 1, la[static_cast<std::size_t>(item)]);
      for (int q = 0; q < rule_count; ++q) {
        if (rule_table[static_cast<std::size_t>(q)].lhs != b) continue;
        int start = item_id(q, 0);
        terminal_set& l = la[static_cast<std::size_t>(start)];
        bool fresh = !is_present[static_cast<std::size_t>(start)];
        // An item goes back to work when its set grows, not just when it is new, since the items
        // it brought in earlier have to receive the added lookaheads too.
        if (fresh || (l | add) != l) {
          l |= add;
          if (fresh) {
            is_present[static_cast<std::size_t>(start)] = true;
            present.push_back(start);
          }
          work.push_back(start);
        }
      }
    }
  }

  // Finds or creates the state of the kernel's core and merges the
  // lookaheads; a state that gained lookaheads is expanded again.
  int add_state(std::vector<item_la> kernel) {
    // Sorting gives equal cores the same key whatever order the items came in, and lets the merge
    // below pair old and new items by index.
    std::sort(kernel.begin(), kernel.end(),
              [](const item_la& a, const item_la& b) { return a.item < b.item; });
    std::vector<int> core;
    for (const item_la& k : kernel) core.push_back(k.item);
    auto found = by_core_.find(core);
    int s;
    bool grew = false;
    if (found == by_core_.end()) {
      s = static_cast<int>(states_.size());
      states_.push_back(state{kernel, {}});
      queued_.push_back(false);
      by_core_.emplace(std::move(core), s);
      // A new state counts as grown even with empty lookaheads; otherwise the start state would
      // never be expanded.
      grew = true;
    } else {
      s = found->second;
      std::vector<item_la>& mine = states_[static_cast<std::size_t>(s)].kernel;
      for (std::size_t i = 0; i < mine.size(); ++i) {
        terminal_set merged = mine[i].lookahead | kernel[i].lookahead;
        if (merged != mine[i].lookahead) {
          mine[i].lookahead = merged;
          grew = true;
        }
      }
    }
    // The flag keeps a state from being listed twice; lookaheads gained while it waits are picked
    // up by the one expansion.
    if (grew && !queued_[static_cast<std::size_t>(s)]) {
      queued_[static_cast<std::size_t>(s)] = true;
      pending_.push_back(s);
    }
    return s;
  }

  void expand(int s) {
    std::vector<terminal_set> la;
    std::vector<int> present;
    std::vector<bool> is_present;
    closure(states_[static_cast<std::size_t>(s)].kernel, la, present, is_present);
    std::sort(present.begin(), present.end());
    std::array<std::vector<item_la>, symbol_count> successors;
    for (int item : present) {
      auto [r, dot] = rule_and_dot(item);
      const rule& rr = rule_table[static_cast<std::size_t>(r)];
      if (dot >= rr.length) continue;
      std::uint8_t x = rr.rhs[static_cast<std::size_t>(dot)];
      // No state follows the end token; fill_tables() writes an accept action for this item
      // instead.
      if (r == 0 && x == t_end) continue;  // accepting
      // Moving the dot over x is the next item number, and the lookahead goes along unchanged.
      successors[x].push_back({item + 1, la[static_cast<std::size_t>(item)]});
    }
    for (int x = 0; x < symbol_count; ++x) {
      if (successors[static_cast<std::size_t>(x)].empty()) continue;
      int target = add_state(std::move(successors[static_cast<std::size_t>(x)]));
      // The state is looked up afresh here because add_state() may have grown the vector and moved
      // its elements. Expanding a state again finds the same cores, so the links keep their
      // values.
      states_[static_cast<std::size_t>(s)].next[static_cast<std::size_t>(x)] = target + 1;
    }
  }

  parse_tables fill_tables() const {
    parse_tables t;
    t.state_count = static_cast<int>(states_.size());
    t.actions.assign(states_.size() * terminal_count, action{});
    // A missing goto reads as 0, which cannot be mistaken for a real one: every successor has its
    // dot past the first symbol, so no transition leads back to state 0.
    t.gotos.assign(states_.size() * nonterminal_count, 0);
    std::vector<terminal_set> la;
    std::vector<int> present;
    std::vector<bool> is_present;
    for (std::size_t s = 0; s < states_.size(); ++s) {
      const state& st = states_[s];
      for (int x = n_accept; x < symbol_count; ++x)
        if (st.next[static_cast<std::size_t>(x)])
          t.gotos[s * nonterminal_count + static_cast<std::size_t>(x - n_accept)] =
              static_cast<std::uint16_t>(st.next[static_cast<std::size_t>(x)] - 1);
      // Shifts go in first, so that a reduction wanting the same cell finds it taken and is
      // counted as a conflict.
      action* row = &t.actions[s * terminal_count];
      for (int x = 0; x < terminal_count; ++x)
        if (st.next[static_cast<std::size_t>(x)])
          row[x] = {action_kind::shift, static_cast<std::uint16_t>(st.next[static_cast<std::size_t>(x)] - 1)};
      // The kernel alone is not enough here: empty rules such as 61 and 65 are complete with the
      // dot at 0 and appear only in the closure.
      closure(st.kernel, la, present, is_present);
      std::sort(present.begin(), present.end());
      for (int item : present) {
        auto [r, dot] = rule_and_dot(item);
        const rule& rr = rule_table[static_cast<std::size_t>(r)];
        if (r == 0 && dot == 1) {
          row[t_end] = {action_kind::accept, 0};
          continue;
        }
        if (dot != rr.length) continue;
        for (int x = 0; x < terminal_count; ++x) {
          // A complete item reduces only on its lookaheads, which is how one state can hold
          // several finished rules. After an address register at the start, the end token reduces
          // by rule 5, "@" by rule 56, and "-" or "/" by rule 80.
          if (!(la[static_cast<std::size_t>(item)] & (terminal_set{1} << x))) continue;
          action& a = row[x];
          if (a.kind == action_kind::error) {
            a = {action_kind::reduce, static_cast<std::uint16_t>(r)};
          } else {
            ++t.conflicts;
            if (a.kind == action_kind::reduce && r < a.target) a.target = static_cast<std::uint16_t>(r);
          }
        }
      }
    }
    return t;
  }

  // Ascending, as the binary search in rule_and_dot() requires.
  std::vector<int> item_base_;
  int item_total_ = 0;
  std::array<terminal_set, symbol_count> first_{};
  std::array<bool, symbol_count> nullable_{};
  std::vector<state> states_;
  // Runs parallel to states_; both must grow together.
  std::vector<bool> queued_;
  std::vector<int> pending_;
  // The key holds item numbers without lookaheads, so states that differ only in lookahead become
  // one, which makes the result LALR(1) rather than LR(1).
  std::map<std::vector<int>, int> by_core_;
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const rule> rules() { return rule_table; }

const parse_tables& tables() {
  // Initialisation of a local static runs once even if several threads arrive together. The
  // builder is a temporary, so its working sets are freed and only the finished tables remain.
  static const parse_tables built = table_builder().build();
  return built;
}

}  // namespace operand_grammar
