/*
 * Interprets spec texts, a small macro language, into command lines and runs them. run_spec hands
 * a text to expand_spec, which gathers characters in pending_ until a blank or newline moves the
 * word to args_; a newline then runs the command. expand_escape handles "%" sequences and often
 * feeds text back into expand_spec. That recursion shares pending_, args_ and the marks, so an
 * inserted text can finish a word begun outside it. expand_spec returns nonzero when a command
 * fails or %e is met, which ends that text.
 */
#include "driver/specs.h"

#include <cctype>

#include "driver/diagnostics.h"

namespace vyr {

namespace {

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// substr clamps to the length of s, so a shorter s compares unequal instead of being read past its
// end.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// A macro name is reserved when it begins with "__" or "_" and a capital.
bool reserved_name(std::string_view name) {
  // "__x" and "_BAR" are reserved, "_bar" is not. The cast matters because isupper is undefined
  // for negative char values.
  return name.size() >= 2 && name[0] == '_' &&
         (name[1] == '_' || std::isupper(static_cast<unsigned char>(name[1])));
}

// The end of the option that starts at p: the next blank or the end.
size_t option_end(std::string_view s, size_t p) {
  while (p < s.size() && !is_space_or_tab(s[p])) ++p;
  return p;
}

}  // namespace

// The marks describe the word being built. %d, %w and %s may stand before or after its text,
// because end_pending_arg reads them only when the word ends. pending_ is not emptied here.
void spec_interpreter::clear_marks() {
  arg_open_ = false;
  delete_mark_ = 0;
  output_mark_ = false;
  library_mark_ = false;
}

void spec_interpreter::append_ordinary(char c) {
  pending_ += c;
  arg_open_ = true;
}

void spec_interpreter::append_command_arg(const std::string& text, bool delete_always, bool delete_on_failure) {
  args_.push_back(text);
  if (delete_always || delete_on_failure) st_.temps.queue_temp_file(text, delete_always, delete_on_failure);
}

void spec_interpreter::end_pending_arg() {
  // Runs of blanks add no empty arguments, since nothing opened a word. An escape such as %i opens
  // one even when its text is empty, and that becomes an empty argument. The marks stay set, so
  // the caller has to clear them.
  if (!arg_open_) return;
  std::string text = std::move(pending_);
  pending_.clear();
  // The lookup comes first so that the argument, the deletion lists and output_names all get the
  // same resolved path.
  if (library_mark_) text = find_startfile(st_.search, text);
  append_command_arg(text, delete_mark_ != 0, output_mark_);
  if (output_mark_) {
    // Outputs are stored by input index for a later %o; growing the list leaves empty names for
    // skipped inputs.
    if (st_.output_names.size() <= st_.current.index) st_.output_names.resize(st_.current.index + 1);
    st_.output_names[st_.current.index] = text;
  }
}

void spec_interpreter::malformed(const std::string& what) const {
  if (spec_names_.empty()) throw malformed_spec(std::string(), what);
  throw malformed_spec(spec_names_.back(), what,
                       std::vector<std::string>(spec_names_.begin(), spec_names_.end() - 1));
}

int spec_interpreter::expand_named(std::string_view name, std::string_view text) {
  // A copy keeps the text alive even if the expansion changed the specs.
  std::string copy(text);
  // The name stays on the stack during the expansion so that malformed can report it. A throw
  // skips the pop, but run_spec starts the stack afresh.
  spec_names_.emplace_back(name);
  int result = expand_spec(copy, false, std::nullopt);
  spec_names_.pop_back();
  return result;
}

int spec_interpreter::run_spec(std::string_view text, std::string_view name) {
  // Drops whatever an earlier run left behind, including one that stopped halfway with an error.
  // temp_names_ is not touched here.
  spec_names_.assign(1, std::string(name));
  args_.clear();
  pending_.clear();
  clear_marks();
  piped_input_ = false;
  int result = expand_spec(text, false, std::nullopt);
  if (result != 0) return result;
  if (!args_.empty() && args_.back() == "|") args_.pop_back();
  // An argument still pending at the end of the text is not part of the
  // command.
  pending_.clear();
  // A last line without a newline runs here. Its final word needs a blank after it: "as a -o b"
  // with nothing following runs "as a -o".
  if (!args_.empty()) return st_.runner.run_command_line(args_);
  return 0;
}

int spec_interpreter::end_of_command() {
  end_pending_arg();
  arg_open_ = false;
  // Take "cpp a |", newline, "as %|", newline. With -pipe the first line stays in args_, the
  // second is added behind the bar with "-" for %|, and both run as one command line. Without it
  // the bar is dropped and the two commands run one after the other.
  if (!args_.empty() && args_.back() == "|") {
    for (switch_entry& sw : st_.switches) {
      if (sw.name == "pipe") {
        // The next line continues this command through a pipe.
        piped_input_ = true;
        sw.consumed = true;
        return 0;
      }
    }
    args_.pop_back();
  }
  if (!args_.empty()) {
    int result = st_.runner.run_command_line(args_);
    if (result != 0) return result;
  }
  args_.clear();
  clear_marks();
  piped_input_ = false;
  return 0;
}

// With literal set, blanks, newlines and "%" are plain characters, so a file name with a space
// stays one argument; a NUL ends the text in both modes. star_text is what %* stands for at this
// level only: nested conditionals and inserted specs do not receive it.
int spec_interpreter::expand_spec(std::string_view text, bool literal, std::optional<std::string_view> star_text) {
  // Real specs nest a few levels (inserted specs, conditionals); a spec that
  // inserts itself, or thousands of nested conditionals, would recurse until
  // the stack runs out.
  if (nesting_ >= max_spec_nesting) malformed("specs nested too deeply (does a spec insert itself?)");
  // The destructor lowers the depth on every way out, including the early returns and a thrown
  // malformed_spec.
  struct nesting_level {
    int& depth;
    explicit nesting_level(int& d) : depth(d) { ++depth; }
    ~nesting_level() { --depth; }
  } level(nesting_);
  size_t p = 0;
  while (p < text.size() && text[p] != '\0') {
    char c = text[p++];
    if (literal) {
      append_ordinary(c);
      continue;
    }
    switch (c) {
      case '\n': {
        int result = end_of_command();
        if (result != 0) return result;
        break;
      }
      case ' ':
      case '\t':
        end_pending_arg();
        clear_marks();
        break;
      case '|':
        // The bar becomes a new pending word. A blank or newline must follow it, or the next
        // characters join it and end_of_command no longer recognizes it.
        end_pending_arg();
        pending_ = "|";
        arg_open_ = true;
        break;
      case '\\':
        // A backslash quotes the next character; one at the very end of
        // the text quotes nothing.
        if (p < text.size() && text[p] != '\0') append_ordinary(text[p++]);
        break;
      case '%': {
        int result = expand_escape(text, p, star_text);
        if (result != 0) return result;
        break;
      }
      default:
        append_ordinary(c);
        break;
    }
  }
  return 0;
}

// The literal pass keeps blanks inside the word and the second call ends it. Text already pending
// is joined in front, and an empty word adds no argument of its own.
void spec_interpreter::expand_one_argument(std::string_view word) {
  expand_spec(word, true, std::nullopt);
  expand_spec(" ", false, std::nullopt);
}

// On entry p is just past the "%"; on return it is past the escape and its operands, where
// expand_spec resumes. Cases that select a named spec break out to the expand_named call at the
// end; the others return directly.
int spec_interpreter::expand_escape(std::string_view text, size_t& p, std::optional<std::string_view> star_text) {
  if (p >= text.size() || text[p] == '\0') driver_fatal("Invalid spec: it ends in a lone %!  Bug in cc.");
  char e = text[p++];
  const spec_set& sp = st_.specs;
  const std::string* named = nullptr;
  const char* name = nullptr;
  switch (e) {
    case 'b':
      pending_.append(st_.current.base, 0, st_.current.base_length);
      arg_open_ = true;
      return 0;
    case 'i':
      pending_ += st_.current.input;
      arg_open_ = true;
      return 0;
    case 'g':
    case 'u':
    case 'U':
      temporary_name(e, text, p);
      return 0;
    case 'd':
      // The value 2 here and the 1 set by temporary_name act alike, since end_pending_arg tests
      // only for nonzero.
      delete_mark_ = 2;
      return 0;
    case 'w':
      output_mark_ = true;
      return 0;
    case 's':
      library_mark_ = true;
      return 0;
    case 'O':
      pending_ += ".o";
      arg_open_ = true;
      return 0;
    case 'o':
      // The names go straight to args_, so a word still pending when %o is met ends up after them.
      for (const std::string& name : st_.output_names) append_command_arg(name, false, false);
      return 0;
    case 'W': {
      if (p >= text.size() || text[p] != '{') malformed("spec escape %W not followed by {");
      size_t before = args_.size();
      size_t next = expand_conditional(text, p + 1);
      if (next == failed) return -1;
      p = next;
      // Only the last argument added is queued: for %W{o*} and "-o out" that is "out", removed if
      // the current input fails. The size check avoids queueing an older argument when the
      // conditional added none.
      if (args_.size() > before) st_.temps.queue_temp_file(args_.back(), false, true);
      return 0;
    }
    case 'x': {
      if (p >= text.size() || text[p] != '{') malformed("spec escape %x not followed by {");
      size_t start = p + 1;
      // Without a closing brace the option runs to the end of the text.
      size_t close = text.find('}', start);
      std::string option(text.substr(start, close == std::string_view::npos ? close : close - start));
      p = close == std::string_view::npos ? text.size() : close + 1;
      for (const std::string& known : st_.link_extras)
        if (known == option) {
          // Already collected: the rest of this text is not interpreted.
          p = text.size();
          return 0;
        }
      st_.link_extras.push_back(std::move(option));
      return 0;
    }
    case 'X':
      for (const std::string& word : st_.link_extras) expand_one_argument(word);
      return 0;
    case 'Y':
      for (const std::string& word : st_.assembler_passthrough) expand_one_argument(word);
      return 0;
    case 'Z':
      for (const std::string& word : st_.preprocessor_passthrough) expand_one_argument(word);
      return 0;
    case '1': named = &sp.zorn; name = "zorn"; break;
    case '2': named = &sp.zornik; name = "zornik"; break;
    case 'a': named = &sp.asm_spec; name = "asm"; break;
    case 'A': named = &sp.asm_final; name = "asm_final"; break;
    case 'c': named = &sp.signed_char; name = "signed_char"; break;
    case 'C': named = &sp.vorp; name = "vorp"; break;
    case 'E': named = &sp.endfile; name = "endfile"; break;
    case 'l': named = &sp.link; name = "link"; break;
    case 'L': named = &sp.lib; name = "lib"; break;
    case 'G': named = &sp.libvyr; name = "libvyr"; break;
    case 'S': named = &sp.startfile; name = "startfile"; break;
    case 'D':
      library_dir_options();
      return 0;
    case 'I':
      include_prefix_options();
      return 0;
    case 'p':
      return expand_predefines(false);
    case 'P':
      return expand_predefines(true);
    case '(':
      return expand_bracketed(text, p, false);
    case '[':
      return expand_bracketed(text, p, true);
    case 'v':
      expand_version(text, p);
      return 0;
    case '{': {
      size_t next = expand_conditional(text, p);
      if (next == failed) return -1;
      p = next;
      return 0;
    }
    case 'e': {
      // The message is the rest of the line. In a conditional the body was already cut at its
      // brace, so "%{x:%e bad}" reports " bad" without the brace.
      size_t end = text.find('\n', p);
      driver_error(text.substr(p, end == std::string_view::npos ? end : end - p));
      return -1;
    }
    case '%':
      pending_ += '%';
      return 0;
    case '*':
      if (star_text) {
        // The blank ends the word, so in "-J%*x" the x would start a separate argument.
        expand_spec(*star_text, true, std::nullopt);
        expand_spec(" ", false, std::nullopt);
      }
      return 0;
    case '|':
      if (piped_input_) expand_spec("-", false, std::nullopt);
      return 0;
    default:
      malformed(std::string("unknown spec escape %") + e);
  }
  return expand_named(name, *named);
}

void spec_interpreter::temporary_name(char escape, std::string_view text, size_t& p) {
  arg_open_ = true;
  // The base name replaces the temporary one, and clearing the mark keeps the file. p is not
  // advanced, so a suffix such as ".s" is still added by expand_spec.
  if (st_.keep_temps) {
    pending_.append(st_.current.base, 0, st_.current.base_length);
    delete_mark_ = 0;
    return;
  }
  size_t start = p;
  while (p < text.size()) {
    char c = text[p];
    if (c == '.' || std::isalpha(static_cast<unsigned char>(c))) {
      ++p;
    } else if (c == '%' && p + 1 < text.size() && text[p + 1] == 'O') {
      p += 2;
    } else {
      break;
    }
  }
  // The key is raw text: a %O in it is compared as those two characters, not as ".o".
  std::string_view key = text.substr(start, p - start);
  bool unique = escape != 'g';
  temp_association* record = nullptr;
  // Searching from the newest record makes %U pick up the file of the latest %u with the same key.
  // %g has records of its own.
  for (auto it = temp_names_.rbegin(); it != temp_names_.rend(); ++it)
    if (it->key == key && it->unique == unique) {
      record = &*it;
      break;
    }
  bool existed = record != nullptr;
  if (!existed) {
    temp_names_.push_back(temp_association{std::string(key), unique, std::string()});
    // The pointer is taken after the push, which could have moved the records.
    record = &temp_names_.back();
  }
  // Two "%g.s" share one file, while each "%u.s" makes a new one and overwrites the record for the
  // next "%U.s".
  if (!existed || escape == 'u') record->file = st_.temps.new_temp_base();
  pending_ += record->file;
  delete_mark_ = 1;
}

void spec_interpreter::library_dir_options() {
  const search_state& s = st_.search;
  auto add = [this](std::string dir, bool strip_slash) {
    if (strip_slash && !dir.empty() && dir.back() == '/') dir.pop_back();
    expand_spec("-L", false, std::nullopt);
    // The directory is expanded literally so that blanks or "%" in it stay part of the -L
    // argument.
    expand_spec(dir, true, std::nullopt);
    expand_spec(" ", false, std::nullopt);
  };
  for (const search_dir& d : s.startfile.entries) {
    bool direct = d.machine_mode == 0;
    // Multilib directories come before the plain ones of the same prefix, so the linker meets the
    // matching variant first. is_linker_dir drops directories that do not exist.
    if (!s.multilib_subdir.empty()) {
      if (!s.machine_subdir.empty() && is_linker_dir(d.prefix + s.machine_subdir, s.multilib_subdir))
        add(d.prefix + s.machine_subdir + s.multilib_subdir, false);
      if (direct && is_linker_dir(d.prefix, s.multilib_subdir)) add(d.prefix + s.multilib_subdir, false);
    }
    if (!s.machine_subdir.empty() && is_linker_dir(d.prefix, s.machine_subdir))
      add(d.prefix + s.machine_subdir, true);
    if (direct && is_linker_dir(d.prefix, "")) add(d.prefix, true);
  }
}

void spec_interpreter::include_prefix_options() {
  const search_state& s = st_.search;
  if (s.have_env_exec_prefix) {
    expand_one_argument("-iprefix");
    expand_one_argument(s.env_exec_prefix);
  }
  for (const search_dir& d : s.include.entries) {
    expand_one_argument("-isystem");
    // Only the prefix itself is passed; the machine subdirectories are not tried for include
    // entries.
    expand_one_argument(d.prefix);
  }
}

// For predefines "-Dfoo -D_BAR=1", %p passes both options unchanged. %P gives "-D__foo__
// -D_BAR=1", then "-D__foo", then any -A options. The blanks kept by each section and those added
// between sections hold the options apart.
int spec_interpreter::expand_predefines(bool full) {
  const std::string& P = st_.specs.predefines;
  std::string out;
  // Copies the options that begin with `lead` (rewritten by `rewrite`),
  // keeps blanks, drops every other character.
  auto section = [&](std::string_view lead, auto&& rewrite) {
    size_t y = 0;
    while (y < P.size()) {
      if (starts_with(std::string_view(P).substr(y), lead)) {
        size_t end = option_end(P, y);
        rewrite(std::string_view(P).substr(y, end - y));
        y = end;
      } else if (is_space_or_tab(P[y])) {
        out += P[y++];
      } else {
        ++y;
      }
    }
  };
  auto copy_whole = [&](std::string_view option) { out += option; };
  if (!full) {
    section("-D", copy_whole);
  } else {
    // -Dname becomes -D__name__ unless the name is already reserved.
    section("-D", [&](std::string_view option) {
      std::string_view rest = option.substr(2);
      size_t name_end = rest.find('=');
      std::string_view name = rest.substr(0, name_end);
      std::string_view value = name_end == std::string_view::npos ? std::string_view() : rest.substr(name_end);
      out += "-D";
      if (reserved_name(name)) {
        out += name;
      } else {
        out += "__";
        out += name;
        out += "__";
      }
      out += value;
    });
    out += ' ';
    // -Dname becomes -D__name; reserved names were done above.
    section("-D", [&](std::string_view option) {
      std::string_view rest = option.substr(2);
      size_t name_end = rest.find('=');
      // Without this return, a reserved name would be defined a second time with extra
      // underscores.
      if (reserved_name(rest.substr(0, name_end))) return;
      out += "-D__";
      out += rest;
    });
    out += ' ';
    section("-A", copy_whole);
  }
  return expand_named("predefines", out);
}

int spec_interpreter::expand_bracketed(std::string_view text, size_t& p, bool rewrite) {
  size_t start = p;
  while (p < text.size() && text[p] != ')' && text[p] != ']' && text[p] != '\0') ++p;
  std::string_view name = text.substr(start, p - start);
  if (p < text.size() && (text[p] == ')' || text[p] == ']')) ++p;
  const std::string* found = st_.specs.find_named(name);
  // An unknown name expands to nothing and is no error.
  if (found == nullptr) return 0;
  std::string body;
  if (!rewrite) {
    body = *found;
  } else {
    // "-Dfoo -Dbar" becomes "-D__foo__ -D__bar__": each blank closes the name before it and the
    // line after the loop closes the last one. Words that are not -D options get the trailing
    // underscores too.
    for (size_t i = 0; i < found->size(); ++i) {
      char c = (*found)[i];
      if (c == '-' && i + 1 < found->size() && (*found)[i + 1] == 'D') {
        body += "-D__";
        ++i;
      } else if (c == ' ') {
        body += "__ ";
      } else {
        body += c;
      }
    }
    body += "__";
  }
  return expand_named(name, body);
}

// With version "2.7.2", %v1 gives "2" and %v2 gives "7". A missing component gives "0", as %v2
// does for "3". The character after %v is consumed whatever it is, and anything but "2" selects
// the first component.
void spec_interpreter::expand_version(std::string_view text, size_t& p) {
  char which = 0;
  if (p < text.size() && text[p] != '\0') which = text[p++];
  std::string_view v = st_.tool_version;
  size_t q = 0;
  auto component_end = [&](size_t from) {
    while (from < v.size() && v[from] != '.' && v[from] != ' ') ++from;
    return from;
  };
  if (which == '2') {
    q = component_end(0);
    if (q < v.size() && v[q] == '.') ++q;
  }
  size_t end = component_end(q);
  if (end == q)
    pending_ += '0';
  else
    pending_.append(v.substr(q, end - q));
  arg_open_ = true;
}

// Handles what follows "%{", from pos up to the matching brace, and returns the index after that
// brace, or failed when the body stopped with an error. The flags are recognized only in the order
// "|", "!", ".". The tests never move the returned position, so a body that is not expanded is
// skipped whole.
size_t spec_interpreter::expand_conditional(std::string_view text, size_t pos) {
  bool pipe_flag = false;
  bool negate = false;
  bool suffix_test = false;
  if (pos < text.size() && text[pos] == '|') {
    pipe_flag = true;
    ++pos;
  }
  if (pos < text.size() && text[pos] == '!') {
    negate = true;
    ++pos;
  }
  if (pos < text.size() && text[pos] == '.') {
    suffix_test = true;
    ++pos;
  }
  if (pipe_flag && suffix_test) malformed("spec conditional combines | with a suffix test");
  size_t filter_start = pos;
  while (pos < text.size() && text[pos] != ':' && text[pos] != '}' && text[pos] != '\0') ++pos;
  if (pos >= text.size() || text[pos] == '\0') malformed("spec conditional without : or }");
  std::string_view filter = text.substr(filter_start, pos - filter_start);
  bool has_body = text[pos] == ':';
  std::string_view body;
  if (has_body) {
    size_t body_start = ++pos;
    // Counting braces lets a body hold further conditionals: in "a:%{b:x}y}" the first closing
    // brace returns the depth to 1 and the second ends the body.
    int depth = 1;
    while (pos < text.size() && text[pos] != '\0') {
      if (text[pos] == '{') ++depth;
      if (text[pos] == '}' && --depth == 0) break;
      ++pos;
    }
    if (pos >= text.size() || text[pos] == '\0') malformed("spec conditional body without its }");
    body = text.substr(body_start, pos - body_start);
  }
  size_t after = pos + 1;

  if (suffix_test) {
    if (!has_body) malformed("spec suffix conditional without a body");
    if ((st_.current.suffix == filter) != negate) {
      std::string copy(body);
      if (expand_spec(copy, false, std::nullopt) < 0) return failed;
    }
    return after;
  }

  std::vector<switch_entry>& sw = st_.switches;
  bool star = !filter.empty() && filter.back() == '*';
  std::string_view prefix = star ? filter.substr(0, filter.size() - 1) : filter;
  // Passed on to switch_is_live, where a prefix of length 0 or 1 turns the override test off.
  // Other tests pass -1 to keep it on.
  int prefix_length = static_cast<int>(prefix.size());

  // "%{f*}" passes on each matching switch in command-line order, with its argument words.
  if (star && !has_body) {
    for (size_t i = 0; i < sw.size(); ++i)
      if (starts_with(sw[i].name, prefix) && switch_is_live(i, prefix_length)) emit_switch(i, false);
    return after;
  }

  if (star && !negate && body.find("%*") != std::string_view::npos) {
    // The body is expanded once per live switch: with "-Ifoo -Ibar", "%{I*:-J%*}" gives "-Jfoo
    // -Jbar". emit_switch then adds only the separate words, as the body has already dealt with
    // the name.
    std::string copy(body);
    for (size_t i = 0; i < sw.size(); ++i) {
      if (!starts_with(sw[i].name, prefix) || !switch_is_live(i, -1)) continue;
      std::string rest = sw[i].name.substr(prefix.size());
      expand_spec(copy, false, std::string_view(rest));
      emit_switch(i, true);
    }
    return after;
  }

  bool present = false;
  size_t matched = sw.size();
  if (star) {
    // However many switches match, the body is expanded once; the loop only finds out whether one
    // is live.
    for (size_t i = 0; i < sw.size(); ++i)
      if (starts_with(sw[i].name, prefix) && switch_is_live(i, prefix_length)) present = true;
  } else {
    for (size_t i = 0; i < sw.size(); ++i)
      if (sw[i].name == filter && switch_is_live(i, -1)) {
        present = true;
        matched = i;
        break;
      }
  }

  if (present != negate) {
    if (!has_body) {
      // matched is still the table size for "%{!S}" when S is absent; then there is no switch to
      // emit.
      if (matched < sw.size()) emit_switch(matched, false);
    } else {
      std::string copy(body);
      if (expand_spec(copy, false, std::nullopt) < 0) return failed;
    }
  } else if (pipe_flag) {
    // A failed "%{|S:...}" leaves "-" in place of its body, the usual name for standard input or
    // output.
    expand_spec("-", false, std::nullopt);
  }
  return after;
}

bool spec_interpreter::switch_is_live(size_t index, int prefix_length) {
  if (prefix_length == 0 || prefix_length == 1) return true;
  std::vector<switch_entry>& sw = st_.switches;
  switch_entry& s = sw[index];
  // The verdict is kept after the first test, so the switch table must be complete before any spec
  // is expanded.
  if (s.liveness != 0) return s.liveness == 1;
  const std::string& name = s.name;
  bool overridden = false;
  char first = name.empty() ? '\0' : name[0];
  if (first == 'O') {
    // Any later -O switch wins: of "-O1 -O2" only O2 is live.
    for (size_t j = index + 1; j < sw.size() && !overridden; ++j)
      overridden = !sw[j].name.empty() && sw[j].name[0] == 'O';
  } else if (first == 'W' || first == 'f' || first == 'm') {
    std::string_view rest = std::string_view(name).substr(1);
    // Only the opposite form overrides; giving "-fa" twice leaves both live.
    for (size_t j = index + 1; j < sw.size() && !overridden; ++j) {
      std::string_view other = sw[j].name;
      if (other.empty() || other[0] != first) continue;
      other.remove_prefix(1);
      if (starts_with(rest, "no-"))
        overridden = other == rest.substr(3);  // fno-builtin, then fbuiltin
      else
        overridden = starts_with(other, "no-") && other.substr(3) == rest;  // fbuiltin, then fno-builtin
    }
  }
  if (overridden) {
    // A dead switch is marked consumed too, so it counts as used although its override keeps it
    // from being emitted.
    s.liveness = -1;
    s.consumed = true;
    return false;
  }
  s.liveness = 1;
  return true;
}

void spec_interpreter::emit_switch(size_t index, bool omit_name) {
  // Copies: expanding may not grow the table, but keep the words stable.
  switch_entry& s = st_.switches[index];
  // The name is expanded literally, so a "%" typed by the user is not read as an escape. A switch
  // "o" with the word "x" gives "-o" and "x".
  if (!omit_name) {
    expand_spec("-", false, std::nullopt);
    expand_spec(s.name, true, std::nullopt);
    expand_spec(" ", false, std::nullopt);
  }
  for (const std::string& word : s.args) expand_one_argument(word);
  s.consumed = true;
}

void spec_interpreter::mark_switches_in(std::string_view text) {
  size_t p = 0;
  // A plain text scan, with no condition evaluated. It resumes right after each filter, so
  // conditionals nested in a body are found as well.
  while ((p = text.find("%{", p)) != std::string_view::npos) {
    p += 2;
    if (p < text.size() && text[p] == '|') ++p;
    if (p < text.size() && text[p] == '!') ++p;
    // A suffix test names no switch and is passed over.
    if (p < text.size() && text[p] == '.') continue;
    size_t start = p;
    while (p < text.size() && text[p] != ':' && text[p] != '}') ++p;
    std::string_view filter = text.substr(start, p - start);
    bool star = !filter.empty() && filter.back() == '*';
    std::string_view prefix = star ? filter.substr(0, filter.size() - 1) : filter;
    for (switch_entry& sw : st_.switches)
      if (star ? starts_with(sw.name, prefix) : sw.name == filter) sw.consumed = true;
  }
}

// Marks switches by mention alone, so one counts as consumed even if the spec that names it is
// never run for these inputs.
void spec_interpreter::mark_spec_switches() {
  for (const language_entry& row : st_.languages)
    for (const std::string& text : row.specs) mark_switches_in(text);
  for (const named_spec& n : st_.specs.named) mark_switches_in(n.text);
  const spec_set& s = st_.specs;
  for (const std::string* text : {&s.link_command, &s.asm_spec, &s.asm_final, &s.vorp, &s.signed_char, &s.zorn,
                                  &s.zornik, &s.link, &s.lib, &s.libvyr, &s.startfile})
    mark_switches_in(*text);
}

}  // namespace vyr
