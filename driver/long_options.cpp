/*
 * Rewrites the command line so that later passes see only single-dash switches. Each word takes
 * one of three paths: a word starting with "--" is looked up in the table, a short switch is
 * copied together with the words that belong to it, and anything else is copied as it is. In the
 * table search the first acceptable row decides, so the order of the rows is part of the
 * behaviour. A long option that gets an ambiguous, incomplete or missing-argument message is left
 * out of the result.
 */
#include "driver/long_options.h"

#include <algorithm>
#include <optional>

#include "driver/diagnostics.h"
#include "driver/options.h"

namespace vyr {

// A name must come before longer names that begin with it: an exact "--include" would otherwise be
// taken as an abbreviation of "--include-barrier". The "--" row must stay last, because it accepts
// any longer word that no earlier row took: "--unroll" becomes "-funroll".
const std::vector<long_option>& long_option_table() {
  static const std::vector<long_option> table = {
      {"--all-warnings", "-Wall", ""},
      {"--ansi", "-ansi", ""},
      {"--assemble", "-S", ""},
      {"--assert", "-A", "a"},
      {"--comments", "-C", ""},
      {"--compile", "-c", ""},
      {"--debug", "-g", "oj"},
      {"--define-macro", "-D", "a"},
      {"--dependencies", "-M", ""},
      {"--dump", "-d", "a"},
      {"--dumpbase", "-dumpbase", "a"},
      {"--entry", "-e", ""},
      {"--extra-warnings", "-W", ""},
      {"--for-assembler", "-Wa", "a"},
      {"--for-linker", "-Xlinker", "a"},
      {"--force-link", "-u", "a"},
      {"--imacros", "-imacros", "a"},
      {"--include", "-include", "a"},
      {"--include-barrier", "-I-", ""},
      {"--include-directory", "-I", "a"},
      {"--include-directory-after", "-idirafter", "a"},
      {"--include-prefix", "-iprefix", "a"},
      {"--include-with-prefix", "-iwithprefix", "a"},
      {"--include-with-prefix-before", "-iwithprefixbefore", "a"},
      {"--include-with-prefix-after", "-iwithprefix", "a"},
      {"--language", "-x", "a"},
      {"--library-directory", "-L", "a"},
      {"--machine", "-m", "aj"},
      {"--machine-", "-m", "*j"},
      {"--no-line-commands", "-P", ""},
      {"--no-precompiled-includes", "-noprecomp", ""},
      {"--no-standard-includes", "-nostdinc", ""},
      {"--no-standard-libraries", "-nostdlib", ""},
      {"--no-warnings", "-w", ""},
      {"--optimize", "-O", "oj"},
      {"--output", "-o", "a"},
      {"--pedantic", "-pedantic", ""},
      {"--pedantic-errors", "-pedantic-errors", ""},
      {"--pipe", "-pipe", ""},
      {"--prefix", "-B", "a"},
      {"--preprocess", "-E", ""},
      {"--print-search-dirs", "-print-search-dirs", ""},
      {"--print-file-name", "-print-file-name=", "aj"},
      {"--print-libvyr-file-name", "-print-libvyr-file-name", ""},
      {"--print-missing-file-dependencies", "-MG", ""},
      {"--print-multi-lib", "-print-multi-lib", ""},
      {"--print-multi-directory", "-print-multi-directory", ""},
      {"--print-prog-name", "-print-prog-name=", "aj"},
      {"--profile", "-p", ""},
      {"--profile-blocks", "-a", ""},
      {"--quiet", "-q", ""},
      {"--save-temps", "-save-temps", ""},
      {"--shared", "-shared", ""},
      {"--silent", "-q", ""},
      {"--static", "-static", ""},
      {"--symbolic", "-symbolic", ""},
      {"--target", "-b", "a"},
      {"--trace-includes", "-H", ""},
      {"--traditional", "-traditional", ""},
      {"--traditional-vorp", "-traditional-vorp", ""},
      {"--trigraphs", "-trigraphs", ""},
      {"--undefine-macro", "-U", "a"},
      {"--use-version", "-V", "a"},
      {"--user-dependencies", "-MM", ""},
      {"--verbose", "-v", ""},
      {"--version", "-dumpversion", ""},
      {"--warn-", "-W", "*j"},
      {"--write-dependencies", "-MD", ""},
      {"--write-user-dependencies", "-MMD", ""},
      {"--", "-f", "*j"},
  };
  return table;
}

namespace {

bool has_kind(const long_option& row, char kind) { return row.kinds.find(kind) != std::string_view::npos; }

// Number of words after a short option that belong to it.
size_t words_of_short_option(std::string_view arg) {
  // The caller passes words of at least two characters, so the name is never empty. An attached
  // argument needs no further word: "o" yields 1, but "ofoo" yields 0.
  std::string_view name = arg.substr(1);
  if (separate_arg_count(name) > 0) return 1;
  if (name == "B" || name == "b" || name == "V" || name == "x" || name == "Xlinker") return 1;
  return 0;
}

}  // namespace

std::vector<std::string> expand_long_options(const std::vector<std::string>& argv) {
  const std::vector<long_option>& table = long_option_table();
  std::vector<std::string> out;
  // No input word produces more than two output words, so this capacity is enough without growing.
  out.reserve(argv.size() * 2 + 2);
  if (argv.empty()) return out;
  out.push_back(argv[0]);
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] == '-') {
      size_t n = arg.size();
      for (size_t j = 0; j < table.size(); ++j) {
        const long_option& row = table[j];
        size_t l = row.name.size();
        // Comparing only the common length lets one test accept both abbreviations and words
        // longer than the row's name.
        size_t m = std::min(l, n);
        if (arg.compare(0, m, row.name, 0, m) != 0) continue;
        std::optional<std::string> value;
        if (n < l) {
          bool ambiguous = false;
          // Only later rows need checking, since an earlier row with the same beginning would
          // already have been chosen. "--ver" stops at "--verbose" and is ambiguous because of
          // "--version", while "--verb" is accepted.
          for (size_t k = j + 1; k < table.size() && !ambiguous; ++k)
            ambiguous = table[k].name.size() >= n && table[k].name.substr(0, n) == arg;
          if (ambiguous) {
            driver_error("Ambiguous abbreviation %s", arg);
            break;
          }
        } else if (n > l) {
          // Here the word is longer than the name, so the next character decides. "--machine-foo"
          // is refused by "--machine", as "-" is not "=", and then matches "--machine-" with the
          // value "foo", giving "-mfoo".
          if (arg[l] == '=')
            value = arg.substr(l + 1);
          else if (has_kind(row, '*'))
            value = arg.substr(l);
          else
            continue;  // a longer option that only begins with this name
        }
        // A joined argument must follow the full name, so both "--warn-" and its abbreviation
        // "--warn" end here.
        if (n <= l && has_kind(row, '*')) {
          driver_error("Incomplete `%s' option", row.name);
          break;
        }
        if (has_kind(row, 'a') && !value) {
          if (i + 1 < argv.size()) {
            // Takes the next word whatever it looks like, even with a leading dash, and steps past
            // it so that it is not translated as an option itself.
            value = argv[++i];
          } else {
            driver_error("Missing argument to `%s' option", row.name);
            break;
          }
        }
        // Only the value is discarded; the switch is still passed on, so "--verbose=x" reports an
        // error and yields "-v".
        if (value && !has_kind(row, 'a') && !has_kind(row, '*') && !has_kind(row, 'o')) {
          driver_error("Extraneous argument to `%s' option", row.name);
          value.reset();
        }
        // "--optimize=2" joins into the single word "-O2", while "--output=x" becomes the two
        // words "-o" and "x".
        if (value && has_kind(row, 'j')) {
          out.push_back(std::string(row.short_form) + *value);
        } else {
          out.emplace_back(row.short_form);
          if (value) out.push_back(*value);
        }
        break;
      }
    } else if (arg.size() >= 2 && arg[0] == '-') {
      out.push_back(arg);
      // Copying these words untouched keeps an argument that begins with "--" from being
      // translated, as in "-o --version".
      for (size_t k = words_of_short_option(arg); k > 0 && i + 1 < argv.size(); --k) out.push_back(argv[++i]);
    } else {
      out.push_back(arg);
    }
  }
  return out;
}

}  // namespace vyr
