// The script reader: wildcard patterns, the statements it builds, and the
// messages for scripts it cannot read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "linker/script.h"

namespace {

// Checks the script reader in two layers: pattern_match alone on a table of pairs, then
// parse_script on whole scripts given as strings. The parser tests walk the tree it builds, from
// the script's statements through output sections to their inputs and expressions. std::get throws
// when a statement is of another type, so each access checks the type as well. Nothing is linked
// here, and symbols such as a or p need no definition.
struct pattern_case {
  const char* pattern;
  const char* text;
  bool match;
};

TEST(ScriptPatterns, Wildcards) {
  // "*" matches the empty string and also crosses a slash, while "?" takes exactly one character.
  // ".text.*" needs the second dot, so plain ".text" does not match. A "[" that is never closed
  // stands for itself.
  const pattern_case cases[] = {
      {"*", "", true},
      {"*", ".text", true},
      {".text", ".text", true},
      {".text", ".text2", false},
      {".text.*", ".text.fo", true},
      {".text.*", ".text", false},
      {".rodata*", ".rodata", true},
      {"*crt0.o", "lib/crt0.o", true},
      {"*crt0.o", "crt0.obj", false},
      {"?bss", ".bss", true},
      {"?bss", "..bss", false},
      {"*.[ch]", "a.c", true},
      {"*.[ch]", "a.o", false},
      {"*.[!ch]", "a.o", true},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**", "anything", true},
      {"*", "*", true},
      {"a[", "a[", true},
  };
  for (const pattern_case& c : cases)
    EXPECT_EQ(pattern_match(c.pattern, c.text), c.match) << c.pattern << " vs " << c.text;
}

// Gives each script the same file name and an empty last argument. The result is false when the
// script is refused.
bool parse(const std::string& text, link_script& script) {
  return parse_script(text, "t.ld", script, {});
}

// One script covers the long and short region keywords (ORIGIN and org, LENGTH and l), both ways
// to give a load address, and a discarded section.
TEST(ScriptParser, SectionsWithPatternsRegionsAndLoadAddresses) {
  link_script s;
  ASSERT_TRUE(parse(
      "ENTRY(reset)\n"
      "MEMORY { ROM (rx) : ORIGIN = 0x1000, LENGTH = 64K\n RAM : org = 0x8000, l = 1M }\n"
      "SECTIONS {\n"
      "  .text : { KEEP(*(.vectors)) *(.text .text.*) crt0.o(.init) } > ROM\n"
      "  .data : AT(0x500) { _sdata = .; *(.data) } > RAM AT > ROM\n"
      "  /DISCARD/ : { *(.comment) }\n"
      "  PROVIDE(_stack = ORIGIN(RAM) + LENGTH(RAM));\n"
      "}\n",
      s));
  EXPECT_EQ(s.entry, "reset");
  ASSERT_EQ(s.regions.size(), 2u);
  EXPECT_EQ(s.regions[0].name, "ROM");
  EXPECT_EQ(s.regions[0].attributes, "rx");
  // The suffix is already worked into the number: 64K is 65536, and 1M below is 1048576.
  EXPECT_EQ(s.regions[0].length->number, 64u * 1024);
  EXPECT_EQ(s.regions[1].length->number, 1024u * 1024);
  // The two sections, /DISCARD/ and PROVIDE. ENTRY and MEMORY fill fields of their own and add no
  // statement.
  ASSERT_EQ(s.statements.size(), 4u);
  const auto& text = std::get<script_output_section>(s.statements[0]);
  EXPECT_EQ(text.region, "ROM");
  ASSERT_EQ(text.statements.size(), 3u);
  const auto& vectors = std::get<script_input>(text.statements[0]);
  EXPECT_TRUE(vectors.keep);
  EXPECT_EQ(vectors.file_pattern, "*");
  EXPECT_EQ(vectors.section_patterns, std::vector<std::string>{".vectors"});
  const auto& two = std::get<script_input>(text.statements[1]);
  EXPECT_EQ(two.section_patterns, (std::vector<std::string>{".text", ".text.*"}));
  // A file name without wildcards is kept as a pattern like the others, and the order of the
  // inputs is that of the script.
  EXPECT_EQ(std::get<script_input>(text.statements[2]).file_pattern, "crt0.o");
  const auto& data = std::get<script_output_section>(s.statements[1]);
  EXPECT_EQ(data.region, "RAM");
  EXPECT_EQ(data.load_region, "ROM");
  // Stops the test here if there is no address, since the next line dereferences it.
  ASSERT_TRUE(data.load_address);
  EXPECT_EQ(data.load_address->number, 0x500u);
  EXPECT_EQ(std::get<script_assignment>(data.statements[0]).name, "_sdata");
  EXPECT_EQ(std::get<script_output_section>(s.statements[2]).name, "/DISCARD/");
  const auto& provide = std::get<script_assignment>(s.statements[3]);
  EXPECT_TRUE(provide.provide);
  // The tree is kept unevaluated, with the sum at its root and ORIGIN and LENGTH below it.
  EXPECT_EQ(provide.value->text, "+");
}

TEST(ScriptParser, ExpressionPrecedence) {
  link_script s;
  // 1 + 2 * 3 << 1 groups as (1 + (2 * 3)) << 1; a - b - c as (a - b) - c.
  ASSERT_TRUE(parse("x = 1 + 2 * 3 << 1; y = a - b - c; z = p ? q : r;", s));
  // The root is the operator applied last. With this grouping x would be (1 + 6) << 1 = 14; if the
  // shift bound tighter than the product it would be 1 + 2 * 6 = 13.
  const auto& x = *std::get<script_assignment>(s.statements[0]).value;
  EXPECT_EQ(x.text, "<<");
  EXPECT_EQ(x.args[0]->text, "+");
  EXPECT_EQ(x.args[0]->args[1]->text, "*");
  const auto& y = *std::get<script_assignment>(s.statements[1]).value;
  EXPECT_EQ(y.text, "-");
  // The left operand is itself a subtraction. For a = 10, b = 3, c = 2 that means 5, where
  // grouping from the right would give 9.
  EXPECT_EQ(y.args[0]->text, "-");
  EXPECT_EQ(y.args[1]->text, "c");
  const auto& z = *std::get<script_assignment>(s.statements[2]).value;
  EXPECT_EQ(z.what, script_expr::kind::ternary);
}

TEST(ScriptParser, FileCommands) {
  link_script s;
  ASSERT_TRUE(parse("SEARCH_DIR(lib) INPUT(crt0.o -lm) GROUP(-lc libx.a) OUTPUT_FORMAT(srec)", s));
  EXPECT_EQ(s.search_dirs, std::vector<std::string>{"lib"});
  // crt0.o, m, group start, c, libx.a, group end: GROUP adds a marker on each side of its files,
  // the same item kinds the command line options produce.
  ASSERT_EQ(s.inputs.size(), 6u);
  EXPECT_EQ(s.inputs[0].name, "crt0.o");
  EXPECT_EQ(s.inputs[1].what, input_item::kind::library);
  EXPECT_EQ(s.inputs[1].name, "m");
  EXPECT_EQ(s.inputs[2].what, input_item::kind::group_start);
  EXPECT_EQ(s.inputs[3].name, "c");
  EXPECT_EQ(s.inputs[5].what, input_item::kind::group_end);
  EXPECT_EQ(s.output_format, "srec");
}

// Checks only that each script is refused, not the wording of the message. Every text gets a fresh
// link_script, so nothing is carried over from the one before.
TEST(ScriptParser, RejectsBrokenScripts) {
  const char* broken[] = {
      "SECTIONS { .text : { *(.text) }",       // unclosed SECTIONS
      "x = ;",                                 // no value
      "x = 1",                                 // no semicolon
      "SECTIONS { .text : { *(.text } }",      // unclosed section list
      "MEMORY { ROM : ORIGIN = 0 }",           // no LENGTH
      "MEMORY { R : o = 0, l = 1 R : o = 0, l = 1 }",  // defined twice
      "OUTPUT_FORMAT(a.out-sunos)",            // unknown format
      "x = FOO(1);",                           // unknown function
      "x = MAX(1);",                           // too few arguments
      "/* unterminated",
      "x = \"unterminated;",
      "x = 0x;",
      "SECTIONS { .t : { LONG(1) QUAD(2) } }", // 64-bit data on a 32-bit target
      "INCLUDE does-not-exist.ld",
  };
  // The parentheses balance, so the depth alone is the reason to refuse. A reader that called
  // itself for each level without a limit could run out of stack instead of returning false.
  const std::string deep = "x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + ";";
  // The same depth through unary operators, which need no closing character and so may take
  // another path through the reader.
  const std::string negations = "x = " + std::string(100000, '-') + "1;";
  const std::vector<std::string> generated = {deep, negations};
  for (const std::string& text : generated) {
    link_script s;
    // Shows only the first 20 characters on failure, as these texts are 100000 characters and
    // longer.
    EXPECT_FALSE(parse(text, s)) << text.substr(0, 20);
  }
  for (const char* text : broken) {
    link_script s;
    std::fflush(stderr);
    EXPECT_FALSE(parse(text, s)) << text;
  }
}

}  // namespace
