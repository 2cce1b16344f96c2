/*
 * Turns input sections, the linker script and the options into output sections with addresses, for
 * final and relocatable links. In a final link layout_engine distributes the inputs over plans,
 * decides which PROVIDE assignments act, then walks the ordered items twice while dot_, the region
 * cursors and the symbol values move along. allocate_commons has to come before that, because the
 * engine collects the COMMON section with the object sections. A relocatable link ignores the
 * script and merges sections by name. choose_entry reads the finished outputs, so it belongs after
 * layout.
 */
#include "linker/layout.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "linker/diag.h"
#include "linker/gc.h"

namespace {

// Rounds up by division, so the alignment need not be a power of two: 10 aligned to 6 gives 12. An
// alignment of 0 or 1 returns the value unchanged, which also keeps 0 away from the division.
std::uint64_t align_up(std::uint64_t value, std::uint64_t alignment) {
  if (alignment <= 1) return value;
  return (value + alignment - 1) / alignment * alignment;
}

// One output section of the plan: the section, its script description (null
// for orphans) and, per statement of the description, the input sections it
// took.
struct section_plan {
  // Owned by owned_, later by ctx_.outputs or ctx_.kept_alive; the object stays in place when its
  // owner changes.
  output_section* section = nullptr;
  const script_output_section* desc = nullptr;
  // lists[i] belongs to desc->statements[i] and stays empty for statements that are not input
  // patterns; an orphan has just list 0.
  std::vector<std::vector<input_section*>> lists;
  bool discard = false;
};

// A top-level step: an assignment or an output section.
struct plan_item {
  // Points into ctx_.script, so the script must not change while the engine runs.
  const script_assignment* assignment = nullptr;
  std::size_t section = 0;  // index into plans when assignment is null
};

// Lays out one final link. run() works once per object, since build_plan() appends to plans_ and
// finish_outputs() gives the sections away. Regions must exist before layout evaluates ORIGIN or
// LENGTH, and the PROVIDE decisions before the first assign().
class layout_engine {
 public:
  explicit layout_engine(link_context& ctx) : ctx_(ctx) {}

  bool run() {
    if (!make_regions()) return false;
    build_plan();
    decide_provides();
    // Two passes: the first gives every section an address, so that the
    // second can use values defined further on (forward references).
    for (int pass = 0; pass < 2; ++pass) {
      // The first pass keeps most expression errors silent, because a value may be defined further
      // on; the second repeats the work and reports them. With `a = b; b = 4;` the first pass
      // gives `a` whatever `b` held, then sets `b`, and the second gives `a` 4.
      final_ = pass == 1;
      assign_addresses();
      if (final_) check_regions();
      if (diag_error_count()) return false;
    }
    finish_outputs();
    return diag_error_count() == 0;
  }

 private:
  bool make_regions() {
    for (const script_region& r : ctx_.script.regions) {
      memory_region region;
      region.name = r.name;
      region.attributes = r.attributes;
      // Regions are evaluated just once, so errors must be reported here. Each finished region is
      // already in ctx_.regions, so a later one can use ORIGIN or LENGTH of an earlier one.
      final_ = true;
      auto origin = evaluate(*r.origin);
      auto length = evaluate(*r.length);
      if (!origin || !length) return false;
      region.origin = static_cast<std::uint32_t>(*origin);
      region.length = static_cast<std::uint32_t>(*length);
      ctx_.regions.push_back(region);
    }
    return true;
  }

  // An unknown region is reported in the first pass too; place() then sees the error count and
  // returns before using the null result.
  memory_region* region(const std::string& name, const std::string& file, int line) {
    for (memory_region& r : ctx_.regions)
      if (r.name == name) return &r;
    diag_error("%s:%d: memory region `%s' not declared", file.c_str(), line, name.c_str());
    return nullptr;
  }

  static bool file_matches(const script_input& in, const object_file& file) {
    // Patterns match the member name of archive members and the whole name
    // otherwise ("libc.a(x.o)" is matched by "x.o" and by "*libc.a:x.o").
    std::string_view name = file.name;
    std::string_view member;
    auto open = name.find('(');
    // In "libc.a(x.o)" the parenthesis is at 6 and the length is 11, so the member has 11 - 6 - 2
    // = 3 characters: "x.o".
    if (open != std::string_view::npos && name.ends_with(')')) {
      member = name.substr(open + 1, name.size() - open - 2);
    }
    auto matches = [&](const std::string& pattern) {
      if (pattern_match(pattern, name)) return true;
      if (!member.empty()) {
        if (pattern_match(pattern, member)) return true;
        std::string joined = std::string(name.substr(0, open)) + ":" + std::string(member);
        if (pattern_match(pattern, joined)) return true;
      }
      return false;
    };
    if (!matches(in.file_pattern)) return false;
    // Exclusions accept the same forms as the file pattern, so "x.o" also excludes that member of
    // an archive.
    for (const std::string& ex : in.exclude_files)
      if (matches(ex)) return false;
    return true;
  }

  // All input sections in link order: the objects', then the COMMON section.
  std::vector<input_section*> all_inputs() {
    // Sections of one file stay adjacent, which lets build_plan() reuse a file match until the
    // file changes. The pointers refer to the files' own elements, so no sections may be added
    // afterwards.
    std::vector<input_section*> list;
    for (auto& file : ctx_.objects)
      for (input_section& s : file->sections) list.push_back(&s);
    for (input_section& s : ctx_.linker_file.sections) list.push_back(&s);
    return list;
  }

  // The kind passed in is provisional; the end of build_plan() sets the real one.
  output_section* new_output(const std::string& name, section_kind kind) {
    auto s = std::make_unique<output_section>();
    s->name = name;
    s->kind = kind;
    output_section* raw = s.get();
    owned_.push_back(std::move(s));
    return raw;
  }

  // The order of steps matters. Patterns run first so that KEEP flags are set before garbage
  // collection, collection runs before orphans are placed so that dead sections get no output of
  // their own, and kinds come last, when the lists no longer change.
  void build_plan() {
    // Sections and statements in script order.
    for (const script_statement& st : ctx_.script.statements) {
      if (auto* a = std::get_if<script_assignment>(&st)) {
        items_.push_back({a, 0});
        continue;
      }
      const auto& desc = std::get<script_output_section>(st);
      section_plan plan;
      plan.desc = &desc;
      plan.discard = desc.name == "/DISCARD/";
      plan.section = new_output(desc.name, section_kind::data);
      plan.lists.resize(desc.statements.size());
      items_.push_back({nullptr, plans_.size()});
      plans_.push_back(std::move(plan));
    }
    const std::vector<input_section*> inputs = all_inputs();
    // Each input pattern, in script order, takes the matching sections not
    // taken yet, file by file.
    for (section_plan& plan : plans_) {
      for (std::size_t i = 0; i < plan.desc->statements.size(); ++i) {
        const auto* in = std::get_if<script_input>(&plan.desc->statements[i]);
        if (!in) continue;
        const object_file* last_file = nullptr;
        bool file_ok = false;
        for (input_section* s : inputs) {
          if (s->assigned) continue;
          if (s->file != last_file) {
            last_file = s->file;
            file_ok = file_matches(*in, *s->file);
          }
          if (!file_ok) continue;
          // A statement without section patterns takes whatever is still untaken in the matching
          // files.
          bool hit = in->section_patterns.empty();
          for (const std::string& p : in->section_patterns)
            if (section_name_match(p, s->name)) {
              hit = true;
              break;
            }
          if (!hit) continue;
          s->assigned = true;
          if (in->keep) s->keep = true;
          // The section is already marked assigned, so it cannot come back as an orphan.
          if (plan.discard) {
            s->discarded = true;
            ctx_.dropped.push_back(s);
            continue;
          }
          plan.lists[i].push_back(s);
        }
        // The sort is stable, so equal names keep link order, and it covers only what this one
        // statement took.
        if (in->sort_by_name)
          std::stable_sort(plan.lists[i].begin(), plan.lists[i].end(),
                           [](const input_section* a, const input_section* b) {
                             return a->name < b->name;
                           });
      }
    }
    if (ctx_.options.gc_sections) {
      std::set<std::string> names;
      collect_script_names(names);
      mark_live_sections(ctx_, names);
      // Emptied lists keep their position, because place() finds them by statement index.
      for (section_plan& plan : plans_)
        for (auto& list : plan.lists)
          std::erase_if(list, [](const input_section* s) { return !s->live; });
    }
    // Orphans: sections no pattern took get an output section of their own
    // name, after the last output section of the same kind.
    std::unordered_map<std::string, std::size_t> orphan_plans;
    for (input_section* s : inputs) {
      if (s->assigned || !s->live) continue;
      s->assigned = true;
      // allocate_commons() leaves a COMMON section even without common symbols; at size 0 it must
      // not create an output section.
      if (s->size == 0 && s->file == &ctx_.linker_file) continue;
      auto it = orphan_plans.find(s->name);
      if (it == orphan_plans.end()) {
        section_plan plan;
        plan.section = new_output(s->name, s->kind);
        plan.lists.resize(1);
        // Adding a plan can reallocate plans_, so orphan plans are remembered by index, not by
        // pointer.
        std::size_t index = plans_.size();
        plans_.push_back(std::move(plan));
        it = orphan_plans.emplace(s->name, index).first;
        insert_orphan(index, s->kind);
      }
      plans_[it->second].lists[0].push_back(s);
    }
    // Each output section's kind: the widest of its inputs (code and data
    // need contents; bss only when every input is bss).
    for (section_plan& plan : plans_) {
      // A bss input beside a data input gives data, and a single code input gives code. Info
      // requires that all inputs are info, so info mixed with bss becomes data.
      bool any = false, all_bss = true, any_code = false, all_info = true;
      for (auto& list : plan.lists)
        for (input_section* s : list) {
          any = true;
          if (s->kind != section_kind::bss) all_bss = false;
          if (s->kind == section_kind::code) any_code = true;
          if (s->kind != section_kind::info) all_info = false;
          plan.section->alignment = std::max(plan.section->alignment, s->alignment);
        }
      bool has_data = false;
      if (plan.desc)
        for (const section_statement& st : plan.desc->statements)
          if (std::holds_alternative<script_data>(st)) has_data = true;
      // Without inputs or data statements all_bss is still true, so an empty section becomes bss,
      // apart from the .text case below.
      section_kind kind = section_kind::data;
      if (any && all_info) kind = section_kind::info;
      else if (any_code) kind = section_kind::code;
      else if ((any || !has_data) && all_bss && !has_data) kind = section_kind::bss;
      if (plan.desc && plan.desc->noload) kind = section_kind::bss;
      if (!any && !has_data && plan.desc && plan.desc->name == ".text") kind = section_kind::code;
      plan.section->kind = kind;
    }
  }

  // Searching backwards puts successive orphans of a kind in link order. With the items .text,
  // .data and `x = .`, a data orphan goes to index 2, between .data and the assignment, so x comes
  // to lie behind the orphan.
  void insert_orphan(std::size_t plan_index, section_kind kind) {
    // After the last item whose section has this kind; else at the end.
    std::size_t position = items_.size();
    for (std::size_t i = items_.size(); i-- > 0;) {
      if (items_[i].assignment) continue;
      const section_plan& p = plans_[items_[i].section];
      if (p.discard || p.section->name == "/DISCARD/") continue;
      section_kind k = guess_kind(p);
      if (k == kind) {
        position = i + 1;
        break;
      }
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), {nullptr, plan_index});
  }

  // Needed before the real kinds are settled, while script sections still carry the provisional
  // one. The first input found decides; a section without inputs goes by its name, with data as
  // the default.
  static section_kind guess_kind(const section_plan& p) {
    if (!p.desc) return p.section->kind;
    for (auto& list : p.lists)
      for (input_section* s : list) return s->kind;
    const std::string& n = p.desc->name;
    if (n == ".text") return section_kind::code;
    if (n == ".bss") return section_kind::bss;
    return section_kind::data;
  }

  void collect_names(const script_expr& e, std::set<std::string>& names) {
    if (e.what == script_expr::kind::symbol) names.insert(e.text);
    // These arguments name sections, regions or constants, or a symbol that is merely tested.
    // Descending into them could make DEFINED(x) count as a use of x, which would activate its
    // PROVIDE or keep its section during garbage collection.
    if (e.what == script_expr::kind::call && (e.text == "ADDR" || e.text == "LOADADDR" ||
                                              e.text == "SIZEOF" || e.text == "ORIGIN" ||
                                              e.text == "LENGTH" || e.text == "ALIGNOF" ||
                                              e.text == "CONSTANT" || e.text == "DEFINED"))
      return;
    for (const auto& a : e.args) collect_names(*a, names);
  }

  // A PROVIDE takes effect when its symbol is referenced (by objects, -u
  // or another script expression) and defined nowhere else.
  void decide_provides() {
    std::set<std::string> used;
    collect_script_names(used);
    auto decide = [&](const script_assignment& a) {
      // Plain assignments are not recorded, since assign() runs them without consulting
      // active_provides_.
      if (!a.provide && !a.hidden) return;
      if (!a.provide) {
        active_provides_.insert(&a);
        return;
      }
      symbol* s = ctx_.symbols.find(a.name);
      bool referenced = (s && s->referenced) || used.count(a.name) != 0;
      // A symbol the script itself defines does not count as defined elsewhere, so it does not
      // block the PROVIDE.
      bool defined_elsewhere = s && s->kind != symbol_kind::undefined && !s->from_script;
      if (referenced && !defined_elsewhere) active_provides_.insert(&a);
    };
    for (const script_statement& st : ctx_.script.statements) {
      if (auto* a = std::get_if<script_assignment>(&st)) {
        decide(*a);
        continue;
      }
      for (const section_statement& s : std::get<script_output_section>(st).statements)
        if (auto* a = std::get_if<script_assignment>(&s)) decide(*a);
    }
  }

  // Every symbol name script expressions use (and the entry).
  void collect_script_names(std::set<std::string>& used) {
    if (!ctx_.script.entry.empty()) used.insert(ctx_.script.entry);
    auto scan = [&](const script_assignment& a) {
      if (a.value) collect_names(*a.value, used);
    };
    for (const script_statement& st : ctx_.script.statements) {
      if (auto* a = std::get_if<script_assignment>(&st)) {
        scan(*a);
        continue;
      }
      const auto& d = std::get<script_output_section>(st);
      for (const expr_ptr* e : {&d.address, &d.load_address, &d.align, &d.fill})
        if (*e) collect_names(**e, used);
      for (const section_statement& s : d.statements) {
        if (auto* a = std::get_if<script_assignment>(&s)) scan(*a);
        if (auto* v = std::get_if<script_data>(&s)) collect_names(*v->value, used);
      }
    }
  }

  // Searches owned_, so it works only until finish_outputs() hands sections over. If two share a
  // name, the one created first is found.
  const output_section* find_output(const std::string& name) const {
    for (const auto& s : owned_)
      if (s->name == name) return s.get();
    return nullptr;
  }

  // The printf attribute counts the implicit `this`, hence 3 for the format and 4 for the
  // arguments.
  [[gnu::format(printf, 3, 4)]] void expr_error(const script_expr& e, const char* format, ...) {
    if (!final_) return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    diag_error("%s:%d: %s", e.file.c_str(), e.line, text);
  }

  // An empty result means the expression could not be computed, and callers pass it upwards.
  // Binary arithmetic works on unsigned 32-bit values and wraps, so 0 - 4 gives 0xfffffffc; plain
  // numbers, dot_ and symbol values are returned without truncation.
  std::optional<std::uint64_t> evaluate(const script_expr& e) {
    using k = script_expr::kind;
    switch (e.what) {
      case k::number:
        return e.number;
      case k::dot:
        return dot_;
      case k::symbol: {
        const symbol* s = ctx_.symbols.find(e.text);
        // In the first pass 0 stands in for a symbol that may be assigned further on. A symbol
        // still common has no address yet, so it counts as undefined.
        if (!s || s->kind == symbol_kind::undefined || s->kind == symbol_kind::common) {
          if (!final_) return 0;
          expr_error(e, "undefined symbol `%s' referenced in expression", e.text.c_str());
          return std::nullopt;
        }
        return s->final_value();
      }
      case k::unary: {
        auto v = evaluate(*e.args[0]);
        if (!v) return v;
        if (e.text == "-") return static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(*v));
        if (e.text == "~") return static_cast<std::uint32_t>(~static_cast<std::uint32_t>(*v));
        if (e.text == "!") return *v == 0 ? 1 : 0;
        return v;
      }
      case k::ternary: {
        auto c = evaluate(*e.args[0]);
        if (!c) return c;
        // Only the chosen branch is evaluated; `DEFINED(x) ? x : 0` relies on this to avoid an
        // error when x is undefined.
        return evaluate(*e.args[*c ? 1 : 2]);
      }
      case k::binary: {
        auto a = evaluate(*e.args[0]);
        if (!a) return a;
        // Once the left side settles the result, the right side is not evaluated and cannot report
        // errors.
        if (e.text == "&&" && !*a) return 0;
        if (e.text == "||" && *a) return 1;
        auto b = evaluate(*e.args[1]);
        if (!b) return b;
        const std::uint32_t x = static_cast<std::uint32_t>(*a), y = static_cast<std::uint32_t>(*b);
        const std::string& op = e.text;
        if (op == "+") return static_cast<std::uint32_t>(x + y);
        if (op == "-") return static_cast<std::uint32_t>(x - y);
        if (op == "*") return static_cast<std::uint32_t>(x * y);
        if (op == "/" || op == "%") {
          if (y == 0) {
            expr_error(e, "division by zero in expression");
            // The first pass goes on with 0, since the divisor may depend on a value not known
            // yet.
            return final_ ? std::nullopt : std::optional<std::uint64_t>(0);
          }
          return op == "/" ? x / y : x % y;
        }
        // C++ leaves shifts of a 32-bit value by 32 or more undefined, so such counts give 0
        // explicitly.
        if (op == "<<") return y >= 32 ? 0 : static_cast<std::uint32_t>(x << y);
        if (op == ">>") return y >= 32 ? 0 : x >> y;
        if (op == "&") return x & y;
        if (op == "|") return x | y;
        if (op == "^") return x ^ y;
        if (op == "==") return x == y;
        if (op == "!=") return x != y;
        if (op == "<") return x < y;
        if (op == ">") return x > y;
        if (op == "<=") return x <= y;
        if (op == ">=") return x >= y;
        // The left side did not settle the result above, so the right side alone decides.
        if (op == "&&" || op == "||") return *b != 0;
        return std::nullopt;
      }
      case k::call:
        return call(e);
    }
    return std::nullopt;
  }

  // The functions down to LOG2CEIL evaluate their arguments; the ones after it read the first
  // argument's text as a name.
  std::optional<std::uint64_t> call(const script_expr& e) {
    const std::string& f = e.text;
    // With one argument the base is dot_, with two it is the first argument: ALIGN(0x1234, 0x100)
    // gives 0x1300.
    if (f == "ALIGN" || f == "NEXT" || f == "BLOCK") {
      std::uint64_t base = dot_;
      std::optional<std::uint64_t> alignment;
      if (e.args.size() == 2) {
        auto b = evaluate(*e.args[0]);
        if (!b) return b;
        base = *b;
        alignment = evaluate(*e.args[1]);
      } else {
        alignment = evaluate(*e.args[0]);
      }
      if (!alignment) return alignment;
      return static_cast<std::uint32_t>(align_up(base, *alignment));
    }
    if (f == "MAX" || f == "MIN") {
      auto a = evaluate(*e.args[0]);
      auto b = evaluate(*e.args[1]);
      if (!a || !b) return std::nullopt;
      return f == "MAX" ? std::max(*a, *b) : std::min(*a, *b);
    }
    if (f == "ABSOLUTE") return evaluate(*e.args[0]);
    if (f == "LOG2CEIL") {
      auto a = evaluate(*e.args[0]);
      if (!a) return a;
      // Finds the smallest n with 2^n at or above the value: 5 and 8 both give 3, 0 and 1 give 0.
      std::uint64_t n = 0;
      while ((std::uint64_t{1} << n) < *a) ++n;
      return n;
    }
    const std::string& name = e.args[0]->text;
    if (f == "DEFINED") {
      const symbol* s = ctx_.symbols.find(name);
      return s && s->kind != symbol_kind::undefined ? 1 : 0;
    }
    if (f == "CONSTANT") {
      if (name == "MAXPAGESIZE" || name == "COMMONPAGESIZE") return 0x2000;
      expr_error(e, "unknown constant `%s'", name.c_str());
      return std::nullopt;
    }
    if (f == "ORIGIN" || f == "LENGTH") {
      for (const memory_region& r : ctx_.regions)
        if (r.name == name) return f == "ORIGIN" ? r.origin : r.length;
      // Regions are complete before the passes start, so a missing one is no forward reference.
      // final_ is raised briefly to report it in the first pass as well.
      bool was_final = final_;
      final_ = true;
      expr_error(e, "memory region `%s' not declared", name.c_str());
      final_ = was_final;
      return std::nullopt;
    }
    const output_section* s = find_output(name);
    if (!s) {
      expr_error(e, "undefined section `%s' referenced in expression", name.c_str());
      if (!final_) return 0;
      return std::nullopt;
    }
    // For a section further on, the first pass reads initial values and the second reads the
    // results of the first.
    if (f == "ADDR") return s->address;
    if (f == "LOADADDR") return s->load_address;
    if (f == "SIZEOF") return s->size;
    if (f == "ALIGNOF") return s->alignment;
    return std::nullopt;
  }

  // `inside` is the enclosing output section, or null at top level. The value stored in a symbol
  // lasts from the first pass into the second, which is how forward references get theirs.
  void assign(const script_assignment& a, output_section* inside) {
    if ((a.provide || a.hidden) && !active_provides_.count(&a)) return;
    std::uint64_t current = 0;
    symbol* s = nullptr;
    if (a.name == ".") {
      current = dot_;
    } else {
      s = ctx_.symbols.intern(ctx_.symbols.keep_name(a.name));
      if (a.op != "=") {
        if (s->kind == symbol_kind::undefined) {
          if (final_) diag_error("%s:%d: undefined symbol `%s' referenced in expression",
                                 a.file.c_str(), a.line, a.name.c_str());
          return;
        }
        current = s->final_value();
      }
    }
    auto v = evaluate(*a.value);
    if (!v) return;
    std::uint64_t value = *v;
    // For plain `=` no branch below applies and the evaluated value stands. The compound forms
    // wrap at 32 bits.
    std::uint32_t x = static_cast<std::uint32_t>(current), y = static_cast<std::uint32_t>(value);
    if (a.op == "+=") value = x + y;
    else if (a.op == "-=") value = static_cast<std::uint32_t>(x - y);
    else if (a.op == "*=") value = static_cast<std::uint32_t>(x * y);
    else if (a.op == "/=") value = y ? x / y : 0;
    else if (a.op == "<<=") value = y >= 32 ? 0 : static_cast<std::uint32_t>(x << y);
    else if (a.op == ">>=") value = y >= 32 ? 0 : x >> y;
    else if (a.op == "&=") value = x & y;
    else if (a.op == "|=") value = x | y;
    value &= 0xffffffffu;
    if (!s) {
      // Moving back inside a section would lay later bytes over earlier ones. The first pass lets
      // it through, as the value may still be provisional; at top level dot may move either way.
      if (inside && value < dot_ && final_) {
        diag_error("%s:%d: cannot move location counter backwards (from 0x%llx to 0x%llx)",
                   a.file.c_str(), a.line, static_cast<unsigned long long>(dot_),
                   static_cast<unsigned long long>(value));
        return;
      }
      dot_ = value;
      return;
    }
    s->kind = symbol_kind::absolute;
    s->section = nullptr;
    s->value = static_cast<std::uint32_t>(value);
    s->from_script = true;
    s->global = true;
    // Remembers the enclosing output section; finish_outputs() clears it if that section is left
    // out.
    s->script_section = inside;
    s->file = nullptr;
  }

  // In place() these option addresses outrank the script's address expression and the region
  // cursor.
  std::optional<std::uint32_t> override_address(const std::string& name) const {
    if (name == ".text") return ctx_.options.text_address;
    if (name == ".data") return ctx_.options.data_address;
    if (name == ".bss") return ctx_.options.bss_address;
    return std::nullopt;
  }

  // Places one output section and advances dot_ and the region cursors. The start address must be
  // set before the contents are placed, because put() measures offsets from out.address, and the
  // size must be known before regions are charged for it.
  void place(section_plan& plan) {
    output_section& out = *plan.section;
    const script_output_section* d = plan.desc;
    if (plan.discard) return;
    const std::uint64_t dot_before = dot_;
    std::uint64_t alignment = out.alignment;
    // A section ALIGN can raise the start alignment but not lower it below what the inputs need.
    if (d && d->align) {
      auto a = evaluate(*d->align);
      if (a && *a > alignment) alignment = *a;
    }
    memory_region* vma_region = nullptr;
    memory_region* lma_region = nullptr;
    if (d && !d->region.empty()) vma_region = region(d->region, d->file, d->line);
    if (d && !d->load_region.empty()) lma_region = region(d->load_region, d->file, d->line);
    if (diag_error_count()) return;

    // The first two sources are taken as given, without alignment, and put() then pads inside the
    // section: from 0x1002, an input aligned to 4 goes to 0x1004 with offset 2.
    std::uint64_t vma;
    if (auto fixed = override_address(out.name)) {
      vma = *fixed;
    } else if (d && d->address) {
      auto v = evaluate(*d->address);
      vma = v ? *v : 0;
    } else if (vma_region) {
      vma = align_up(vma_region->current, alignment);
    } else {
      vma = align_up(dot_, alignment);
    }
    out.address = static_cast<std::uint32_t>(vma);
    // dot_ stays an absolute address inside the section, which is why offsets below subtract vma.
    dot_ = vma;
    if (d && d->fill) {
      auto f = evaluate(*d->fill);
      if (f) out.fill = static_cast<std::uint8_t>(*f);
    }
    // place() runs in both passes; without clearing, the second would enter each input twice.
    out.inputs.clear();
    out.data_items.clear();
    if (!d) {
      for (input_section* s : plan.lists[0]) put(out, *s);
    } else {
      for (std::size_t i = 0; i < d->statements.size(); ++i) {
        const section_statement& st = d->statements[i];
        if (auto* a = std::get_if<script_assignment>(&st)) {
          assign(*a, &out);
        } else if (std::holds_alternative<script_input>(st)) {
          for (input_section* s : plan.lists[i]) put(out, *s);
        } else if (auto* data = std::get_if<script_data>(&st)) {
          // Data goes at dot_ without padding. A value that cannot be computed is stored as 0, so
          // the item still takes its space and later offsets do not shift.
          auto v = evaluate(*data->value);
          out.data_items.push_back({static_cast<std::uint32_t>(dot_ - vma), data->size,
                                    static_cast<std::uint32_t>(v ? *v : 0)});
          dot_ += data->size;
        } else if (auto* fill = std::get_if<script_fill>(&st)) {
          auto v = evaluate(*fill->value);
          if (v) out.fill = static_cast<std::uint8_t>(*v);
        }
      }
    }
    // The last byte must lie at 0xffffffff or below: a section that ran
    // past it would wrap around to address 0.
    if (dot_ - vma > 0xffffffffu || dot_ > std::uint64_t{1} << 32) {
      // The subtraction is unsigned, so a dot_ moved below vma in the first pass also lands here
      // and is reset. A dot_ of exactly 2^32 passes when vma is above 0, as the last byte is then
      // at 0xffffffff.
      if (final_) diag_error("section %s does not fit in the address space", out.name.c_str());
      dot_ = vma;
    }
    out.size = static_cast<std::uint32_t>(dot_ - vma);
    if (!out.data_items.empty() && out.kind == section_kind::bss) out.kind = section_kind::data;

    // The load address defaults to the run address; an explicit expression outranks the load
    // region.
    std::uint64_t lma = vma;
    if (d && d->load_address) {
      auto v = evaluate(*d->load_address);
      lma = v ? *v : vma;
    } else if (lma_region) {
      lma = align_up(lma_region->current, alignment);
    }
    out.load_address = static_cast<std::uint32_t>(lma);
    if (out.kind == section_kind::info) {
      // Not loaded: address 0, and the location counter goes on where it
      // was.
      out.address = out.load_address = 0;
      dot_ = dot_before;
      return;
    }
    if (vma_region) {
      // Taking the maximum keeps the cursor from going back when a section has an explicit address
      // below space already handed out.
      vma_region->current = std::max<std::uint64_t>(vma_region->current, vma + out.size);
      use(*vma_region, out, vma, out.size);
    }
    // A section without contents takes room in its address region but none in the load region.
    if (lma_region && out.has_contents()) {
      lma_region->current = lma + out.size;
      use(*lma_region, out, lma, out.size);
    }
  }

  // Region bookkeeping for the overflow check: the highest end reached.
  void use(memory_region& r, const output_section& out, std::uint64_t start, std::uint64_t size) {
    // Addresses of the first pass are provisional, so an overflow there proves nothing.
    if (!final_) return;
    std::uint64_t end = start + size;
    // Summed in 64 bits because a region may end at the top of the address space: 0xffff0000 +
    // 0x10000 is 0x100000000, which 32 bits would turn into 0.
    std::uint64_t limit = std::uint64_t{r.origin} + r.length;
    if ((start < r.origin || end > limit) && size != 0) {
      // Keeps the worst excess, not the sum: sections ending 16 and then 48 bytes past the limit
      // leave 48. A section that merely starts too early creates an entry of 0, which
      // check_regions() skips.
      auto& worst = overflow_[&r];
      if (end > limit) worst = std::max(worst, end - limit);
      if (start < r.origin)
        diag_error("section `%s' starts at 0x%llx, before region `%s' (origin 0x%x)",
                   out.name.c_str(), static_cast<unsigned long long>(start), r.name.c_str(),
                   r.origin);
      else
        diag_error("section `%s' will not fit in region `%s'", out.name.c_str(), r.name.c_str());
    }
  }

  void check_regions() {
    for (memory_region& r : ctx_.regions) {
      auto it = overflow_.find(&r);
      if (it != overflow_.end() && it->second > 0)
        diag_error("region `%s' overflowed by %llu bytes", r.name.c_str(),
                   static_cast<unsigned long long>(it->second));
    }
  }

  // Padding comes before the offset is taken, so the gap belongs to the output section: with out
  // at 0x1000 and dot_ at 0x1005, an input aligned to 4 gets offset 8.
  void put(output_section& out, input_section& s) {
    dot_ = align_up(dot_, s.alignment);
    s.out = &out;
    s.out_offset = static_cast<std::uint32_t>(dot_ - out.address);
    out.inputs.push_back(&s);
    dot_ += s.size;
  }

  void assign_addresses() {
    // Each pass starts with the same counter and cursors; symbol values and section results carry
    // over from the pass before.
    dot_ = 0;
    for (memory_region& r : ctx_.regions) r.current = r.origin;
    for (const plan_item& item : items_) {
      if (item.assignment) {
        assign(*item.assignment, nullptr);
      } else {
        place(plans_[item.section]);
      }
    }
  }

  void finish_outputs() {
    // Output order: the plan order; empty sections without data are left
    // out of the file (their addresses still serve ADDR and symbols).
    for (const plan_item& item : items_) {
      if (item.assignment) continue;
      section_plan& plan = plans_[item.section];
      if (plan.discard) continue;
      if (plan.section->size == 0 && plan.section->data_items.empty()) continue;
      // Moving the unique_ptr leaves the section itself in place, so pointers held by inputs and
      // symbols stay valid.
      for (auto it = owned_.begin(); it != owned_.end(); ++it)
        if (it->get() == plan.section) {
          ctx_.outputs.push_back(std::move(*it));
          owned_.erase(it);
          break;
        }
    }
    // Symbols assigned inside a section that is left out point nowhere.
    for (symbol* s : ctx_.symbols.all()) {
      if (!s->script_section) continue;
      bool kept = false;
      for (auto& o : ctx_.outputs)
        if (o.get() == s->script_section) kept = true;
      if (!kept) s->script_section = nullptr;
    }
    // Sections left out are not freed, because empty inputs placed in them still point there
    // through `out`.
    ctx_.kept_alive = std::move(owned_);
  }

  link_context& ctx_;
  std::vector<section_plan> plans_;
  std::vector<plan_item> items_;
  // In creation order: script sections first, then orphans.
  std::vector<std::unique_ptr<output_section>> owned_;
  std::set<const script_assignment*> active_provides_;
  // Bytes past the end of each region. Keyed by address, so ctx_.regions must not grow after
  // make_regions().
  std::unordered_map<memory_region*, std::uint64_t> overflow_;
  // 64 bits wide so that it can hold 2^32, one past the last address.
  std::uint64_t dot_ = 0;
  // True while expression errors are to be reported: during make_regions() and the second pass.
  bool final_ = false;
};

}  // namespace

// Enters names from defsyms and plain script assignments as absolute symbols, without values;
// assign() supplies the script's values during layout. PROVIDE and hidden assignments are left
// out, since decide_provides() settles them.
void predefine_script_symbols(link_context& ctx) {
  auto enter = [&](const std::string& name) {
    if (name == ".") return;
    symbol* s = ctx.symbols.intern(ctx.symbols.keep_name(name));
    s->kind = symbol_kind::absolute;
    s->from_script = true;
  };
  for (const defsym_item& d : ctx.options.defsyms) enter(d.name);
  for (const script_statement& st : ctx.script.statements) {
    if (auto* a = std::get_if<script_assignment>(&st)) {
      if (!a->provide && !a->hidden) enter(a->name);
      continue;
    }
    for (const section_statement& s : std::get<script_output_section>(st).statements)
      if (auto* a = std::get_if<script_assignment>(&s))
        if (!a->provide && !a->hidden) enter(a->name);
  }
}

// Gives the common symbols places in one COMMON section and turns them into defined symbols. Sizes
// 1 and 4 with alignments 1 and 4 get offsets 0 and 4, for a section of size 8 and alignment 4.
void allocate_commons(link_context& ctx) {
  input_section common;
  common.file = &ctx.linker_file;
  common.name = "COMMON";
  common.kind = section_kind::bss;
  common.alignment = 1;
  ctx.linker_file.name = "COMMON";
  ctx.linker_file.sections.clear();
  ctx.linker_file.sections.push_back(common);
  // Symbols keep a pointer to this element, so no section may be added to linker_file afterwards.
  input_section& section = ctx.linker_file.sections.back();
  std::uint64_t offset = 0;
  for (symbol* s : ctx.symbols.all()) {
    if (s->kind != symbol_kind::common) continue;
    offset = align_up(offset, s->common_alignment);
    section.alignment = std::max(section.alignment, s->common_alignment);
    // For a common symbol `value` is the size, so it must be read before the offset replaces it.
    std::uint32_t size = s->value;
    s->kind = symbol_kind::defined;
    s->section = &section;
    s->value = static_cast<std::uint32_t>(offset);
    offset += size;
  }
  section.size = static_cast<std::uint32_t>(offset);
}

bool layout_final(link_context& ctx) {
  layout_engine engine(ctx);
  return engine.run();
}

bool layout_relocatable(link_context& ctx) {
  std::unordered_map<std::string, output_section*> by_name;
  std::vector<std::unique_ptr<output_section>> outputs;
  for (auto& file : ctx.objects)
    for (input_section& s : file->sections) {
      auto it = by_name.find(s.name);
      if (it == by_name.end()) {
        auto o = std::make_unique<output_section>();
        o->name = s.name;
        o->kind = s.kind;
        it = by_name.emplace(s.name, o.get()).first;
        // The vector keeps the order in which names first appear, which the hash map does not; the
        // map's raw pointers survive the moves.
        outputs.push_back(std::move(o));
      }
      output_section& o = *it->second;
      // Code wins over other kinds and bss gives way to them; otherwise the kind seen first stays.
      if (s.kind == section_kind::code) o.kind = section_kind::code;
      if (s.kind != section_kind::bss && o.kind == section_kind::bss) o.kind = s.kind;
      o.alignment = std::max(o.alignment, s.alignment);
      // With size 5 so far and alignment 4, the input starts at offset 8.
      std::uint64_t offset = align_up(o.size, s.alignment);
      s.out = &o;
      s.out_offset = static_cast<std::uint32_t>(offset);
      s.assigned = true;
      o.inputs.push_back(&s);
      o.size = static_cast<std::uint32_t>(offset + s.size);
    }
  // Addresses one after another from 0, the sizes kept even, as the
  // assembler lays out its own objects.
  std::uint64_t address = 0;
  for (auto& o : outputs) {
    o->size = static_cast<std::uint32_t>(align_up(o->size, 2));
    o->address = o->load_address = static_cast<std::uint32_t>(address);
    address += o->size;
    ctx.outputs.push_back(std::move(o));
  }
  // The 64-bit sum shows an overrun instead of wrapping. ctx.outputs has already been filled when
  // this fails.
  if (address > 0xffffffffu) {
    diag_error("the sections do not fit in the address space");
    return false;
  }
  return true;
}

// Needs the outputs and final symbol values, so it runs after layout. An entry named by option or
// script that cannot be found brings a warning, while missing `start` and `_start` fall back
// silently.
void choose_entry(link_context& ctx) {
  // Fallback address: .text, else the first code section, else the first output, else 0.
  auto text_start = [&]() -> std::uint32_t {
    for (auto& o : ctx.outputs)
      if (o->name == ".text") return o->address;
    for (auto& o : ctx.outputs)
      if (o->kind == section_kind::code) return o->address;
    return ctx.outputs.empty() ? 0 : ctx.outputs.front()->address;
  };
  auto value_of = [&](const std::string& name) -> std::optional<std::uint32_t> {
    const symbol* s = ctx.symbols.find(name);
    if (s && (s->kind == symbol_kind::defined || s->kind == symbol_kind::absolute))
      return s->final_value();
    return std::nullopt;
  };
  std::string wanted = !ctx.options.entry.empty() ? ctx.options.entry : ctx.script.entry;
  if (!wanted.empty()) {
    if (auto v = value_of(wanted)) {
      ctx.entry = *v;
      return;
    }
    // Tried after the symbol lookup, so a symbol whose name also reads as a number wins.
    if (auto number = parse_address(wanted)) {
      ctx.entry = *number;
      return;
    }
    ctx.entry = text_start();
    diag_warning("cannot find entry symbol %s; defaulting to 0x%08x", wanted.c_str(), ctx.entry);
    return;
  }
  for (const char* name : {"start", "_start"})
    if (auto v = value_of(name)) {
      ctx.entry = *v;
      return;
    }
  ctx.entry = text_start();
}
