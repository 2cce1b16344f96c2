/*
 * Decides from two constant tables whether a switch takes a further word, and splits comma lists.
 * The long-option translation relies on the count, so a table change affects it too.
 */
#include "driver/options.h"

#include <algorithm>
#include <array>

namespace vyr {

namespace {
constexpr std::string_view arg_letters = "DUoeTuImxLA";

constexpr std::array<std::string_view, 11> arg_words = {
    "Tdata",   "Ttext",       "Tbss",        "include",           "imacros", "aux-info",
    "idirafter", "iprefix", "iwithprefix", "iwithprefixbefore", "isystem"};
}  // namespace

bool letter_takes_arg(char letter) { return arg_letters.find(letter) != std::string_view::npos; }

bool word_takes_arg(std::string_view name) {
  return std::find(arg_words.begin(), arg_words.end(), name) != arg_words.end();
}

int separate_arg_count(std::string_view name) {
  if (name.empty()) return 0;
  // The length test leaves out attached arguments: "I" takes a word, "Idir" does not.
  if (name.size() == 1 && letter_takes_arg(name[0])) return 1;
  return word_takes_arg(name) ? 1 : 0;
}

std::vector<std::string> split_commas(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // Always yields at least one piece: empty text gives one empty string, and "a," gives "a" and an
  // empty string.
  for (;;) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

}  // namespace vyr
