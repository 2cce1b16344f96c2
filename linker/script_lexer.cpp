/*
 * Cuts script text into tokens on demand, with the caller choosing at each call how widely a name
 * is read. Reading a token first skips blanks and comments, then lets the next character decide
 * between string, number, name and operator, tried in that order. Position and line are the state
 * that moves along, and a lookahead puts both back. A failure stays set once it occurs and comes
 * with a token of kind end, so a caller has to test failed() before it trusts an end token.
 */
#include "linker/script_lexer.h"

#include <cctype>

namespace {

bool identifier_start(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '$';
}
bool identifier_char(char c) {
  return identifier_start(c) || std::isdigit(static_cast<unsigned char>(c));
}
// The colon is left out, so "lib.a:x.o" stops after "lib.a" and take_glued() can decide whether
// the member belongs to it.
bool pattern_char(char c) {
  return identifier_char(c) || c == '*' || c == '?' || c == '/' || c == '\\' || c == '[' ||
         c == ']' || c == '-' || c == '+' || c == '^' || c == '~' || c == '!' || c == '@';
}

// Operators, longest first.
constexpr std::string_view operators[] = {
    "<<=", ">>=", "+=", "-=", "*=", "/=", "&=", "|=", "<<", ">>", "==", "!=", "<=", ">=",
    "&&",  "||",  "{",  "}",  "(",  ")",  ";",  ",",  ":",  "=",  "+",  "-",  "*",  "/",
    "%",   "<",   ">",  "&",  "|",  "^",  "~",  "!",  "?",
};

}  // namespace

void script_lexer::skip_blanks() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (std::isspace(static_cast<unsigned char>(c))) {
      ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      std::size_t end = text_.find("*/", pos_ + 2);
      std::size_t stop = end == std::string_view::npos ? text_.size() : end + 2;
      for (std::size_t i = pos_; i < stop; ++i)
        if (text_[i] == '\n') ++line_;
      if (end == std::string_view::npos && !failed_) {
        failed_ = true;
        failure_ = "unterminated comment";
      }
      pos_ = stop;
    } else if (c == '#' || (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/')) {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else {
      break;
    }
  }
}

// Tests the raw character where the last token ended; a peek() in between does not matter, since
// it restores the position.
bool script_lexer::take_glued(char c) {
  if (pos_ + 1 < text_.size() && text_[pos_] == c && pattern_char(text_[pos_ + 1])) {
    ++pos_;
    return true;
  }
  return false;
}

script_token script_lexer::peek(bool pattern_mode) {
  std::size_t pos = pos_;
  int line = line_;
  script_token t = next(pattern_mode);
  pos_ = pos;
  line_ = line;
  return t;
}

script_token script_lexer::next(bool pattern_mode) {
  skip_blanks();
  script_token t;
  // Taken after the blanks, so the line is the token's own and not that of the token before.
  t.line = line_;
  if (pos_ >= text_.size()) return t;
  char c = text_[pos_];
  if (c == '"') {
    std::size_t end = text_.find('"', pos_ + 1);
    if (end == std::string_view::npos) {
      failed_ = true;
      failure_ = "unterminated string";
      // Moving to the end keeps later calls from reading the string's contents as tokens.
      pos_ = text_.size();
      return t;
    }
    t.what = script_token::kind::string;
    t.text = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
    pos_ = end + 1;
    return t;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) {
    std::size_t start = pos_;
    while (pos_ < text_.size() && std::isalnum(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    std::string word(text_.substr(start, pos_ - start));
    t.text = word;
    std::uint64_t scale = 1;
    // The suffix is cut off before the digits are read: "4K" becomes 4 with scale 1024, giving
    // 4096.
    if (word.size() > 1 && (word.back() == 'K' || word.back() == 'k')) {
      scale = 1024;
      word.pop_back();
    } else if (word.size() > 1 && (word.back() == 'M' || word.back() == 'm')) {
      scale = 1024 * 1024;
      word.pop_back();
    }
    unsigned base = 10;
    std::size_t digits = 0;
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
      base = 16;
      digits = 2;
    } else if (word.size() > 1 && word[0] == '0') {
      base = 8;
      digits = 1;
    }
    std::uint64_t value = 0;
    bool ok = digits < word.size() || word == "0";
    for (std::size_t i = digits; i < word.size() && ok; ++i) {
      int d = std::isdigit(static_cast<unsigned char>(word[i]))
                  ? word[i] - '0'
                  : std::isxdigit(static_cast<unsigned char>(word[i]))
                        ? std::tolower(static_cast<unsigned char>(word[i])) - 'a' + 10
                        : 99;
      if (d >= static_cast<int>(base)) ok = false;
      value = value * base + static_cast<unsigned>(d);
      // Tested after each digit: an accepted value stays below 2^40, so one more digit and the
      // scaling by up to 2^20 both fit in 64 bits.
      if (value > 0xffffffffffULL) ok = false;
    }
    if (!ok) {
      // A word such as "3com" is no number but may well begin a file name.
      if (pattern_mode) {
        t.what = script_token::kind::name;
        return t;
      }
      failed_ = true;
      failure_ = "bad number `" + t.text + "'";
      return t;
    }
    t.what = script_token::kind::number;
    t.number = value * scale;
    return t;
  }
  // In pattern mode "+", "-", "*" and "/" belong to names, so without this test "x+=4" would give
  // the name "x+".
  auto assignment_ahead = [&](std::size_t at) {
    static constexpr std::string_view ops[] = {"+=", "-=", "*=", "/=", "&=", "|="};
    for (std::string_view op : ops)
      if (text_.substr(at, 2) == op) return true;
    return false;
  };
  if (pattern_mode ? pattern_char(c) && !assignment_ahead(pos_) : identifier_start(c)) {
    std::size_t start = pos_;
    while (pos_ < text_.size() &&
           (pattern_mode ? pattern_char(text_[pos_]) && !assignment_ahead(pos_)
                         : identifier_char(text_[pos_])))
      ++pos_;
    t.what = script_token::kind::name;
    t.text = std::string(text_.substr(start, pos_ - start));
    return t;
  }
  for (std::string_view op : operators) {
    if (text_.substr(pos_, op.size()) == op) {
      t.what = script_token::kind::punct;
      t.text = std::string(op);
      pos_ += op.size();
      return t;
    }
  }
  failed_ = true;
  failure_ = std::string("unexpected character `") + c + "'";
  // Stepping over the character lets the next call make progress.
  ++pos_;
  return t;
}
