#include "compilers/dialect.h"

#include "compilers/condition_codes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace compilers {

namespace {

// ---------------------------------------------------------------- tables

// What becomes of a section the back end selects, matched by name: the name
// itself or the name followed by "." and anything (".text.startup",
// ".rodata.str1.1"). COFF section names hold 8 characters and an object has
// at most 9 sections, so the many ELF sections fold into a few.
enum class section_kind { text, data, bss, named, dropped };

struct section_rule {
  std::string_view name;
  section_kind kind;
  std::string_view output;  // the section written for kind named
};

constexpr std::array section_rules{
    section_rule{".text", section_kind::text, ""},
    section_rule{".rodata", section_kind::named, ".rodata"},
    section_rule{".data", section_kind::data, ""},
    section_rule{".sdata", section_kind::data, ""},
    section_rule{".tdata", section_kind::data, ""},
    section_rule{".bss", section_kind::bss, ""},
    section_rule{".sbss", section_kind::bss, ""},
    section_rule{".tbss", section_kind::bss, ""},
    // Constructor and destructor tables keep their own sections (the
    // linker collects them by name); ".init_array" reaches the object as
    // ".init_ar", its first 8 characters. Priorities fold into one table.
    section_rule{".init_array", section_kind::named, ".init_array"},
    section_rule{".fini_array", section_kind::named, ".fini_array"},
    section_rule{".ctors", section_kind::named, ".ctors"},
    section_rule{".dtors", section_kind::named, ".dtors"},
    // ELF notes, DWARF, unwind tables and LLVM's own records have no use
    // in a COFF object; their contents are left out.
    section_rule{".note", section_kind::dropped, ""},
    section_rule{".debug", section_kind::dropped, ""},
    section_rule{".eh_frame", section_kind::dropped, ""},
    section_rule{".comment", section_kind::dropped, ""},
    section_rule{".llvm", section_kind::dropped, ""},
};

enum class directive_action {
  pass,          // written as it is
  rename,        // written under another name
  drop,          // no counterpart in a COFF object
  text,          // .text
  data,          // .data
  bss,           // .bss
  section,       // .section NAME[,FLAGS[,TYPE...]]
  pushsection,   // .pushsection NAME...
  popsection,    // .popsection
  previous,      // .previous
  comm,          // .comm NAME,SIZE[,ALIGN]
  lcomm,         // .lcomm NAME,SIZE[,ALIGN]
  local,         // .local NAME
  align_power,   // .p2align N[,FILL[,MAX]]
  align_bytes,   // .balign N[,FILL[,MAX]]
  file,          // .file "NAME" or .file N ["DIR"] "NAME" [md5 ...]
  loc,           // .loc FILE LINE [COLUMN] [flags]
  type,          // .type NAME,@KIND
  size,          // .size NAME,EXPR
  global,        // .globl/.global NAME
  weak,          // .weak NAME
};

struct directive_rule {
  std::string_view name;
  directive_action action;
  std::string_view output = {};
};

constexpr std::array directive_rules{
    directive_rule{".text", directive_action::text},
    directive_rule{".data", directive_action::data},
    directive_rule{".bss", directive_action::bss},
    directive_rule{".section", directive_action::section},
    directive_rule{".pushsection", directive_action::pushsection},
    directive_rule{".popsection", directive_action::popsection},
    directive_rule{".previous", directive_action::previous},
    directive_rule{".comm", directive_action::comm},
    directive_rule{".lcomm", directive_action::lcomm},
    directive_rule{".local", directive_action::local},
    directive_rule{".p2align", directive_action::align_power},
    directive_rule{".p2alignw", directive_action::align_power},
    directive_rule{".p2alignl", directive_action::align_power},
    directive_rule{".balign", directive_action::align_bytes},
    directive_rule{".balignw", directive_action::align_bytes},
    directive_rule{".balignl", directive_action::align_bytes},
    directive_rule{".file", directive_action::file},
    directive_rule{".loc", directive_action::loc},
    directive_rule{".type", directive_action::type},
    directive_rule{".size", directive_action::size},
    directive_rule{".globl", directive_action::global},
    directive_rule{".global", directive_action::global, ".globl"},
    directive_rule{".weak", directive_action::weak},
    directive_rule{".word", directive_action::rename, ".short"},
    directive_rule{".2byte", directive_action::rename, ".short"},
    directive_rule{".4byte", directive_action::rename, ".long"},
    directive_rule{".8byte", directive_action::rename, ".quad"},
    directive_rule{".ident", directive_action::drop},
    directive_rule{".addrsig", directive_action::drop},
    directive_rule{".addrsig_sym", directive_action::drop},
    directive_rule{".hidden", directive_action::drop},
    directive_rule{".internal", directive_action::drop},
    directive_rule{".protected", directive_action::drop},
    directive_rule{".symver", directive_action::drop},
    directive_rule{".end", directive_action::drop},
};

// Branches without a size become the assembler's jump forms, which take
// the shortest branch that reaches and a jump where no branch does, so a
// function of any length assembles for the 68000.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> branch_rules{{
    {"bra", "jra"}, {"bsr", "jbsr"}, {"bhi", "jhi"}, {"bls", "jls"}, {"bcc", "jcc"}, {"bcs", "jcs"},
    {"bne", "jne"}, {"beq", "jeq"}, {"bvc", "jvc"}, {"bvs", "jvs"}, {"bpl", "jpl"}, {"bmi", "jmi"},
    {"bge", "jge"}, {"blt", "jlt"}, {"bgt", "jgt"}, {"ble", "jle"}, {"bhs", "jcc"}, {"blo", "jcs"},
}};

// Instructions whose last (or only) operand is read, not written: a
// pc-relative operand there is valid as it stands.
constexpr std::array<std::string_view, 12> read_only_last_operand{
    "cmp", "cmpa", "cmpi", "cmpm", "cmp2", "btst", "chk", "chk2", "tst", "pea", "jsr", "jmp"};

// Address registers a rewritten destination may borrow, in order of choice.
constexpr std::array<std::string_view, 6> scratch_registers{"%a0", "%a1", "%a2", "%a3", "%a4", "%a5"};

// ---------------------------------------------------------------- text helpers

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool is_symbol_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '$';
}

// The line without its ";" comment (strings are left intact).
std::string_view strip_comment(std::string_view line) {
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == ';') {
      return line.substr(0, i);
    }
  }
  return line;
}

// Splits at commas outside parentheses, brackets and strings.
std::vector<std::string_view> split_operands(std::string_view s) {
  std::vector<std::string_view> parts;
  int depth = 0;
  bool in_string = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
      continue;
    }
    if (c == '"')
      in_string = true;
    else if (c == '(' || c == '[')
      ++depth;
    else if (c == ')' || c == ']')
      --depth;
    else if (c == ',' && depth == 0) {
      parts.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  }
  if (start < s.size() || !parts.empty()) parts.push_back(trim(s.substr(start)));
  return parts;
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i != 0) out += separator;
    out += parts[i];
  }
  return out;
}

std::optional<long> parse_number(std::string_view s) {
  s = trim(s);
  int base = 10;
  if (starts_with(s, "0x") || starts_with(s, "0X")) {
    base = 16;
    s.remove_prefix(2);
  }
  long value = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

// The text of a double-quoted operand without its quotes.
std::string_view unquote(std::string_view s) {
  s = trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// An expression that names a symbol (not only digits and operators).
bool names_symbol(std::string_view expr) {
  for (char c : expr)
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$') return true;
  return false;
}

// Removes the "@PLT" marks of calls (the linker resolves every call
// directly).
std::string drop_plt(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '@' && (s.substr(i + 1, 3) == "PLT" || s.substr(i + 1, 3) == "plt") &&
        (i + 4 >= s.size() || !is_symbol_char(s[i + 4]))) {
      i += 3;
      continue;
    }
    out += s[i];
  }
  return out;
}

// One memory operand in parentheses, split into its parts:
// "(disp,base[,index])"; empty when the operand has another form.
struct paren_operand {
  std::string_view displacement;
  std::string_view base;
  std::string_view index;  // may be empty
};

std::optional<paren_operand> split_paren_operand(std::string_view op) {
  if (op.size() < 2 || op.front() != '(' || op.back() != ')') return std::nullopt;
  auto parts = split_operands(op.substr(1, op.size() - 2));
  if (parts.size() == 2) return paren_operand{parts[0], parts[1], {}};
  if (parts.size() == 3) return paren_operand{parts[0], parts[1], parts[2]};
  return std::nullopt;
}

bool is_pc_relative_symbol(std::string_view op) {
  auto p = split_paren_operand(op);
  return p && p->base == "%pc" && p->index.empty() && names_symbol(p->displacement);
}

// "$HEX" (an absolute address as the back end writes it) as a 32-bit
// number.
std::optional<std::string> absolute_address(std::string_view op) {
  if (op.size() < 2 || op.size() > 17 || op[0] != '$') return std::nullopt;
  unsigned long long value = 0;
  auto [end, ec] = std::from_chars(op.data() + 1, op.data() + op.size(), value, 16);
  if (ec != std::errc() || end != op.data() + op.size()) return std::nullopt;
  char text[16];
  std::snprintf(text, sizeof text, "0x%llx", value & 0xffffffffULL);
  return std::string(text);
}

// A plain symbol operand (or its immediate address) whose name ends in a
// size suffix.
bool ends_like_size(std::string_view op) {
  if (!op.empty() && op.front() == '#') op.remove_prefix(1);
  if (op.size() < 3 || (op[0] >= '0' && op[0] <= '9')) return false;
  for (char c : op)
    if (!is_symbol_char(c)) return false;
  char size = op.back();
  return op[op.size() - 2] == '.' && std::string_view("wlbsWLBS").find(size) != std::string_view::npos;
}

// An index register written without a size is a 32-bit index: the back end
// computes indexes in full registers.
std::string long_index(std::string_view index) {
  if (index.find('.') != std::string_view::npos) return std::string(index);
  size_t star = index.find('*');
  if (star == std::string_view::npos) return std::string(index) + ".l";
  return std::string(index.substr(0, star)) + ".l" + std::string(index.substr(star));
}

unsigned log2_of(long bytes) {
  unsigned n = 0;
  while (n < 31 && (1L << n) < bytes) ++n;
  return n;
}

// ---------------------------------------------------------------- translator

struct section_state {
  std::string directive;  // what selects it in our dialect; empty when dropped
  bool dropped = false;
};

class translator {
 public:
  explicit translator(const dialect_options& options) : options_(options) {}

  std::string run(std::string_view text) {
    out_.reserve(text.size() + text.size() / 4);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      line(text.substr(start, end - start));
      start = end + 1;
    }
    return repair_condition_codes(out_);
  }

 private:
  void line(std::string_view raw) {
    // Inline assembly between ";APP" and ";NO_APP" is marked for the
    // condition-code repairs, which leave it as the programmer wrote it.
    if (std::string_view t = trim(raw); t == ";APP" || t == ";NO_APP") {
      if (prepare_content()) emit(t == ";APP" ? std::string(inline_assembly_start) : std::string(inline_assembly_end));
      return;
    }
    std::string_view s = trim(strip_comment(raw));
    while (!s.empty()) {
      // Labels, possibly followed by a statement on the same line.
      size_t n = 0;
      while (n < s.size() && is_symbol_char(s[n])) ++n;
      if (n > 0 && n < s.size() && s[n] == ':' && !(s[0] >= '0' && s[0] <= '9')) {
        label(s.substr(0, n));
        s = trim(s.substr(n + 1));
        continue;
      }
      break;
    }
    if (s.empty()) return;
    size_t word_end = 0;
    while (word_end < s.size() && !is_space(s[word_end])) ++word_end;
    std::string_view word = s.substr(0, word_end);
    std::string_view rest = trim(s.substr(word_end));
    if (word.front() == '.') {
      directive(word, rest);
    } else if (rest.size() > 0 && rest.front() == '=') {
      content_line(std::string(word) + " " + std::string(rest));
    } else {
      instruction(word, rest);
    }
  }

  // ------------------------------------------------------------ output

  void emit(std::string_view text) {
    out_ += text;
    out_ += '\n';
  }

  // Contents go into the current section, selected when it differs from
  // the one last written.
  bool prepare_content() {
    if (current_.dropped) return false;
    if (emitted_ != current_.directive) {
      emit("\t" + current_.directive);
      emitted_ = current_.directive;
    }
    return true;
  }

  void content_line(const std::string& text) {
    if (prepare_content()) emit("\t" + text);
  }

  void label(std::string_view name) {
    if (!prepare_content()) return;
    bool starts_function = options_.line_numbers && functions_.count(std::string(name)) != 0 &&
                           weak_.count(std::string(name)) == 0;
    if (starts_function) {
      // Function entry for the line-number table; the label defines it.
      emit("\t.def\t" + std::string(name));
      emit(std::string("\t.scl\t") + (globals_.count(std::string(name)) ? "2" : "3"));
      emit("\t.type\t0x24");
      emit("\t.endef");
    }
    out_ += name;
    out_ += ":\n";
    if (starts_function) {
      function_ = std::string(name);
      first_line_ = 0;
      last_line_ = 0;
      function_file_ = -1;
    }
  }

  // ------------------------------------------------------------ sections

  static section_state map_section(std::string_view name, std::string_view flags, std::string_view type) {
    for (const section_rule& r : section_rules) {
      // Left-out families match on any name they begin (".debug_info",
      // ".llvm_addrsig"); the others on the name or the name and ".".
      bool match = r.kind == section_kind::dropped
                       ? starts_with(name, r.name)
                       : name == r.name || (starts_with(name, r.name) && name.size() > r.name.size() &&
                                            name[r.name.size()] == '.');
      if (match) {
        switch (r.kind) {
          case section_kind::text:
            return {".text", false};
          case section_kind::data:
            return {".data", false};
          case section_kind::bss:
            return {".bss", false};
          case section_kind::dropped:
            return {"", true};
          case section_kind::named:
            return {".section\t" + std::string(r.output) + ",\"d\"", false};
        }
      }
    }
    // A section of the program's own: code, storage or data by its flags.
    std::string_view letters = "d";
    if (unquote(flags).find('x') != std::string_view::npos)
      letters = "x";
    else if (type == "@nobits" || type == "%nobits")
      letters = "b";
    return {".section\t" + std::string(name) + ",\"" + std::string(letters) + "\"", false};
  }

  void select(section_state next) {
    previous_ = current_;
    current_ = std::move(next);
  }

  void section_directive(std::string_view rest) {
    auto args = split_operands(rest);
    if (args.empty() || args[0].empty()) return;
    std::string_view name = unquote(args[0]);
    std::string_view flags = args.size() > 1 ? args[1] : std::string_view();
    std::string_view type = args.size() > 2 ? args[2] : std::string_view();
    select(map_section(name, flags, type));
  }

  // ------------------------------------------------------------ directives

  void directive(std::string_view word, std::string_view rest) {
    if (starts_with(word, ".cfi_")) return;  // call-frame records: no COFF counterpart
    const directive_rule* rule = nullptr;
    for (const directive_rule& r : directive_rules)
      if (r.name == word) {
        rule = &r;
        break;
      }
    if (rule == nullptr) {
      content_line(std::string(word) + (rest.empty() ? "" : "\t" + std::string(rest)));
      return;
    }
    auto args = split_operands(rest);
    switch (rule->action) {
      case directive_action::pass:
        content_line(std::string(word) + "\t" + std::string(rest));
        return;
      case directive_action::rename:
        content_line(std::string(rule->output) + "\t" + std::string(rest));
        return;
      case directive_action::drop:
        return;
      case directive_action::text:
        select({".text", false});
        return;
      case directive_action::data:
        select({".data", false});
        return;
      case directive_action::bss:
        select({".bss", false});
        return;
      case directive_action::section:
        section_directive(rest);
        return;
      case directive_action::pushsection:
        stack_.push_back(current_);
        section_directive(rest);
        return;
      case directive_action::popsection:
        if (!stack_.empty()) {
          select(stack_.back());
          stack_.pop_back();
        }
        return;
      case directive_action::previous:
        std::swap(current_, previous_);
        return;
      case directive_action::local:
        for (std::string_view a : args) locals_.insert(std::string(a));
        return;
      case directive_action::comm:
      case directive_action::lcomm:
        common(args, rule->action == directive_action::lcomm);
        return;
      case directive_action::align_power:
      case directive_action::align_bytes: {
        // The optional limit of bytes skipped has no counterpart; the fill
        // byte is kept.
        std::string text = rule->action == directive_action::align_power ? ".p2align\t" : ".balign\t";
        if (!args.empty()) text += std::string(args[0]);
        if (args.size() > 1 && !args[1].empty()) text += "," + std::string(args[1]);
        content_line(text);
        return;
      }
      case directive_action::file:
        file(args, rest);
        return;
      case directive_action::loc:
        loc(rest);
        return;
      case directive_action::type:
        if (args.size() >= 2 && (args[1] == "@function" || args[1] == "%function"))
          functions_.insert(std::string(args[0]));
        return;
      case directive_action::size:
        if (!args.empty() && !function_.empty() && args[0] == function_) end_function();
        return;
      case directive_action::global:
        for (std::string_view a : args) globals_.insert(std::string(a));
        emit_symbol_directive(".globl", rest);
        return;
      case directive_action::weak:
        for (std::string_view a : args) weak_.insert(std::string(a));
        emit_symbol_directive(".weak", rest);
        return;
    }
  }

  // Symbol attributes hold in every section; they are written even while a
  // dropped section is current.
  void emit_symbol_directive(std::string_view name, std::string_view rest) {
    emit("\t" + std::string(name) + "\t" + std::string(rest));
  }

  // .comm NAME,SIZE[,ALIGN]: a global common symbol stays common (its
  // alignment is the linker's choice); a local one (.local or .lcomm)
  // becomes storage of its own in .bss with its alignment.
  void common(const std::vector<std::string_view>& args, bool local) {
    if (args.size() < 2) {
      emit("\t.comm\t" + join(std::vector<std::string>(args.begin(), args.end()), ","));
      return;
    }
    std::string name(args[0]);
    if (!local && locals_.count(name) == 0) {
      emit("\t.comm\t" + name + "," + std::string(args[1]));
      return;
    }
    emit("\t.bss");
    if (args.size() > 2)
      if (auto align = parse_number(args[2]); align && *align > 1) emit("\t.p2align\t" + std::to_string(log2_of(*align)));
    emit(name + ":");
    emit("\t.zero\t" + std::string(args[1]));
    emitted_ = ".bss";
  }

  // .file "NAME" names the source; the numbered form feeds .loc.
  void file(const std::vector<std::string_view>& args, std::string_view rest) {
    if (args.empty()) return;
    std::string_view first = trim(rest);
    if (!first.empty() && first.front() == '"') {
      emit("\t.file\t" + std::string(args[0]));
      return;
    }
    // .file N ["DIR"] "NAME" [md5 VALUE] [source ...]
    size_t space = first.find_first_of(" \t");
    auto number = parse_number(first.substr(0, space));
    if (!number) return;
    std::vector<std::string_view> names;
    std::string_view tail = space == std::string_view::npos ? std::string_view() : first.substr(space);
    size_t i = 0;
    while ((i = tail.find('"', i)) != std::string_view::npos) {
      size_t j = i + 1;
      while (j < tail.size() && tail[j] != '"') j += tail[j] == '\\' ? 2 : 1;
      names.push_back(tail.substr(i + 1, j - i - 1));
      i = j + 1;
      if (names.size() == 2) break;
    }
    if (!names.empty()) files_[*number] = std::string(names.back());
  }

  // .loc FILE LINE ...: inside a function, a COFF line number relative to
  // the function's first line. Lines of other files (inlined from headers)
  // and lines before the first one are left out: COFF line numbers count
  // from the function's start in its own file.
  void loc(std::string_view rest) {
    if (!options_.line_numbers || function_.empty() || current_.dropped) return;
    std::string_view s = trim(rest);
    size_t space = s.find_first_of(" \t");
    auto file_number = parse_number(s.substr(0, space));
    if (!file_number || space == std::string_view::npos) return;
    s = trim(s.substr(space));
    auto line_number = parse_number(s.substr(0, s.find_first_of(" \t")));
    if (!line_number || *line_number <= 0) return;
    if (first_line_ == 0) {
      first_line_ = *line_number;
      function_file_ = *file_number;
      if (!prepare_content()) return;
      emit("\t.def\t.bf");
      emit("\t.val\t.");
      emit("\t.scl\t101");
      emit("\t.line\t" + std::to_string(first_line_));
      emit("\t.endef");
    }
    if (*file_number != function_file_ && !same_file(*file_number, function_file_)) return;
    long relative = *line_number - first_line_ + 1;
    if (relative < 1 || relative > 65535 || relative == last_line_) return;
    last_line_ = relative;
    content_line(".ln\t" + std::to_string(relative));
  }

  bool same_file(long a, long b) const {
    auto ia = files_.find(a), ib = files_.find(b);
    return ia != files_.end() && ib != files_.end() && ia->second == ib->second;
  }

  void end_function() {
    if (first_line_ != 0 && prepare_content()) {
      emit("\t.def\t.ef");
      emit("\t.val\t.");
      emit("\t.scl\t101");
      emit("\t.line\t" + std::to_string(last_line_ > 0 ? last_line_ : 1));
      emit("\t.endef");
    }
    if (prepare_content()) {
      emit("\t.def\t" + function_);
      emit("\t.val\t.");
      emit("\t.scl\t-1");
      emit("\t.endef");
    }
    function_.clear();
  }

  // ------------------------------------------------------------ instructions

  void instruction(std::string_view mnemonic, std::string_view operand_text) {
    std::string operands_joined = drop_plt(operand_text);
    auto parts = split_operands(operands_joined);
    std::vector<std::string> ops;
    ops.reserve(parts.size());
    for (std::string_view p : parts) ops.emplace_back(p);

    std::string name(mnemonic);
    for (const auto& [from, to] : branch_rules)
      if (name == from) {
        name = to;
        break;
      }
    std::string_view base = std::string_view(name).substr(0, name.find('.'));

    // The back end sign-extends words in address registers with ext.l,
    // which only data registers have; movea.w extends the same way.
    if (name == "ext.l" && ops.size() == 1 && ops[0].size() == 3 && ops[0][1] == 'a') {
      content_line("movea.w\t" + ops[0] + "," + ops[0]);
      return;
    }

    // The back end writes absolute addresses as "$" and 64 bits of hex
    // digits, sign-extended ($ffffffffff008000); the address is its low
    // 32 bits.
    for (std::string& op : ops)
      if (auto address = absolute_address(op)) op = *address;

    // The back end zero-extends a word in an address register with
    // and.l #65535, which only data registers have. The same value is
    // built on the stack (a zero long, the register's low word stored into
    // its lower half) and loaded back, all without touching the codes.
    if (name == "and.l" && ops.size() == 2 && ops[0] == "#65535" && ops[1].size() == 3 && ops[1][1] == 'a' &&
        ops[1][2] >= '0' && ops[1][2] <= '6') {
      content_line("pea\t0.w");
      content_line("movem.w\t" + ops[1] + ",(2,%sp)");
      content_line("movea.l\t(%sp)+," + ops[1]);
      return;
    }

    // Indexed operands: a 32-bit index.
    for (std::string& op : ops)
      if (auto p = split_paren_operand(op); p && !p->index.empty())
        op = "(" + std::string(p->displacement) + "," + std::string(p->base) + "," + long_index(p->index) + ")";

    bool last_is_read = std::find(read_only_last_operand.begin(), read_only_last_operand.end(), base) !=
                        read_only_last_operand.end();
    if (!options_.position_independent) {
      // Absolute long addresses reach the whole address space, as source
      // and as destination.
      for (std::string& op : ops)
        if (is_pc_relative_symbol(op)) op = std::string(split_paren_operand(op)->displacement);
    } else if (!ops.empty() && !last_is_read && is_pc_relative_symbol(ops.back())) {
      // A pc-relative destination is not alterable: address it through a
      // borrowed address register, saved on the stack around the access.
      if (pc_relative_destination(name, ops)) return;
    }
    // A symbol whose name ends in ".w", ".l", ".b" or ".s" (a static
    // variable "w" of main is "main.w") would be read by ozm as the symbol
    // before the dot with a size; "+0" keeps the whole name.
    for (std::string& op : ops)
      if (ends_like_size(op)) op += "+0";
    content_line(ops.empty() ? name : name + "\t" + join(ops, ","));
  }

  bool pc_relative_destination(const std::string& name, std::vector<std::string> ops) {
    std::string all = join(ops, ",");
    std::string_view scratch;
    for (std::string_view r : scratch_registers)
      if (all.find(r) == std::string::npos) {
        scratch = r;
        break;
      }
    if (scratch.empty()) return false;
    std::string target(split_paren_operand(ops.back())->displacement);
    ops.back() = "(" + std::string(scratch) + ")";
    // Stack-relative sources move by the 4 bytes pushed.
    for (size_t i = 0; i + 1 < ops.size(); ++i) {
      std::string& op = ops[i];
      if (op.find("%sp") == std::string::npos) continue;
      if (op == "(%sp)") {
        op = "(4,%sp)";
      } else if (auto p = split_paren_operand(op); p && p->base == "%sp") {
        op = "(" + std::string(p->displacement) + "+4,%sp" + (p->index.empty() ? "" : "," + std::string(p->index)) +
             ")";
      } else {
        return false;  // -(%sp), (%sp)+ or an index through %sp: left for ozm to report
      }
    }
    content_line("move.l\t" + std::string(scratch) + ",-(%sp)");
    content_line("lea\t(" + target + ",%pc)," + std::string(scratch));
    content_line(name + "\t" + join(ops, ","));
    content_line("move.l\t(%sp)+," + std::string(scratch));
    return true;
  }

  const dialect_options& options_;
  std::string out_;
  section_state current_{".text", false};
  section_state previous_{".text", false};
  std::vector<section_state> stack_;
  std::string emitted_ = ".text";  // ozm starts in .text
  std::unordered_set<std::string> locals_;
  std::unordered_set<std::string> functions_;
  std::unordered_set<std::string> globals_;
  std::unordered_set<std::string> weak_;
  std::unordered_map<long, std::string> files_;
  std::string function_;
  long first_line_ = 0;
  long last_line_ = 0;
  long function_file_ = -1;
};

}  // namespace

std::string drop_pseudo_file_markers(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  // The marker that returns from the pseudo-files repeats the one before
  // them when nothing came in between; it goes too.
  bool marker_last = false;
  bool dropped_since = false;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(start, next - start);
    start = next;
    if (!starts_with(line, "# ")) {
      out += line;
      marker_last = false;
      dropped_since = false;
      continue;
    }
    size_t quote = line.find('"');
    std::string_view name = quote == std::string_view::npos ? std::string_view() : line.substr(quote);
    if (starts_with(name, "\"<built-in>\"") || starts_with(name, "\"<command line>\"")) {
      dropped_since = true;
      continue;
    }
    std::string_view flags = trim(name.substr(std::min(name.size(), name.find('"', 1) + 1)));
    if (!flags.empty() && flags.back() == '\n') flags = trim(flags.substr(0, flags.size() - 1));
    if (marker_last && dropped_since && flags == "2") continue;
    out += line;
    marker_last = true;
    dropped_since = false;
  }
  return out;
}

std::string translate_llvm_assembly(std::string_view text, const dialect_options& options) {
  return translator(options).run(text);
}

}  // namespace compilers
