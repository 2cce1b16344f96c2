/*
 * Scans argv from left to right, giving one result per call of next(). A dashed word goes to
 * next_long or next_short, and a word of several short options is spread over successive calls
 * through pending_short_. index_ names the next unread word, so an option with a separate argument
 * simply consumes that word. The argument strings and both option tables are borrowed and must
 * outlive the parser.
 */
#include "assembler/core/option_parser.h"

#include <cstdio>
#include <cstring>

option_parser::option_parser(int argc, char** argv, std::string_view short_options,
                             std::span<const long_option_row> long_options)
    : argc_(argc), argv_(argv), short_options_(short_options), long_options_(long_options) {}

bool option_parser::is_short_option(char c) const {
  return c != ':' && c != '\0' && short_options_.find(c) != std::string_view::npos;
}

int option_parser::next() {
  argument_ = nullptr;
  // The rest of a short-option word comes first; index_ has already moved past that word.
  if (pending_short_) return next_short();
  if (index_ >= argc_) return end;
  const char* word = argv_[index_];
  if (word[0] != '-' || word[1] == '\0') {
    ++index_;
    argument_ = word;
    return operand;
  }
  if (std::strcmp(word, "--") == 0) {
    index_ = argc_;
    return end;
  }
  if (word[1] == '-') return next_long(word, word + 2, true);
  // A one-letter word that is a short option skips the long names. Otherwise they are tried first,
  // so "-ofile" becomes 'o' with argument "file" only if no long name begins with "ofile".
  if (word[2] != '\0' || !is_short_option(word[1])) {
    int code = next_long(word, word + 1, false);
    if (code != operand) return code;
  }
  pending_short_ = word + 1;
  ++index_;
  return next_short();
}

// Returns `operand` when a single-dash word matches no long option and may be
// read as short options instead.
int option_parser::next_long(const char* word, const char* name, bool double_dash) {
  // Only the first '=' separates, so "--defsym=A=1" has a name length of 6 and the argument "A=1".
  const char* equals = std::strchr(name, '=');
  std::size_t length = equals ? static_cast<std::size_t>(equals - name) : std::strlen(name);
  const long_option_row* found = nullptr;
  bool exact = false;
  bool ambiguous = false;
  // An exact name wins over any number of prefix matches. With "verbose" and "version" in the
  // table, "--ver" fits both and is ambiguous.
  for (const long_option_row& row : long_options_) {
    if (std::strncmp(row.name, name, length) != 0) continue;
    if (std::strlen(row.name) == length) {
      found = &row;
      exact = true;
      break;
    }
    if (!found)
      found = &row;
    else
      ambiguous = true;
  }
  if (ambiguous && !exact) {
    std::fprintf(stderr, "%s: option `%s' is ambiguous\n", argv_[0], word);
    ++index_;
    return error;
  }
  if (!found) {
    // index_ is left unchanged here, so next() can read the same word again as short options.
    if (!double_dash && is_short_option(*name)) return operand;
    if (double_dash)
      std::fprintf(stderr, "%s: unrecognized option `--%s'\n", argv_[0], name);
    else
      std::fprintf(stderr, "%s: unrecognized option `%c%s'\n", argv_[0], word[0], name);
    ++index_;
    return error;
  }
  ++index_;
  if (found->argument == long_option_row::none) {
    if (equals) {
      if (double_dash)
        std::fprintf(stderr, "%s: option `--%s' doesn't allow an argument\n", argv_[0],
                     found->name);
      else
        std::fprintf(stderr, "%s: option `%c%s' doesn't allow an argument\n", argv_[0], word[0],
                     found->name);
      return error;
    }
    return found->code;
  }
  if (equals) {
    argument_ = equals + 1;
  } else if (index_ < argc_) {
    // The next word is taken as the argument even when it begins with a dash.
    argument_ = argv_[index_++];
  } else {
    std::fprintf(stderr, "%s: option `%s' requires an argument\n", argv_[0], word);
    return error;
  }
  return found->code;
}

int option_parser::next_short() {
  char c = *pending_short_++;
  // Null now means nothing follows in this word; the argument test below relies on that.
  if (*pending_short_ == '\0') pending_short_ = nullptr;
  std::size_t at = short_options_.find(c);
  if (c == ':' || at == std::string_view::npos) {
    std::fprintf(stderr, "%s: illegal option -- %c\n", argv_[0], c);
    return error;
  }
  // With "a::", "-ahl" gives the argument "hl" and a bare "-a" gives null without touching the
  // next word. With "I:", a bare "-I" takes the next word.
  bool takes = at + 1 < short_options_.size() && short_options_[at + 1] == ':';
  bool optional = takes && at + 2 < short_options_.size() && short_options_[at + 2] == ':';
  if (!takes) return c;
  if (pending_short_) {
    argument_ = pending_short_;
    pending_short_ = nullptr;
  } else if (!optional) {
    if (index_ < argc_) {
      argument_ = argv_[index_++];
    } else {
      std::fprintf(stderr, "%s: option requires an argument -- %c\n", argv_[0], c);
      return error;
    }
  }
  return c;
}
