#include "compilers/condition_codes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace compilers {

namespace {

// ---------------------------------------------------------------- tables

constexpr std::array<std::string_view, 16> conditions{"hi", "ls", "cc", "cs", "ne", "eq", "vc", "vs",
                                                      "pl", "mi", "ge", "lt", "gt", "le", "hs", "lo"};
// Instructions that leave the integer condition codes unchanged (the
// coprocessor's, starting with "f", too).
constexpr std::array<std::string_view, 10> codes_untouched{"movem", "lea",  "pea",  "exg",  "link",
                                                           "unlk",  "nop",  "movea", "adda", "suba"};
// Control transfers after which the codes are not relied on.
constexpr std::array<std::string_view, 12> barriers{"bra", "jra", "jmp", "jsr",  "bsr", "jbsr",
                                                    "rts", "rte", "rtr", "trap", "illegal", "stop"};
constexpr std::array<std::string_view, 6> unconditional{"bra", "jra", "jmp", "rts", "rte", "rtr"};
constexpr std::array<std::string_view, 3> calls{"jsr", "bsr", "jbsr"};
// Instructions that leave X alone and set C from a comparison.
constexpr std::array<std::string_view, 5> compares{"cmp", "cmpi", "cmpa", "cmpm", "tst"};
// Decrement-and-branch forms that do not read the codes.
constexpr std::array<std::string_view, 3> plain_decrements{"dbra", "dbf", "dbt"};

template <size_t N>
bool in(const std::array<std::string_view, N>& table, std::string_view word) {
  return std::find(table.begin(), table.end(), word) != table.end();
}

// ---------------------------------------------------------------- text helpers

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split_operands(std::string_view s) {
  std::vector<std::string_view> parts;
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '(')
      ++depth;
    else if (s[i] == ')')
      --depth;
    else if (s[i] == ',' && depth == 0) {
      parts.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (!trim(s.substr(start)).empty()) parts.push_back(trim(s.substr(start)));
  return parts;
}

std::string join(const std::vector<std::string>& parts) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += ',';
    out += parts[i];
  }
  return out;
}

struct statement {
  std::string base;  // lower-case mnemonic without its size
  std::string size;  // the size letter, or empty
  std::string_view operands;
};

// An instruction line, or none for labels, directives and blank lines.
std::optional<statement> parse(std::string_view line) {
  if (line.empty() || !is_space(line.front())) return std::nullopt;
  std::string_view body = trim(line);
  if (body.empty() || body.front() == '.' || body.front() == ';' || body.front() == '|' || body.front() == '#')
    return std::nullopt;
  size_t end = 0;
  while (end < body.size() && !is_space(body[end])) ++end;
  std::string word(body.substr(0, end));
  for (char& c : word)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  statement s;
  size_t dot = word.find('.');
  s.base = word.substr(0, dot);
  if (dot != std::string::npos) s.size = word.substr(dot + 1);
  s.operands = trim(body.substr(end));
  return s;
}

// The name a label line defines, or empty.
std::string_view label_of(std::string_view line) {
  if (line.empty() || is_space(line.front()) || line.front() == ';' || line.front() == '|' || line.front() == '#')
    return {};
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return {};
  std::string_view name = line.substr(0, colon);
  for (char c : name)
    if (is_space(c)) return {};
  return name;
}

bool is_condition_reader(std::string_view base) {
  return base.size() == 3 && (base[0] == 'b' || base[0] == 'j' || base[0] == 's') && in(conditions, base.substr(1));
}

bool is_address_register(std::string_view op) {
  return op == "%sp" || op == "%fp" || (op.size() == 3 && op[0] == '%' && op[1] == 'a' && op[2] >= '0' && op[2] <= '7');
}

bool is_data_register(std::string_view op) {
  return op.size() == 3 && op[0] == '%' && op[1] == 'd' && op[2] >= '0' && op[2] <= '7';
}

bool is_general_register(std::string_view op) {
  return is_data_register(op) || (op.size() == 3 && op[0] == '%' && op[1] == 'a' && op[2] >= '0' && op[2] <= '6');
}

enum class kind { other, barrier, dbcc, reader, neutral, move, setter };

kind classify(const statement& s) {
  std::string_view b = s.base;
  if (in(barriers, b)) return kind::barrier;
  if (in(plain_decrements, b)) return kind::barrier;
  if (b.size() == 4 && b.substr(0, 2) == "db" && in(conditions, b.substr(2))) return kind::dbcc;
  if (is_condition_reader(b)) return kind::reader;
  if (in(codes_untouched, b) || (!b.empty() && b[0] == 'f')) return kind::neutral;
  auto ops = split_operands(s.operands);
  if (b == "move" || b == "moveq") return !ops.empty() && is_address_register(ops.back()) ? kind::neutral : kind::move;
  if ((b == "add" || b == "sub" || b == "addq" || b == "subq") && !ops.empty() && is_address_register(ops.back()))
    return kind::neutral;
  return kind::setter;
}

// A number written in decimal or as 0x..., with its sign.
std::optional<long long> parse_number(std::string_view s) {
  bool negative = !s.empty() && s.front() == '-';
  if (negative) s.remove_prefix(1);
  int radix = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    radix = 16;
    s.remove_prefix(2);
  }
  long long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, radix);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return std::nullopt;
  return negative ? -value : value;
}

// An operand addressed from the stack pointer, moved by `bytes` pushed
// bytes. Pushes and pops of their own are refused: they would land on the
// recorded condition.
std::string shift_stack_operand(std::string_view op, int bytes, std::string_view line) {
  if (op.find("%sp") == std::string_view::npos && op.find("%a7") == std::string_view::npos) return std::string(op);
  if (op == "(%sp)" || op == "(%a7)") return "(" + std::to_string(bytes) + ",%sp)";
  if (op.size() > 2 && op.front() == '(' && op.back() == ')') {
    auto parts = split_operands(op.substr(1, op.size() - 2));
    if (parts.size() >= 2 && (parts[1] == "%sp" || parts[1] == "%a7") &&
        (parts.size() == 2 || (parts.size() == 3 && parts[2].find("%sp") == std::string_view::npos &&
                               parts[2].find("%a7") == std::string_view::npos))) {
      std::string disp;
      if (auto n = parse_number(parts[0]))
        disp = std::to_string(*n + bytes);
      else
        disp = std::string(parts[0]) + "+" + std::to_string(bytes);
      return "(" + disp + ",%sp" + (parts.size() == 3 ? "," + std::string(parts[2]) : "") + ")";
    }
  }
  throw condition_codes_error("stack pointer used inside a guarded window: " + std::string(trim(line)));
}

std::string shift_stack_line(const std::string& line, int bytes) {
  auto s = parse(line);
  if (!s) return line;
  std::vector<std::string> ops;
  for (std::string_view op : split_operands(s->operands)) ops.push_back(shift_stack_operand(op, bytes, line));
  std::string out = "\t" + std::string(trim(line).substr(0, trim(line).find_first_of(" \t")));
  if (!ops.empty()) out += "\t" + join(ops);
  return out;
}

// ---------------------------------------------------------------- repairs

using lines_t = std::vector<std::string>;

// subx.l %dN,%dN after a compare reads a stale X: it becomes a test of C.
lines_t carry_from_compares(const lines_t& lines) {
  lines_t out;
  out.reserve(lines.size());
  std::string last_setter;
  for (const std::string& line : lines) {
    auto s = parse(line);
    if (!s) {
      if (!label_of(line).empty()) last_setter.clear();
      out.push_back(line);
      continue;
    }
    auto ops = split_operands(s->operands);
    if (s->base == "subx" && ops.size() == 2 && ops[0] == ops[1] && is_data_register(ops[0]) &&
        in(compares, last_setter)) {
      std::string reg(ops[0]);
      out.push_back("\tscs\t" + reg);
      out.push_back("\text.w\t" + reg);
      out.push_back("\text.l\t" + reg);
      last_setter = "ext";
      continue;
    }
    kind k = classify(*s);
    if (k == kind::setter)
      last_setter = s->base;
    else if (k == kind::barrier)
      last_setter.clear();
    out.push_back(line);
  }
  return out;
}

// Each s<cc> the compiler wrote is followed by and.b #1 on its byte (not
// those of the carry repair, which ext widens). The indices of the added
// lines are returned too: they set the codes but no reader means them.
lines_t normalize_booleans(const lines_t& lines, std::vector<bool>& added) {
  lines_t out;
  out.reserve(lines.size() + lines.size() / 8);
  added.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    out.push_back(lines[i]);
    added.push_back(false);
    auto s = parse(lines[i]);
    if (!s || s->base.size() != 3 || s->base[0] != 's' || !in(conditions, std::string_view(s->base).substr(1)))
      continue;
    auto next = i + 1 < lines.size() ? parse(lines[i + 1]) : std::nullopt;
    if (next && next->base == "ext") continue;
    std::string_view op = s->operands;
    if (op.find("-(") != std::string_view::npos || op.find(")+") != std::string_view::npos)
      throw condition_codes_error("s<cc> to a pushed or popped byte: " + std::string(trim(lines[i])));
    out.push_back("\tand.b\t#1," + std::string(op));
    added.push_back(true);
  }
  return out;
}

std::vector<kind> classify_lines(const lines_t& lines, const std::vector<bool>& added) {
  std::vector<kind> kinds;
  kinds.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (added[i]) {
      kinds.push_back(kind::move);  // keeps the codes of the s<cc> for later readers
      continue;
    }
    if (auto s = parse(lines[i])) {
      kinds.push_back(classify(*s));
      continue;
    }
    std::string_view body = trim(lines[i]);
    bool section = body.substr(0, 5) == ".text" || body.substr(0, 5) == ".data" || body.substr(0, 4) == ".bss" ||
                   body.substr(0, 8) == ".section";
    kinds.push_back(!label_of(lines[i]).empty() || section ? kind::barrier : kind::other);
  }
  return kinds;
}

std::string_view branch_target(std::string_view operands) {
  auto ops = split_operands(operands);
  return ops.empty() ? std::string_view() : ops.back();
}

// Whether the codes are read, on some path, before anything sets them
// again, for each position (before each line; the last entry is the end).
// Control follows labels and branches; a computed jump and a return need
// nothing. With `moves_pass`, moves leave the codes alone as the back end
// believes; otherwise they set them, as they do. A label marked in
// `needed_at` reads the codes.
std::vector<char> codes_live_before(const lines_t& lines, const std::vector<kind>& kinds, bool moves_pass,
                                    const std::vector<char>* needed_at) {
  size_t n = lines.size();
  std::unordered_map<std::string_view, size_t> labels;
  for (size_t i = 0; i < n; ++i)
    if (auto name = label_of(lines[i]); !name.empty()) labels.emplace(name, i);
  std::vector<std::optional<statement>> parsed;
  parsed.reserve(n);
  for (const std::string& l : lines) parsed.push_back(parse(l));
  std::vector<char> live_before(n + 1, 0);
  bool changed = true;
  while (changed) {
    changed = false;
    for (size_t i = n; i-- > 0;) {
      const auto& p = parsed[i];
      kind k = kinds[i];
      bool after = live_before[i + 1] != 0;
      bool live = after;
      if (p && in(calls, p->base)) {
        live = false;
      } else if (p && (k == kind::reader || k == kind::dbcc)) {
        live = true;
      } else if (p && k == kind::barrier) {
        std::string_view target = branch_target(p->operands);
        auto at = labels.find(target);
        bool into = at != labels.end() && live_before[at->second] != 0;
        if (p->base == "bra" || p->base == "jra" || (p->base == "jmp" && at != labels.end()))
          live = into;
        else if (in(plain_decrements, p->base))
          live = after || into;  // reads nothing, goes either way
        else
          live = false;
      } else if (p && (k == kind::setter || (k == kind::move && !moves_pass))) {
        live = false;
      } else if (!p && needed_at && (*needed_at)[i] != 0 && !label_of(lines[i]).empty()) {
        live = true;
      }
      if (live != (live_before[i] != 0)) {
        live_before[i] = live;
        changed = true;
      }
    }
  }
  return live_before;
}

// For each line, whether the codes it leaves must be right for a later
// reader. The back end takes a move for one that leaves the codes alone,
// so a reader wants the codes from before the moves in front of it. Moves
// between a setter and its reader in one block are bridged there (or the
// compare is made again); at a label, though, the codes come in from every
// path into it, so a label that a reader beyond moves wants codes at needs
// them right on all those paths, up to the label itself.
std::vector<bool> codes_live_after(const lines_t& lines, const std::vector<kind>& kinds) {
  auto wanted = codes_live_before(lines, kinds, true, nullptr);
  auto live_before = codes_live_before(lines, kinds, false, &wanted);
  std::vector<bool> result(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) result[i] = live_before[i + 1] != 0;
  return result;
}

// A flag-neutral replacement (two lines) for a long register copy or a
// constant load into a data register.
std::optional<std::pair<std::string, std::string>> neutral_copy(const std::string& line) {
  auto s = parse(line);
  if (!s || (s->base != "move" && s->base != "moveq") || (!s->size.empty() && s->size != "l")) return std::nullopt;
  auto ops = split_operands(s->operands);
  if (ops.size() != 2 || !is_data_register(ops[1])) return std::nullopt;
  std::string to(ops[1]);
  if (is_general_register(ops[0]))
    return std::pair{"\tmovem.l\t" + std::string(ops[0]) + ",-(%sp)", "\tmovem.l\t(%sp)+," + to};
  if (ops[0].size() > 1 && ops[0][0] == '#') {
    if (auto value = parse_number(ops[0].substr(1))) {
      auto bits = static_cast<std::uint32_t>(*value);
      return std::pair{"\tpea\t(" + std::to_string(bits) + ").l", "\tmovem.l\t(%sp)+," + to};
    }
  }
  return std::nullopt;
}

lines_t neutral_copies(const lines_t& lines, std::vector<bool>& added) {
  // The copies that can be made neutral pass the codes on (they will, where
  // that matters), so that a chain of them is seen whole.
  auto kinds = classify_lines(lines, added);
  std::vector<std::optional<std::pair<std::string, std::string>>> copies(lines.size());
  for (size_t i = 0; i < lines.size(); ++i)
    if (kinds[i] == kind::move && !added[i] && (copies[i] = neutral_copy(lines[i]))) kinds[i] = kind::neutral;
  auto live = codes_live_after(lines, kinds);
  lines_t out;
  std::vector<bool> out_added;
  out.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (copies[i] && live[i]) {
      if (auto& copy = copies[i]) {
        out.push_back(std::move(copy->first));
        out.push_back(std::move(copy->second));
        out_added.push_back(false);
        out_added.push_back(false);
        continue;
      }
    }
    out.push_back(lines[i]);
    out_added.push_back(added[i]);
  }
  added = std::move(out_added);
  return out;
}

// Whether the compare on line `setter` (cmp, cmpi, cmpa or tst of
// registers and constants) sets the same codes again on line `until`: none
// of its registers is written on the lines in between.
bool repeatable(const lines_t& lines, size_t setter, size_t until) {
  auto s = parse(lines[setter]);
  if (!s || !in(compares, s->base) || s->base == "cmpm") return false;
  auto regs = split_operands(s->operands);
  for (std::string_view op : regs)
    if (!is_general_register(op) && !(op.size() > 1 && op[0] == '#')) return false;
  for (size_t j = setter + 1; j < until; ++j) {
    auto t = parse(lines[j]);
    if (!t) continue;
    auto ops = split_operands(t->operands);
    if (ops.empty()) continue;
    std::string_view last = ops.back();
    bool last_is_memory = last.front() == '(' && last.find(")+") == std::string_view::npos;
    for (std::string_view r : regs) {
      if (r[0] == '#') continue;
      if (t->base == "exg" && t->operands.find(r) != std::string_view::npos) return false;
      if (t->base == "movem" && !last_is_memory && last.find_first_of("-/") != std::string_view::npos) return false;
      if (!last_is_memory && last.find(r) != std::string_view::npos) return false;
      std::string pre = "-(" + std::string(r) + ")", post = "(" + std::string(r) + ")+";
      for (std::string_view op : ops)
        if (op.find(pre) != std::string_view::npos || op.find(post) != std::string_view::npos) return false;
    }
  }
  return true;
}

lines_t bridge_windows(const lines_t& lines, const std::vector<bool>& added) {
  size_t n = lines.size();
  auto kinds = classify_lines(lines, added);

  // Readers whose codes come from a setter with a move in between: the
  // index of the first move and of the reader. A compare of registers and
  // constants whose operands stay as they are is simply made again right
  // before the reader (or after a move whose codes a reader beyond a label
  // takes): it sets the same codes and leaves X alone, like the move.
  std::vector<std::pair<size_t, size_t>> windows;
  std::unordered_map<size_t, std::string> again_before, again_after;
  std::vector<std::optional<size_t>> setter_of(n);
  std::vector<bool> made_again(n, false);  // lines between a move and a reader whose compare is made again
  std::optional<size_t> setter, first_move;
  for (size_t i = 0; i < n; ++i) {
    switch (kinds[i]) {
      case kind::barrier:
        // Codes that flow into a label come from a setter before it: a
        // window may start after the label as after the setter itself.
        if (!label_of(lines[i]).empty())
          setter = i;
        else
          setter.reset();
        first_move.reset();
        break;
      case kind::setter:
        setter = i;
        first_move.reset();
        break;
      case kind::move:
        setter_of[i] = setter;
        if (setter && !first_move) first_move = i;
        break;
      case kind::reader:
      case kind::dbcc:
        if (setter && first_move) {
          if (repeatable(lines, *setter, i)) {
            again_before[i] = lines[*setter];
            for (size_t j = *first_move; j < i; ++j) made_again[j] = true;
          } else if (kinds[i] == kind::dbcc) {
            throw condition_codes_error("dbcc after a move that changes the codes: " + std::string(trim(lines[i])));
          } else {
            windows.emplace_back(*first_move, i);
          }
        }
        break;
      default:
        break;
    }
  }

  auto live = codes_live_after(lines, kinds);
  std::vector<int> depth(n, 0);
  for (auto [start, reader] : windows)
    for (size_t j = start; j < reader; ++j) depth[j] += 2;
  for (size_t i = 0; i < n; ++i) {
    if (kinds[i] != kind::move || !live[i] || depth[i] != 0) continue;
    if (made_again[i]) continue;
    if (setter_of[i] && repeatable(lines, *setter_of[i], i + 1))
      again_after[i] = lines[*setter_of[i]];
    else
      throw condition_codes_error("condition codes needed across a label after: " + std::string(trim(lines[i])));
  }
  if (windows.empty() && again_before.empty() && again_after.empty()) return lines;
  // A bridged reader leaves the codes of its tst.b: no other reader may
  // still want the first ones.
  if (!windows.empty()) {
    auto after_bridges = kinds;
    // A bridged reader's tst.b sets the codes; the s<cc> that records its
    // condition at the window's start reads them.
    for (auto [start, reader] : windows) {
      after_bridges[reader] = kind::setter;
      after_bridges[start] = kind::reader;
    }
    auto still = codes_live_after(lines, after_bridges);
    std::unordered_map<std::string_view, size_t> labels;
    for (size_t i = 0; i < n; ++i)
      if (auto name = label_of(lines[i]); !name.empty()) labels.emplace(name, i);
    for (auto [start, reader] : windows) {
      bool taken = false;  // the codes at a branch's target (a label passes them on)
      if (auto s = parse(lines[reader]); s && s->base[0] != 's')
        if (auto at = labels.find(branch_target(s->operands)); at != labels.end()) taken = still[at->second];
      if (still[reader] || taken)
        throw condition_codes_error("condition codes read again after a bridged reader: " +
                                    std::string(trim(lines[reader])));
    }
  }

  std::map<size_t, std::vector<size_t>> captures;  // window start -> its readers
  std::unordered_set<size_t> readers;
  for (auto [start, reader] : windows) {
    captures[start].push_back(reader);
    readers.insert(reader);
  }

  lines_t out;
  out.reserve(n + 3 * windows.size());
  std::vector<std::string> stubs;
  int stub_count = 0;
  for (size_t i = 0; i < n; ++i) {
    if (auto c = captures.find(i); c != captures.end()) {
      // Later readers lie deeper on the stack.
      for (auto r = c->second.rbegin(); r != c->second.rend(); ++r)
        out.push_back("\ts" + parse(lines[*r])->base.substr(1) + "\t-(%sp)");
    }
    if (auto a = again_before.find(i); a != again_before.end()) out.push_back(shift_stack_line(a->second, depth[i]));
    if (readers.count(i) != 0) {
      auto s = parse(lines[i]);
      int below = depth[i];  // bytes of longer windows still under this one
      out.push_back("\ttst.b\t(%sp)+");
      if (s->base[0] == 's') {
        out.push_back("\tsne\t" + shift_stack_operand(s->operands, below, lines[i]));
      } else if (below == 0) {
        out.push_back("\t" + std::string(1, s->base[0]) + "ne\t" + std::string(s->operands));
      } else {
        std::string stub = ".Lcodes_exit_" + std::to_string(++stub_count);
        out.push_back("\tjne\t" + stub);
        stubs.push_back(stub + ":");
        stubs.push_back("\tlea\t(" + std::to_string(below) + ",%sp),%sp");
        stubs.push_back("\tjra\t" + std::string(branch_target(s->operands)));
      }
      continue;
    }
    if (depth[i] != 0) {
      auto s = parse(lines[i]);
      // The flag-neutral copies push and pop in one pair; any other push or
      // pop would land on the recorded condition.
      if (s && s->base != "movem" && s->base != "pea" &&
          (s->operands.find("-(%sp)") != std::string_view::npos || s->operands.find("(%sp)+") != std::string_view::npos))
        throw condition_codes_error("stack pointer used inside a guarded window: " + std::string(trim(lines[i])));
      if (s && s->base == "movem" &&
          (s->operands.find("-(%sp)") != std::string_view::npos || s->operands.find("(%sp)+") != std::string_view::npos)) {
        out.push_back(lines[i]);
      } else {
        out.push_back(shift_stack_line(lines[i], depth[i]));
      }
    } else {
      out.push_back(lines[i]);
    }
    if (auto a = again_after.find(i); a != again_after.end()) out.push_back(a->second);
    if (!stubs.empty() && depth[i] == 0) {
      if (auto s = parse(lines[i]); s && in(unconditional, s->base)) {
        out.insert(out.end(), stubs.begin(), stubs.end());
        stubs.clear();
      }
    }
  }
  if (!stubs.empty()) throw condition_codes_error("no place for the exit stubs of a guarded window");
  return out;
}

}  // namespace

std::string repair_condition_codes(std::string_view text) {
  // Inline assembly stands in as opaque instructions that set the codes.
  constexpr std::string_view opaque = "\tvyr.opaque";
  lines_t lines;
  std::vector<std::string> inline_lines;
  bool in_inline = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line == inline_assembly_start || line == inline_assembly_end) {
      in_inline = line == inline_assembly_start;
      continue;
    }
    if (in_inline) {
      inline_lines.emplace_back(line);
      lines.emplace_back(opaque);
    } else {
      lines.emplace_back(line);
    }
  }
  lines = carry_from_compares(lines);
  std::vector<bool> added;
  lines = normalize_booleans(lines, added);
  lines = neutral_copies(lines, added);
  lines = bridge_windows(lines, added);
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t next_inline = 0;
  for (const std::string& l : lines) {
    out += l == opaque && next_inline < inline_lines.size() ? inline_lines[next_inline++] : l;
    out += '\n';
  }
  return out;
}

}  // namespace compilers
