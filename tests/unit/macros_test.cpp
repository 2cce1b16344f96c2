// The macro facility on its own: block collection, definitions, argument
// binding and expansion texts, with a scripted line reader in place of the
// statement reader. Expected texts are worked out from the expansion rules.
#include "assembler/core/macros.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "assembler/core/string_buffer.h"

namespace {

// The lines the next collection reads, one per call.
std::vector<std::string> script;
// Index of the next unread line. Tests also read it afterwards to learn how many lines a
// collection consumed.
std::size_t script_next = 0;

// Returns false at the end of the script and leaves `out` untouched, which is how the collector
// sees the end of input. The line is appended without a newline.
bool scripted_line(string_buffer& out) {
  if (script_next >= script.size()) return false;
  out.append(script[script_next++]);
  return true;
}

void set_script(std::vector<std::string> lines) {
  script = std::move(lines);
  script_next = 0;
}

// A stand-in for the expression evaluator: a decimal number.
std::size_t decimal_evaluator(string_buffer& text, std::size_t start, const char*,
                              std::int32_t* value) {
  *value = 0;
  // Stops at the first character that is not a digit and returns its index, so `<65>` gives 65
  // with the index on `>`. With no digit at all the value is 0 and the index is the one passed in.
  while (start < text.size() && text[start] >= '0' && text[start] <= '9')
    *value = *value * 10 + (text[start++] - '0');
  return start;
}

void setup(bool mri) { macro_setup(mri, decimal_evaluator); }

// Defines a macro from a definition line's operands and its body lines.
void define(const std::string& operands, std::vector<std::string> body, const std::string& label = "") {
  // The end line is added here so that callers list only the body. The dotted spelling works in
  // both modes, since MRI mode allows the dot as well.
  body.emplace_back(".endm");
  set_script(std::move(body));
  ASSERT_EQ(record_macro(operands, label, scripted_line), nullptr);
}

struct call_result {
  bool is_call;
  std::string text;
  std::string error;
};

// Runs one statement through the macro call path. A null error becomes an empty string, and the
// text is returned even when an error was reported, so tests can see how much had been produced.
call_result call(const char* statement) {
  string_buffer out;
  const char* error = nullptr;
  bool is_call = try_macro_call(statement, out, &error);
  return {is_call, std::string(out.view()), error ? error : ""};
}

struct collect_case {
  const char* title;
  bool mri;
  const char* start;
  const char* end;
  std::vector<std::string> lines;
  bool found;
  const char* body;
  std::size_t lines_read;
};

TEST(CollectBlock, EndWordsAndNesting) {
  // In the first case `.macro x` opens an inner level, the fourth line closes it, and `.ENDM` on
  // the sixth line ends the block whatever its letter case. The inner pair stays in the body, the
  // outer end line does not, and "after" is left unread, hence six lines read.
  const collect_case cases[] = {
      {"nested definition", false, "MACRO", "ENDM",
       {"a", " .macro x", "b", ".endm", "c", "  .ENDM", "after"}, true, "a\n .macro x\nb\n.endm\nc\n", 6},
      {"label before the end word", false, "MACRO", "ENDM", {"x", "lab: .endm junk"}, true, "x\n", 2},
      {"a longer word beginning with the end word", false, "MACRO", "ENDM", {"x", ".EndMacro"}, true,
       "x\n", 2},
      {"without a dot the word is body text", false, "MACRO", "ENDM", {"endm", ".endm"}, true, "endm\n", 2},
      {"irpc nests inside irp", false, "IRP", "ENDR", {".irpc c,ab", "\\c", ".endr", ".endr"}, true,
       ".irpc c,ab\n\\c\n.endr\n", 4},
      {"rep does not nest inside rept", false, "REPT", "ENDR", {".rep 2", "x", ".endr", "y"}, true,
       ".rep 2\nx\n", 3},
      {"the input ends first", false, "REPT", "ENDR", {"a", "b"}, false, "a\nb\n", 2},
      {"MRI: no dot needed", true, "MACRO", "ENDM", {" dc.b 1", " ENDM"}, true, " dc.b 1\n", 2},
      {"MRI: a dot is allowed", true, "MACRO", "ENDM", {" .endm"}, true, "", 1},
      {"MRI: a label is no label here", true, "MACRO", "ENDM", {"lab ENDM", " ENDM"}, true, "lab ENDM\n",
       2},
      {"MRI: a first-column word beginning with ENDM ends it", true, "MACRO", "ENDM",
       {"endmark dc.b 1", "x"}, true, "", 1},
  };
  for (const collect_case& c : cases) {
    SCOPED_TRACE(c.title);
    setup(c.mri);
    set_script(c.lines);
    string_buffer body;
    EXPECT_EQ(collect_block(c.start, c.end, body, scripted_line), c.found);
    EXPECT_EQ(body.view(), c.body);
    EXPECT_EQ(script_next, c.lines_read);
  }
}

TEST(RecordMacro, NamesParametersAndErrors) {
  setup(false);
  define("Sum a, b=5", {".byte \\a,\\b"});
  // Names are stored in lower case, but this query compares exactly as given, so only "sum" is
  // found. A call folds its name first, which is why `SUM 1` still expands.
  EXPECT_TRUE(macro_is_defined("sum"));
  EXPECT_FALSE(macro_is_defined("Sum"));
  EXPECT_EQ(call("SUM 1").text, ".byte 1,5\n");

  // A label names the macro; the parameters may stand in parentheses.
  define("(x, y)", {".byte \\y,\\x"}, "Pair");
  EXPECT_EQ(call("pair 1,2").text, ".byte 2,1\n");

  set_script({"body", ".endm"});
  EXPECT_STREQ(record_macro("(x, y", "m", scripted_line), "missing ) after formals");
  // Both lines are consumed although the formals are bad. The body has to be read past, or its
  // lines would be assembled as ordinary statements.
  EXPECT_EQ(script_next, 2u);
  EXPECT_FALSE(macro_is_defined("m"));

  set_script({"body"});
  EXPECT_STREQ(record_macro("m", "", scripted_line), "unexpected end of file in macro definition");
  EXPECT_FALSE(macro_is_defined("m"));

  set_script({"body", ".endm"});
  EXPECT_STREQ(record_macro("", "", scripted_line), "missing macro name");

  // A later definition of the same name replaces the earlier one.
  define("sum a", {"again \\a"});
  EXPECT_EQ(call("sum 3").text, "again 3\n");

  // Forgetting compares the name exactly, like the query above: "Sum" removes nothing and "sum"
  // removes the macro.
  forget_macro("Sum");
  EXPECT_TRUE(macro_is_defined("sum"));
  forget_macro("sum");
  EXPECT_FALSE(macro_is_defined("sum"));
  EXPECT_FALSE(call("sum 3").is_call);
}

TEST(MacroCall, NotACall) {
  setup(false);
  // Before any definition nothing is a call, not even a name that would be.
  EXPECT_FALSE(call("nop").is_call);
  define("m", {"x"});
  EXPECT_FALSE(call("nop").is_call);
  EXPECT_FALSE(call("1m").is_call);
  EXPECT_FALSE(call(".m").is_call);
  EXPECT_TRUE(call("m").is_call);
  // The name ends at the first character that cannot continue it.
  EXPECT_TRUE(call("m.l").is_call);
  EXPECT_FALSE(call("mm").is_call);
}

TEST(MacroCall, ArgumentTextEndsAtALineEnd) {
  setup(false);
  define("m a, b", {"[\\a][\\b]"});
  // The value stops at the newline or carriage return, and what follows is not taken as a second
  // argument, so `b` stays empty in both calls.
  EXPECT_EQ(call("m 1\n2").text, "[1][]\n");
  EXPECT_EQ(call("m 1\r, 2").text, "[1][]\n");
}

TEST(MacroCall, BindingErrors) {
  setup(false);
  define("m a, b=5", {"[\\a][\\b]"});
  const struct {
    const char* statement;
    const char* error;
  } cases[] = {
      {"m b=1, 2", "can't mix positional and keyword arguments"},
      {"m 1, b=2", "can't mix positional and keyword arguments"},
      {"m 1, 2, 3", "too many positional arguments"},
      {"m c=1", "macro formal argument does not exist"},
      {"m 1x=2", "confusion in formal parameters"},
  };
  // Taken before the failing calls, because a call whose arguments cannot be bound must not use up
  // an expansion number.
  int count = macro_expansion_count();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    call_result r = call(c.statement);
    EXPECT_TRUE(r.is_call);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.text, "");
  }
  EXPECT_EQ(macro_expansion_count(), count);
  // An earlier call's values are gone.
  EXPECT_EQ(call("m").text, "[][5]\n");
  EXPECT_EQ(macro_expansion_count(), count + 1);
}

TEST(MacroCall, ArgumentValues) {
  setup(false);
  define("m a, b", {"[\\a][\\b]"});
  // A comma or a blank separates arguments. Quotes around a value are dropped and a doubled quote
  // inside gives one quote. `<65><66>"c"` joins two character codes and a string into `ABc`.
  // Quotes inside a word keep their blanks and commas together, but parentheses do not, so
  // `a(1,2)` splits at the comma. The apostrophe in `H'10` opens no string.
  const struct {
    const char* statement;
    const char* text;
  } cases[] = {
      {"m 1 2", "[1][2]\n"},
      {"m ,2", "[][2]\n"},
      {"m \"a b\",c", "[a b][c]\n"},
      {"m \"x\"\"y\"", "[x\"y][]\n"},
      {"m \"p\"\"\"", "[p\"][]\n"},
      {"m <65><66>\"c\",d", "[ABc][d]\n"},
      {"m x\"1, 2\"y,z", "[x\"1, 2\"y][z]\n"},
      {"m x'a b'y z", "[x'a b'y][z]\n"},
      {"m a(1,2)", "[a(1][2)]\n"},
      {"m H'10,5", "[H'10][5]\n"},
      {"m b=2 a=1", "[1][2]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    call_result r = call(c.statement);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(Expansion, OrdinaryBodyRules) {
  setup(false);
  // Piece by piece for the argument 7: `&p&` gives 7 and swallows the second ampersand, the
  // unknown `&q` becomes `\q`, and an apostrophe after a name is dropped as a separator. `\(\p)`
  // copies the text in the parentheses unexpanded, and `\&p` stays as written.
  define("m p", {"&p&x &q \\p'y \\q'y \\(\\p) \\&p \\p"});
  EXPECT_EQ(call("m 7").text, "7x \\q 7y \\qy \\p \\&p 7\n");

  // The second body line never closes its parenthesis. Expansion stops there, keeping the finished
  // first line and producing nothing for the second or third.
  define("cut p", {"a\\p", "\\(b", "c"});
  call_result r = call("cut 1");
  EXPECT_EQ(r.error, "missplaced )");
  EXPECT_EQ(r.text, "a1\n");

  // In ordinary mode a bare name, "==" and "\1" are plain text.
  define("plain p", {"p ==p \\1"});
  EXPECT_EQ(call("plain 3").text, "p ==p \\1\n");
}

TEST(Expansion, SerialNumber) {
  setup(false);
  define("m", {"n\\@"});
  // The serial number is the count of expansions made before this one, padded to five digits.
  // Reading it first keeps the test independent of earlier tests: a count of 7 makes the two calls
  // give n00007 and n00008.
  int count = macro_expansion_count();
  char expected[2][16];
  std::snprintf(expected[0], sizeof expected[0], "n%05d\n", count);
  std::snprintf(expected[1], sizeof expected[1], "n%05d\n", count + 1);
  EXPECT_EQ(call("m").text, expected[0]);
  EXPECT_EQ(call("m").text, expected[1]);
}

TEST(Expansion, MriQualifierNargAndPositions) {
  setup(true);
  define("", {"[\\0][\\1][\\2][\\3] NARG"}, "m");
  // `\0` is the qualifier after the dot. NARG gives 2 here because the empty middle argument is
  // not counted, though it still occupies position 2.
  EXPECT_EQ(call("m.l a,,b").text, "[l][a][][b] 2\n");
  // The qualifier and the extra arguments belonged to that call.
  EXPECT_EQ(call("m c").text, "[][c][][] 1\n");
  // A blank ends the argument list; ", " too.
  EXPECT_EQ(call("m d e").text, "[][d][][] 1\n");
  EXPECT_EQ(call("m d, e").text, "[][d][][] 1\n");
  // Brackets: nesting, "!" for a literal character.
  EXPECT_EQ(call("m <a,<b>>,<c!>d>").text, "[][a,<b>][c>d][] 2\n");

  // Declared parameters come first; \A is the tenth.
  define("x", {"\\1 \\2 \\A x"}, "k");
  EXPECT_EQ(call("k 1,2,3,4,5,6,7,8,9,10").text, "1 2 10 1\n");
}

TEST(Expansion, MriNamesAmpersandsAndTests) {
  setup(true);
  define("p", {"lab&&p &&zz &p &zz ==p ==zz move.l p,d0"}, "m");
  // `&&` joins its neighbours, so `lab&&p` gives lab3 and `&&zz` gives zz. `==p` yields -1 when
  // the parameter has a value and 0 when it is empty, as the next call shows. Unknown names after
  // `==` are left alone, and a bare parameter name is replaced as well.
  EXPECT_EQ(call("m 3").text, "lab3 zz 3 \\zz -1 ==zz move.l 3,d0\n");
  EXPECT_EQ(call("m").text, "lab zz  \\zz 0 ==zz move.l ,d0\n");
}

TEST(Expansion, MriLocalNames) {
  setup(true);
  define("p", {" LOCAL a,b", "a p", "b", " LOCAL c", "c"}, "m");
  call_result first = call("m 1");
  unsigned n = 0;
  // The label counter runs on across tests, so the first number is read back from the output and
  // the others are derived from it: a is n, b is n + 1 and c is n + 2. Each LOCAL line leaves just
  // its leading blank behind.
  ASSERT_EQ(std::sscanf(first.text.c_str(), " \nLL%4x", &n), 1);
  char expected[128];
  std::snprintf(expected, sizeof expected, " \nLL%04x 1\nLL%04x\n \nLL%04x\n", n, n + 1, n + 2);
  EXPECT_EQ(first.text, expected);
  // Fresh labels next time, counted on in lower-case hexadecimal.
  std::snprintf(expected, sizeof expected, " \nLL%04x 2\nLL%04x\n \nLL%04x\n", n + 3, n + 4, n + 5);
  EXPECT_EQ(call("m 2").text, expected);

  // A LOCAL name shadows a parameter up to the end of the expansion only.
  define("p", {"p", " LOCAL p", "p"}, "k");
  call_result shadowed = call("k 5");
  // The first `p` still gives the argument, and only the one after LOCAL becomes a generated
  // label. The next call sees its own argument first again, so the shadowing did not outlive the
  // expansion.
  EXPECT_EQ(shadowed.text.substr(0, 5), "5\n \nL");
  EXPECT_EQ(call("k 6").text.substr(0, 5), "6\n \nL");

  // No LOCAL in repetitions.
  set_script({" LOCAL a", ".endr"});
  string_buffer out;
  EXPECT_EQ(expand_repeat_list(false, "v,1", out, scripted_line), nullptr);
  EXPECT_EQ(out.view(), " LOCAL a\n");
}

TEST(RepeatList, ValuesAndCharacters) {
  setup(false);
  // Without values the body is expanded once with an empty parameter. In the per-character form
  // blanks between characters are skipped and enclosing quotes are dropped, while a quote in the
  // middle, as in `a"b`, counts as a character.
  const struct {
    bool per_character;
    const char* operands;
    const char* text;
  } cases[] = {
      {false, "v,1,2 3", "<1>\n<2>\n<3>\n"},
      {false, "v", "<>\n"},
      {false, "v,\"a,b\",<66>", "<a,b>\n<B>\n"},
      {true, "c,ab c", "<a>\n<b>\n<c>\n"},
      {true, "c,\"x y\"  ", "<x>\n<y>\n"},
      {true, "c,a\"b", "<a>\n<\">\n<b>\n"},
      {true, "c", "<>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operands);
    // The body must name the same parameter as the operands do, so it is chosen by their first
    // letter. The angle brackets make an empty value visible.
    set_script({"<\\" + std::string(c.operands[0] == 'v' ? "v" : "c") + ">", ".endr"});
    string_buffer out;
    EXPECT_EQ(expand_repeat_list(c.per_character, c.operands, out, scripted_line), nullptr);
    EXPECT_EQ(out.view(), c.text);
  }

  set_script({"x", ".endr"});
  string_buffer out;
  EXPECT_STREQ(expand_repeat_list(false, ",1", out, scripted_line), "missing model parameter");
  set_script({"x"});
  EXPECT_STREQ(expand_repeat_list(true, "c,ab", out, scripted_line),
               "unexpected end of file in irp or irpc");
}

}  // namespace
