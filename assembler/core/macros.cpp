#include "assembler/core/macros.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "assembler/core/cond.h"
#include "assembler/core/frags.h"
#include "assembler/core/hash.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/statements.h"
#include "assembler/core/string_buffer.h"
#include "assembler/core/symbols.h"

namespace {

// Positions of parameters that are not positional.
constexpr int qualifier_position = -1;  // MRI «name.q»: what \0 yields
constexpr int narg_position = -2;       // MRI NARG: the number of arguments
constexpr int local_position = -3;      // MRI LOCAL name

constexpr const char* eof_in_macro = "unexpected end of file in macro definition";
constexpr const char* eof_in_repeat = "unexpected end of file in irp or irpc";

struct formal_param {
  string_buffer name;  // terminated: formal tables use it as their key
  string_buffer default_text;
  string_buffer actual_text;
  int position = 0;

  const string_buffer& value() const { return actual_text.empty() ? default_text : actual_text; }
};

using formal_list = std::vector<std::unique_ptr<formal_param>>;

struct macro_def {
  std::string name;  // lower case; the key in the macro table
  string_buffer body;
  int formal_count = 0;
  formal_list formals;  // declaration order (an MRI qualifier goes first)
  std::unique_ptr<hash_table> formal_table = hash_create();
};

void delete_macro(void* value);

struct macro_state {
  macro_state() = default;
  macro_state(const macro_state&) = delete;
  macro_state& operator=(const macro_state&) = delete;
  ~macro_state() { drop_table(); }

  // Frees every macro and the table.
  void drop_table() {
    if (!table) return;
    table->for_each([](const char*, void* value) { delete_macro(value); });
    hash_destroy(table);
  }

  std::unique_ptr<hash_table> table;  // lower-case name -> owned macro_def
  bool defined = false;               // a macro was defined: calls are looked for
  int expansion_count = 0;
  int local_label_count = 0;
  bool mri = false;
  macro_evaluator evaluator = nullptr;
};
macro_state state;

hash_table& macro_table() {
  if (!state.table) state.table = hash_create();
  return *state.table;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool token_start(char c) { return is_letter(c) || c == '_' || c == '$'; }
bool token_char(char c) { return token_start(c) || is_digit(c); }
bool is_blank(char c) { return c == ' ' || c == '\t'; }
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_argument_separator(char c) {
  switch (c) {
    case ' ': case '\t': case ',': case '"': case ';': case '(': case ')': case '<': case '>':
      return true;
    default:
      return false;
  }
}

// Does `text` hold `word` at `index` (compared without regard to case)?
bool begins_with_word(std::string_view text, std::size_t index, std::string_view word) {
  if (text.size() - index < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (to_lower(text[index + i]) != to_lower(word[i])) return false;
  return true;
}

std::size_t skip_blanks(std::string_view text, std::size_t index) {
  while (index < text.size() && is_blank(text[index])) ++index;
  return index;
}

// Blanks, at most one ",", blanks.
std::size_t skip_separator(std::string_view text, std::size_t index) {
  index = skip_blanks(text, index);
  if (index < text.size() && text[index] == ',') ++index;
  return skip_blanks(text, index);
}

// Appends the name token at `index` (possibly empty) to `out`; returns the
// index after it.
std::size_t get_token(std::string_view text, std::size_t index, string_buffer& out) {
  std::size_t end = index;
  if (end < text.size() && token_start(text[end]))
    while (++end < text.size() && token_char(text[end])) {
    }
  out.append(text.substr(index, end - index));
  return end;
}

formal_param* find_formal(const hash_table& table, std::string_view name) {
  return static_cast<formal_param*>(hash_lookup(&table, name));
}

// «<expr>» in an argument outside MRI mode: the character whose code the
// expression gives. The expression ends at the next ">", which is skipped.
std::size_t read_character_code(string_buffer& text, std::size_t index, string_buffer& out) {
  std::int32_t code = 0;
  std::size_t close = text.view().find('>', index);
  // The ">" would otherwise be read as a comparison operator.
  if (close != std::string_view::npos) text[close] = '\0';
  std::size_t end = index;
  if (state.evaluator)
    end = state.evaluator(text, index, "character code in string must be absolute expression", &code);
  if (close != std::string_view::npos) text[close] = '>';
  out.append(static_cast<char>(code));
  return std::min(end + 1, text.size());
}

// One argument value at `index` of `text` into `out` (cleared first);
// returns the index after it.
std::size_t read_value(string_buffer& text, std::size_t index, string_buffer& out) {
  out.clear();
  std::string_view t = text.view();
  const std::size_t n = t.size();
  index = skip_blanks(t, index);
  if (index >= n) return index;

  // A based constant such as H'FF.
  if (n > 2 && index + 1 < n && t[index + 1] == '\'' &&
      std::string_view("BDHQbdhq").find(t[index]) != std::string_view::npos) {
    std::size_t end = index;
    while (end < n && !is_argument_separator(t[end])) ++end;
    out.append(t.substr(index, end - index));
    return end;
  }

  if (t[index] == '"' || t[index] == '<') {
    while (index < n && (t[index] == '"' || t[index] == '<')) {
      if (t[index] == '"') {
        // A doubled quote stands for one.
        ++index;
        while (index < n) {
          if (t[index] == '"') {
            ++index;
            if (index >= n || t[index] != '"') break;
          }
          out.append(t[index++]);
        }
      } else if (state.mri) {
        // Up to the balancing ">"; "!" makes the next character literal.
        int nesting = 0;
        ++index;
        while (index < n && (t[index] != '>' || nesting > 0)) {
          if (t[index] == '!') {
            if (++index < n) out.append(t[index++]);
            continue;
          }
          if (t[index] == '>') --nesting;
          if (t[index] == '<') ++nesting;
          out.append(t[index++]);
        }
        if (index < n) ++index;
      } else {
        index = read_character_code(text, index + 1, out);
        t = text.view();
      }
    }
    return index;
  }

  // A plain word; a quoted part runs to its closing quote, blanks and commas
  // included.
  while (index < n && !is_blank(t[index]) && t[index] != ',' && t[index] != '<') {
    if (t[index] == '"' || t[index] == '\'') {
      char quote = t[index];
      out.append(t[index++]);
      while (index < n && t[index] != quote) out.append(t[index++]);
      if (index == n) return index;
    }
    out.append(t[index++]);
  }
  return index;
}

// A parameter reference: the name token at `index`, optionally followed by
// `glue` (consumed), is replaced by the parameter's value; a name that is no
// parameter is written as it stands, after a backslash when `mark_unknown`.
std::size_t substitute(std::string_view body, std::size_t index, char glue, bool mark_unknown,
                       const hash_table& table, string_buffer& token, string_buffer& out) {
  token.clear();
  index = get_token(body, index, token);
  if (glue && index < body.size() && body[index] == glue) ++index;
  if (const formal_param* f = find_formal(table, token.view())) {
    out.append(f->value());
  } else {
    if (mark_unknown) out.append('\\');
    out.append(token);
  }
  return index;
}

// LOCAL names bound for one expansion; the table is put back as it was when
// the expansion ends.
class local_names {
 public:
  explicit local_names(hash_table& table) : table_(table) {}
  local_names(const local_names&) = delete;
  local_names& operator=(const local_names&) = delete;
  ~local_names() {
    // Newest first, so a name declared twice ends up as it was before.
    for (auto it = bound_.rbegin(); it != bound_.rend(); ++it) {
      if (it->shadowed)
        hash_put(&table_, it->param->name.data(), it->shadowed);
      else
        hash_remove(&table_, it->param->name.view());
    }
  }

  void bind(std::string_view name) {
    auto param = std::make_unique<formal_param>();
    param->name.append(name);
    param->name.terminate();
    param->position = local_position;
    char label[24];
    std::snprintf(label, sizeof label, "LL%04x", ++state.local_label_count);
    param->actual_text.append(label);
    void* shadowed = hash_lookup(&table_, name);
    hash_put(&table_, param->name.data(), param.get());
    bound_.push_back({std::move(param), shadowed});
  }

 private:
  struct binding {
    std::unique_ptr<formal_param> param;
    void* shadowed;
  };
  hash_table& table_;
  std::vector<binding> bound_;
};

// Builds the expansion of `body` into `out`. Returns null or an error text
// (the expansion stops there).
const char* expand_body(std::string_view body, string_buffer& out, const formal_list& formals,
                        hash_table& table, bool locals_allowed) {
  const bool mri = state.mri;
  local_names locals(table);
  string_buffer token;
  const std::size_t n = body.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = body[i];
    if (c == '&') {
      if (mri && i + 1 < n && body[i + 1] == '&')
        i = substitute(body, i + 2, 0, false, table, token, out);
      else
        i = substitute(body, i + 1, mri ? 0 : '&', true, table, token, out);
    } else if (c == '\\') {
      const char next = i + 1 < n ? body[i + 1] : '\0';
      if (next == '(') {
        std::size_t close = body.find(')', i + 2);
        if (close == std::string_view::npos) return "missplaced )";
        out.append(body.substr(i + 2, close - (i + 2)));
        i = close + 1;
      } else if (next == '@') {
        char number[16];
        std::snprintf(number, sizeof number, "%05d", state.expansion_count);
        out.append(number);
        i += 2;
      } else if (next == '&') {
        out.append("\\&");
        i += 2;
      } else if (mri && (is_letter(next) || is_digit(next))) {
        const int d = is_digit(next) ? next - '0'
                      : next >= 'a'  ? next - 'a' + 10
                                     : next - 'A' + 10;
        for (const auto& f : formals)
          if (f->position == d - 1) {
            out.append(f->value());
            break;
          }
        i += 2;
      } else {
        i = substitute(body, i + 1, mri ? 0 : '\'', true, table, token, out);
      }
    } else if (mri && token_start(c)) {
      if (locals_allowed && i + 5 < n && begins_with_word(body, i, "LOCAL") && is_blank(body[i + 5])) {
        // The rest of the line names local labels; only its newline stays.
        i = skip_blanks(body, i + 5);
        for (;;) {
          token.clear();
          std::size_t after = get_token(body, i, token);
          if (token.empty()) break;
          locals.bind(token.view());
          i = skip_separator(body, after);
        }
        while (i < n && body[i] != '\n') ++i;
      } else {
        i = substitute(body, i, 0, false, table, token, out);
      }
    } else if (mri && c == '=' && i + 1 < n && body[i + 1] == '=') {
      token.clear();
      i = get_token(body, i + 2, token);
      if (const formal_param* f = find_formal(table, token.view())) {
        out.append(f->actual_text.empty() ? "0" : "-1");
      } else {
        out.append("==");
        out.append(token);
      }
    } else {
      out.append(c);
      ++i;
    }
  }
  return nullptr;
}

// Index of the first parameter at or after `from` that takes positional
// arguments, or formals.size().
std::size_t next_positional(const formal_list& formals, std::size_t from) {
  while (from < formals.size() && formals[from]->position < 0) ++from;
  return from;
}

// Binds the argument text to the macro's parameters (adding nameless ones in
// MRI mode) and expands the body. Returns null or an error text.
const char* bind_and_expand(macro_def& m, string_buffer& args, string_buffer& out) {
  formal_list& formals = m.formals;
  for (auto& f : formals) f->actual_text.clear();
  std::size_t index = 0;
  std::string_view a = args.view();
  const std::size_t n = a.size();

  if (state.mri && n > 0 && a[0] == '.') {
    auto qualifier = std::make_unique<formal_param>();
    qualifier->position = qualifier_position;
    index = read_value(args, 1, qualifier->actual_text);
    formals.insert(formals.begin(), std::move(qualifier));
    a = args.view();
  }

  std::size_t next = next_positional(formals, 0);
  bool keyword_seen = false;
  bool positional_seen = false;
  int argument_count = 0;
  string_buffer token;
  const char* error = nullptr;
  index = skip_blanks(a, index);
  while (index < n) {
    const std::size_t started = index;
    std::size_t look = index;
    while (look < n && !is_argument_separator(a[look]) && a[look] != '=') ++look;
    formal_param* target = nullptr;
    if (look < n && a[look] == '=') {
      if (positional_seen) {
        error = "can't mix positional and keyword arguments";
        break;
      }
      token.clear();
      index = get_token(a, index, token);
      if (index >= n || a[index] != '=') {
        error = "confusion in formal parameters";
        break;
      }
      target = find_formal(*m.formal_table, token.view());
      if (!target) {
        error = "macro formal argument does not exist";
        break;
      }
      index = read_value(args, index + 1, target->actual_text);
      keyword_seen = true;
    } else {
      if (keyword_seen) {
        error = "can't mix positional and keyword arguments";
        break;
      }
      if (next >= formals.size()) {
        if (!state.mri) {
          error = "too many positional arguments";
          break;
        }
        int position = 0;
        for (const auto& f : formals) position = std::max(position, f->position + 1);
        auto extra = std::make_unique<formal_param>();
        extra->position = position;
        formals.push_back(std::move(extra));
        next = formals.size() - 1;
      }
      target = formals[next].get();
      index = read_value(args, index, target->actual_text);
      next = next_positional(formals, next + 1);
      positional_seen = true;
    }
    a = args.view();
    if (!target->actual_text.empty()) ++argument_count;
    if (!state.mri) {
      index = skip_separator(a, index);
    } else {
      if (index < n && a[index] == ',') ++index;
      if (index < n && is_blank(a[index])) break;  // the rest is a comment
    }
    if (index == started) break;  // nothing could be read here
  }

  if (!error) {
    if (state.mri)
      for (auto& f : formals)
        if (f->position == narg_position) {
          f->actual_text.clear();
          f->actual_text.append(std::to_string(argument_count));
        }
    error = expand_body(m.body.view(), out, formals, *m.formal_table, true);
  }
  // Nameless parameters (the qualifier, extra positional arguments) belong
  // to this call only.
  std::erase_if(formals, [](const std::unique_ptr<formal_param>& f) { return f->name.empty(); });
  if (!error) ++state.expansion_count;
  return error;
}

void delete_macro(void* value) { std::unique_ptr<macro_def> gone(static_cast<macro_def*>(value)); }

// The rest of the statement at input_pos, up to its end character (where
// input_pos is left).
void copy_rest_of_statement(string_buffer& out) {
  const char* start = input_pos;
  while (*input_pos && !is_end_of_statement(*input_pos)) ++input_pos;
  out.append(std::string_view(start, static_cast<std::size_t>(input_pos - start)));
}

// Reads pushed text next: at the current position, reading continues there
// after the text.
void push_expansion(const string_buffer& text) {
  input_push_text(text.view(), input_pos);
  read_pushed_input(input_pos);
}

constexpr pseudo_entry macro_list[] = {
    {"macro", dir_macro, 0}, {"exitm", dir_exitm, 0}, {"mexit", dir_exitm, 0},
    {"purgem", dir_purgem, 0}, {"rept", dir_rept, 0},  {"rep", dir_rept, 0},
    {"irp", dir_irp, 0},       {"irep", dir_irp, 0},    {"irpc", dir_irp, 1},
    {"irepc", dir_irp, 1},
};

}  // namespace

void macro_setup(bool mri, macro_evaluator evaluator) {
  state.drop_table();
  state.table = hash_create();
  state.defined = false;
  state.mri = mri;
  state.evaluator = evaluator;
}

std::span<const pseudo_entry> macro_pseudo_list() { return macro_list; }

bool collect_block(std::string_view start_word, std::string_view end_word, string_buffer& buffer,
                   line_reader read_line) {
  int depth = 1;
  for (;;) {
    const std::size_t line_start = buffer.size();
    if (!read_line(buffer)) return false;
    std::string_view line = buffer.view();
    std::size_t i = line_start;
    if (!state.mri) {
      // A label and its colon come before the word.
      i = skip_blanks(line, i);
      while (i < line.size() && token_char(line[i])) ++i;
      if (i < line.size() && line[i] == ':') ++i;
    }
    i = skip_blanks(line, i);
    bool word = state.mri;
    if (i < line.size() && line[i] == '.') {
      ++i;
      word = true;
    }
    if (word) {
      if (begins_with_word(line, i, start_word)) {
        ++depth;
      } else if (begins_with_word(line, i, end_word) && --depth == 0) {
        buffer.truncate(line_start);
        return true;
      }
    }
    buffer.append('\n');
  }
}

const char* record_macro(std::string_view operand_text, std::string_view label_text,
                         line_reader read_line) {
  auto m = std::make_unique<macro_def>();
  if (!collect_block("MACRO", "ENDM", m->body, read_line)) return eof_in_macro;

  string_buffer operands;
  operands.append(operand_text);
  std::string_view text = operands.view();
  string_buffer name;
  std::size_t index = skip_blanks(text, 0);
  bool parenthesised = false;
  if (!label_text.empty()) {
    name.append(label_text);
    if (index < text.size() && text[index] == '(') {
      parenthesised = true;
      ++index;
    }
  } else {
    index = get_token(text, index, name);
    if (name.empty()) return "missing macro name";
    index = skip_separator(text, index);
  }

  for (;;) {
    index = skip_blanks(text, index);
    auto f = std::make_unique<formal_param>();
    index = get_token(text, index, f->name);
    if (f->name.empty()) break;
    f->name.terminate();
    index = skip_blanks(text, index);
    if (index < text.size() && text[index] == '=') {
      index = read_value(operands, index + 1, f->default_text);
      text = operands.view();
    }
    f->position = m->formal_count++;
    hash_put(m->formal_table.get(), f->name.data(), f.get());
    m->formals.push_back(std::move(f));
    index = skip_separator(text, index);
  }
  if (parenthesised && (index >= text.size() || text[index] != ')'))
    return "missing ) after formals";
  if (state.mri) {
    auto narg = std::make_unique<formal_param>();
    narg->name.append("NARG");
    narg->name.terminate();
    narg->position = narg_position;
    hash_put(m->formal_table.get(), narg->name.data(), narg.get());
    m->formals.push_back(std::move(narg));
  }

  for (char c : name.view()) m->name.push_back(to_lower(c));
  hash_table& table = macro_table();
  if (void* old = hash_remove(&table, m->name)) delete_macro(old);
  macro_def* def = m.release();
  hash_add(&table, def->name.c_str(), def);
  state.defined = true;
  return nullptr;
}

bool try_macro_call(const char* statement_text, string_buffer& result, const char** error) {
  result.clear();
  *error = nullptr;
  if (!state.defined) return false;
  const char* p = statement_text;
  if (!token_start(*p) && !(state.mri && *p == '.')) return false;
  const char* name_end = p + 1;
  while (token_char(*name_end)) ++name_end;
  static std::string name;
  name.clear();
  for (const char* q = p; q < name_end; ++q) name.push_back(to_lower(*q));
  auto* m = static_cast<macro_def*>(hash_lookup(&macro_table(), name));
  if (!m) return false;
  const char* args_end = name_end;
  while (*args_end && *args_end != '\n' && *args_end != '\r') ++args_end;
  string_buffer args;
  args.append(std::string_view(name_end, static_cast<std::size_t>(args_end - name_end)));
  *error = bind_and_expand(*m, args, result);
  return true;
}

const char* expand_repeat_list(bool per_character, std::string_view operand_text,
                               string_buffer& result, line_reader read_line) {
  string_buffer block;
  if (!collect_block(per_character ? "IRPC" : "IRP", "ENDR", block, read_line)) return eof_in_repeat;

  string_buffer operands;
  operands.append(operand_text);
  formal_list formals;
  formals.push_back(std::make_unique<formal_param>());
  formal_param& f = *formals.front();
  f.position = 1;
  std::size_t index = get_token(operands.view(), skip_blanks(operands.view(), 0), f.name);
  if (f.name.empty()) return "missing model parameter";
  f.name.terminate();
  std::unique_ptr<hash_table> table = hash_create();
  hash_put(table.get(), f.name.data(), &f);

  std::string_view text = operands.view();
  const std::size_t n = text.size();
  index = skip_separator(text, index);
  if (index >= n) return expand_body(block.view(), result, formals, *table, false);
  if (per_character && text[index] == '"') ++index;
  while (index < n) {
    const std::size_t started = index;
    if (!per_character) {
      index = read_value(operands, index, f.actual_text);
      text = operands.view();
    } else {
      // A closing quote followed only by blanks ends the list.
      if (text[index] == '"' && skip_blanks(text, index + 1) >= n) break;
      f.actual_text.clear();
      f.actual_text.append(text[index++]);
    }
    if (const char* error = expand_body(block.view(), result, formals, *table, false)) return error;
    index = per_character ? skip_blanks(text, index) : skip_separator(text, index);
    if (index == started) break;  // nothing could be read here
  }
  return nullptr;
}

void forget_macro(std::string_view name) {
  if (!state.table) return;
  if (void* old = hash_remove(state.table.get(), name)) delete_macro(old);
}

const bool* macros_defined_flag() { return &state.defined; }

bool macro_is_defined(std::string_view name) {
  return state.table && hash_lookup(state.table.get(), name) != nullptr;
}

int macro_expansion_count() { return state.expansion_count; }

void dir_macro(int) {
  source_position at = current_source_position();
  string_buffer operands;
  copy_rest_of_statement(operands);
  // A label on the statement names the macro.
  symbol* label = statement_label;
  std::string label_text = label && label->coff.name ? label->coff.name : "";
  expect_end_of_statement();
  if (const char* error = record_macro(operands.view(), label_text, read_source_line)) {
    report_error_at(at.file, at.line, "%s", error);
    return;
  }
  if (label) {
    // It marks no location.
    symbol_set_segment(label, seg_unknown);
    symbol_set_value(label, 0);
    label->frag = &zero_frag;
  }
}

void dir_exitm(int) {
  if (!input_reading_text()) {
    // Outside an expansion there is nothing to leave; the rest of the file
    // stays.
    report_warning("exitm or mexit outside a macro expansion ignored");
    skip_rest_silently();
    return;
  }
  cond_exit_expansion();
  read_next_block_now();
}

void dir_purgem(int) {
  if (at_end_of_statement()) {
    expect_end_of_statement();
    return;
  }
  for (;;) {
    skip_blank();
    char* name = input_pos;
    char end = read_symbol_name();
    forget_macro(name);
    restore_name_end(end);
    skip_blank();
    if (*input_pos != ',') break;
    ++input_pos;
  }
  expect_end_of_statement();
}

void dir_rept(int) {
  std::int32_t count;
  if (state.mri) {
    // The rest of the operand field is a comment, not a line of the block.
    mri_field field = mri_field_begin();
    count = expect_absolute();
    mri_field_end(field);
  } else {
    count = expect_absolute();
  }
  string_buffer block;
  if (!collect_block("REPT", "ENDR", block, read_source_line)) {
    report_error("rept without endr");
    return;
  }
  string_buffer text;
  // A text too long to hold is refused before it is built.
  if (count > 0 && block.size() > string_buffer::max_size / static_cast<std::size_t>(count))
    string_buffer::report_too_long();
  for (std::int32_t i = 0; i < count; ++i) text.append(block);
  push_expansion(text);
}

void dir_irp(int per_character) {
  source_position at = current_source_position();
  string_buffer operands;
  copy_rest_of_statement(operands);
  string_buffer result;
  const char* error = expand_repeat_list(per_character != 0, operands.view(), result, read_source_line);
  if (error) report_error_at(at.file, at.line, "%s", error);
  // Once the input has run out there is nothing to come back to.
  if (error != eof_in_repeat) push_expansion(result);
}
