// Tokens of linker scripts. Names are read in one of two ways: in
// expressions a name is a C-like identifier and "-", "/", "*" are operators;
// where file names and section patterns are expected, those characters (and
// wildcards) belong to the name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct script_token {
  enum class kind { end, name, number, string, punct };
  kind what = kind::end;
  std::string text;
  std::uint64_t number = 0;
  int line = 0;
};

class script_lexer {
 public:
  script_lexer(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

  // The next token; `pattern_mode` selects the wider name syntax.
  script_token next(bool pattern_mode);
  // The next token without consuming it.
  script_token peek(bool pattern_mode);

  // Whether the next character is `c`, with no blank before it and a name
  // character right after it ("lib.a:x.o"); consumes `c` when so.
  bool take_glued(char c);

  const std::string& file() const { return file_; }
  int line() const { return line_; }
  bool failed() const { return failed_; }
  const std::string& failure() const { return failure_; }

 private:
  void skip_blanks();
  std::string_view text_;
  std::string file_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool failed_ = false;
  std::string failure_;
};
