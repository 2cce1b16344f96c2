// The driver's command-line records and the rules that say how many
// separate words belong to a switch. The same rules serve the two passes
// over the command line and the long-option translation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vyr {

// One switch of the command line, without its leading "-" ("O2", "o",
// "+e1" keeps its "+").
struct switch_entry {
  std::string name;
  std::vector<std::string> args;  // separate argument words
  int liveness = 0;               // 0 undecided, 1 live, -1 overridden
  bool consumed = false;          // mentioned or used by a spec
};

// One input: a file name or a linker argument as written, with the -x
// language in force (empty: none).
struct input_entry {
  std::string name;
  std::string language;
};

// True for the letters whose switch takes one argument (attached or the
// next word): D U o e T u I m x L A.
bool letter_takes_arg(char letter);

// True for the word switches that always take the next word (Tdata, Ttext,
// Tbss, include, imacros, aux-info, idirafter, iprefix, iwithprefix,
// iwithprefixbefore, isystem).
bool word_takes_arg(std::string_view name);

// Number of separate words that follow the switch `name` (without "-"):
// one for a lone argument letter or a word switch, else none.
int separate_arg_count(std::string_view name);

// Splits text at every "," (empty pieces included).
std::vector<std::string> split_commas(std::string_view text);

}  // namespace vyr
