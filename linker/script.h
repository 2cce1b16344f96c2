// Linker scripts: the statements a script is made of, as read by the parser
// (script_parser) and carried out by the layout.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "linker/options.h"

struct script_expr {
  enum class kind { number, symbol, dot, unary, binary, ternary, call };
  kind what = kind::number;
  std::string text;  // symbol or function name, or the operator
  std::uint64_t number = 0;
  std::vector<std::unique_ptr<script_expr>> args;
  std::string file;
  int line = 0;
};
using expr_ptr = std::unique_ptr<script_expr>;

struct script_assignment {
  std::string name;
  std::string op;  // "=", "+=", "-=", ...
  expr_ptr value;
  bool provide = false;
  bool hidden = false;
  std::string file;
  int line = 0;
};

struct script_input {
  std::string file_pattern;  // "*" for every file
  std::vector<std::string> exclude_files;
  std::vector<std::string> section_patterns;  // empty: every section of the file
  bool keep = false;
  bool sort_by_name = false;  // SORT(...) around a section pattern
};

struct script_data {
  unsigned size = 0;  // BYTE 1, SHORT 2, LONG 4
  expr_ptr value;
};

struct script_fill {
  expr_ptr value;
};

using section_statement = std::variant<script_assignment, script_input, script_data, script_fill>;

struct script_output_section {
  std::string name;
  expr_ptr address;
  expr_ptr load_address;  // AT(...)
  expr_ptr align;         // ALIGN(...) after the colon
  bool noload = false;
  std::string region;       // > REGION
  std::string load_region;  // AT > REGION
  expr_ptr fill;            // = FILL
  std::vector<section_statement> statements;
  std::string file;
  int line = 0;
};

using script_statement = std::variant<script_assignment, script_output_section>;

struct script_region {
  std::string name;
  std::string attributes;
  expr_ptr origin;
  expr_ptr length;
};

struct link_script {
  std::string entry;
  std::vector<script_region> regions;
  std::vector<script_statement> statements;
  bool has_sections = false;
  std::vector<input_item> inputs;  // INPUT and GROUP
  std::vector<std::string> search_dirs;
  std::string output_format;
};

// Parses `text` (from `file_name`) and appends to `script`. INCLUDE files are
// looked up in the current directory, then in `search_dirs`. Errors are
// printed; false when there was one.
bool parse_script(const std::string& text, const std::string& file_name, link_script& script,
                  const std::vector<std::string>& search_dirs);

// Reads and parses a script file.
bool parse_script_file(const std::string& path, link_script& script,
                       const std::vector<std::string>& search_dirs);

// Shell-style pattern match (*, ?, [...]) as scripts use it.
bool pattern_match(std::string_view pattern, std::string_view text);
