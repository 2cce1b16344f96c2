// A command-line scanner for single-dash and double-dash long options mixed
// with short options and operands, returned in command-line order.
//
// A word "-xyz" is first tried as a long option when it has two or more
// characters after the dash or when its one character is not a short option;
// any unambiguous prefix of a long option name matches. Errors are printed on
// standard error prefixed with the program name and returned as '?'.
#pragma once

#include <span>
#include <string>
#include <string_view>

struct long_option_row {
  const char* name;
  enum argument_kind { none, required } argument;
  int code;
};

class option_parser {
 public:
  // `short_options` uses the usual letters, ':' after a letter that needs an
  // argument and '::' for an optional attached argument.
  option_parser(int argc, char** argv, std::string_view short_options,
                std::span<const long_option_row> long_options);

  static constexpr int end = -1;      // "--" or no more arguments
  static constexpr int operand = 1;   // a non-option word, in argument()
  static constexpr int error = '?';   // already reported

  // The next option code, `operand`, `error` or `end`.
  int next();
  // The argument of the last option or operand (null when there is none).
  const char* argument() const { return argument_; }

 private:
  int next_long(const char* word, const char* name, bool double_dash);
  int next_short();
  bool is_short_option(char c) const;

  int argc_;
  char** argv_;
  std::string_view short_options_;
  std::span<const long_option_row> long_options_;
  int index_ = 1;
  const char* pending_short_ = nullptr;  // rest of a word of short options
  const char* argument_ = nullptr;
};
