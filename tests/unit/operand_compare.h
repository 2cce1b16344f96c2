// Comparing the operand parser's fast paths with the grammar's tables:
// the parse of one operand text and the splitting of an operand field, both
// ways, with everything either gives compared (shared by the tests of the
// assembler's modes).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assembler/core/messages.h"
#include "assembler/core/symbols.h"
#include "assembler/m68k/operands.h"

namespace operand_compare {

inline std::vector<std::string> messages;
inline void collect(const char* text, bool is_error) {
  messages.push_back(std::string(is_error ? "E " : "W ") + text);
}

struct outcome {
  int result = 0;
  operand op;
  std::string text_after;
  std::vector<std::string> messages;
};

inline outcome parse_with(int (*parse)(char*, operand&), const std::string& text) {
  outcome o;
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  messages.clear();
  o.result = parse(buffer.data(), o.op);
  o.text_after = buffer.data();
  o.messages = messages;
  return o;
}

inline bool same_expression(const expression& a, const expression& b, int depth);

// The same symbol, or two symbols that each parse made for itself (the
// symbol of a compound expression, of the current position) alike in name,
// segment, frag and value.
inline bool same_symbol(const symbol* a, const symbol* b, int depth) {
  if (a == b) return true;
  if (!a || !b || depth > 20) return false;
  const char* name_a = a->coff.name ? a->coff.name : "";
  const char* name_b = b->coff.name ? b->coff.name : "";
  if (std::strcmp(name_a, name_b) != 0 || symbol_lookup(name_a) == a || symbol_lookup(name_b) == b)
    return false;
  return symbol_segment(a) == symbol_segment(b) && a->frag == b->frag &&
         same_expression(a->value, b->value, depth + 1);
}

inline bool same_expression(const expression& a, const expression& b, int depth) {
  return a.op == b.op && a.number == b.number && a.is_unsigned == b.is_unsigned &&
         same_symbol(a.add_symbol, b.add_symbol, depth) && same_symbol(a.op_symbol, b.op_symbol, depth);
}

inline void expect_same_expression(const sized_expression& a, const sized_expression& b, const std::string& what) {
  EXPECT_EQ(a.size, b.size) << what;
  EXPECT_TRUE(same_expression(a.exp, b.exp, 0)) << what;
}

// Every field of two records, the error texts by their contents.
inline void expect_same_record(const operand& a, const operand& b, const std::string& what) {
  EXPECT_EQ(a.error == nullptr, b.error == nullptr) << what;
  if (a.error && b.error) EXPECT_STREQ(a.error, b.error) << what;
  EXPECT_EQ(a.mode, b.mode) << what;
  EXPECT_EQ(a.reg, b.reg) << what;
  EXPECT_EQ(a.mask, b.mask) << what;
  EXPECT_EQ(a.index_reg, b.index_reg) << what;
  EXPECT_EQ(a.index_size, b.index_size) << what;
  EXPECT_EQ(a.index_scale, b.index_scale) << what;
  EXPECT_EQ(a.disp.size, b.disp.size) << what;
  EXPECT_EQ(a.outer_disp.size, b.outer_disp.size) << what;
  expect_same_expression(a.disp, b.disp, what + " disp");
  expect_same_expression(a.outer_disp, b.outer_disp, what + " outer");
}

// Parses `text` both ways and compares everything either parse gives.
inline void expect_same_parse(const std::string& text) {
  outcome full = parse_with(operand_parse_full, text);
  outcome fast = parse_with(operand_parse, text);
  const std::string what = "operand `" + text + "'";
  ASSERT_EQ(full.result, fast.result) << what;
  EXPECT_EQ(full.text_after, text) << what;
  EXPECT_EQ(fast.text_after, text) << what;
  EXPECT_EQ(full.messages, fast.messages) << what;
  expect_same_record(full.op, fast.op, what);
}

// Splits an operand field into records (operand{}, as the instruction
// assembler's are) one by one with a reference splitter and a tested one,
// and compares each step: where the next operand begins, the messages and
// every field of the records, failures included. The text must come back
// unchanged from both.
using operand_splitter = char* (*)(char*, operand&);
inline void expect_same_steps(const std::string& field, operand_splitter reference,
                              operand_splitter tested) {
  std::vector<char> tested_text(field.begin(), field.end());
  std::vector<char> reference_text(field.begin(), field.end());
  tested_text.push_back('\0');
  reference_text.push_back('\0');
  char* tested_at = tested_text.data();
  char* reference_at = reference_text.data();
  const std::string what = "field `" + field + "'";
  for (int n = 0; *reference_at && n < 8; ++n) {
    operand tested_op{}, reference_op{};
    messages.clear();
    reference_at = reference(reference_at, reference_op);
    const std::vector<std::string> reference_messages = messages;
    messages.clear();
    tested_at = tested(tested_at, tested_op);
    ASSERT_EQ(reference_at - reference_text.data(), tested_at - tested_text.data())
        << what << " operand " << n;
    EXPECT_EQ(reference_messages, messages) << what;
    expect_same_record(reference_op, tested_op, what + " operand " + std::to_string(n));
    if (reference_op.error) break;
  }
  EXPECT_STREQ(reference_text.data(), field.c_str()) << what;
  EXPECT_STREQ(tested_text.data(), field.c_str()) << what;
}

// The fast paths against the full parser, as the instruction assembler
// splits a field.
inline void expect_same_split(const std::string& field) {
  expect_same_steps(field, operand_split_full, operand_split);
}

// The cleared-record split against the one that resets its record.
inline void expect_same_split_of_cleared(const std::string& field) {
  expect_same_steps(field, operand_split, operand_split_cleared);
}

// The operand fields of one source line: the text after the first word
// (after a label, if any), cut at commas outside parentheses and brackets,
// and (with `whole`) that text whole as well.
inline void add_operand_fields(const std::string& line, std::vector<std::string>& out, bool whole = true) {
  std::size_t p = line.find_first_not_of(" \t");
  if (p == std::string::npos) return;
  std::size_t word_end = line.find_first_of(" \t", p);
  if (word_end == std::string::npos) return;
  if (line[word_end - 1] == ':') {  // a label: the mnemonic follows
    p = line.find_first_not_of(" \t", word_end);
    if (p == std::string::npos) return;
    word_end = line.find_first_of(" \t", p);
    if (word_end == std::string::npos) return;
  }
  std::size_t start = line.find_first_not_of(" \t", word_end);
  if (start == std::string::npos) return;
  std::string rest = line.substr(start);
  if (std::size_t comment = rest.find('|'); comment != std::string::npos) rest.resize(comment);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
  if (whole) out.push_back(rest);
  int depth = 0;
  std::string field;
  for (char c : rest) {
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') --depth;
    if (c == ',' && depth == 0) {
      out.push_back(field);
      field.clear();
      continue;
    }
    field += c;
  }
  out.push_back(field);
}


// The operand fields of the end-to-end case tables' sources (see
// add_operand_fields).
inline std::vector<std::string> case_table_fields(bool whole = true) {
  std::vector<std::string> fields;
  const std::filesystem::path cases = std::filesystem::path(OZM_SOURCE_DIR) / "tests/e2e/cases";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(cases)) {
    if (entry.path().extension() != ".t") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("| ")) add_operand_fields(line.substr(2), fields, whole);
  }
  return fields;
}

}  // namespace operand_compare
