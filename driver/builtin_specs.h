// The driver's knowledge of its tools, as data: the named specs, the
// language table that maps suffixes to languages and languages to spec
// texts, the link command, the specs file that may replace any of them, and
// the -dumpspecs output.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vyr {

struct named_spec {
  std::string name;
  std::string text;
};

// Where a specs file defined a spec: the spec's name (without the "*"; a
// language row's suffix; "link_command"), the file and the line of the
// entry's name.
struct spec_origin {
  std::string spec;
  std::string file;
  size_t line = 0;
};

// The named specs with a variable of their own, the link command, and the
// list of every spec the specs file defined by name (newest first).
struct spec_set {
  std::string asm_spec;  // "asm", read by %a
  std::string asm_final;
  std::string vorp;
  std::string zorn;
  std::string zornik;
  std::string endfile;
  std::string link;
  std::string lib;
  std::string libvyr;
  std::string startfile;
  std::string switches_need_spaces;
  std::string signed_char;
  std::string predefines;
  int cross_compile = 1;
  std::string multilib;
  std::string link_command;
  std::vector<named_spec> named;
  std::vector<spec_origin> origins;  // of the specs a specs file defined, newest last

  // The origin of the newest definition of a spec, or null for a built-in
  // one.
  const spec_origin* origin_of(std::string_view spec) const;

  // The built-in values.
  static spec_set builtin();

  // Creates or replaces a named spec; "+ text" appends to the value the
  // list already holds. Also sets the variable of a known name.
  void define_spec(std::string_view name, std::string_view text);

  // The text of a spec the specs file defined by name, or null.
  const std::string* find_named(std::string_view name) const;
};

// One row of the language table: a suffix (".c"), or "@" and a language
// name, or "-" for standard input; up to four spec texts (empty: none).
struct language_entry {
  std::string suffix;
  std::array<std::string, 4> specs;
};

using language_table = std::vector<language_entry>;

// The 21 built-in rows, in order.
language_table builtin_languages();

// Chooses the row for an input (Part of the main flow): by the -x language
// when one is given, else by the file name's suffix. Aliases ("@c") are
// resolved. Reports "language %s not recognized" for an unknown language.
std::optional<language_entry> select_language(const language_table& table, std::string_view name,
                                              std::string_view language);

// Applies the text of a specs file, recording where each entry came from
// (`file`). Fatal on a malformed entry.
void apply_specs_text(spec_set& specs, language_table& table, std::string_view buffer,
                      std::string_view file = {});

// Reads a specs file and applies it; "Reading specs from" under -v.
void load_specs_file(spec_set& specs, language_table& table, const std::string& path, bool verbose);

// The -dumpspecs text in the specs-file format.
std::string dump_specs(const spec_set& specs);

}  // namespace vyr
