// The scrubber: canonical statement form, comments, line markers, character
// constants, strings, pending newlines, end-of-input repairs and MRI mode.
// Every case is also fed in raw chunks of every size and drained through
// output blocks of several sizes: the result must not depend on where a call
// or a raw chunk ends (inside a statement, a string, a comment or a marker).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "assembler/core/messages.h"
#include "assembler/core/scrubber.h"

namespace {

std::vector<std::string> warnings;
void collect(const char* text, bool is_error) {
  if (!is_error) warnings.push_back(text);
}

// Raw input handed out in pieces of `chunk` bytes.
struct chunked_source {
  const std::string* text;
  std::size_t pos = 0;
  std::size_t chunk = 1;
  static std::size_t read(void* context, const char** out) {
    auto* self = static_cast<chunked_source*>(context);
    std::size_t left = self->text->size() - self->pos;
    std::size_t n = left < self->chunk ? left : self->chunk;
    *out = self->text->data() + self->pos;
    self->pos += n;
    return n;
  }
};

struct scrub_result {
  std::string text;
  std::vector<std::string> warnings;
};

// Scrubs all of `input` with output blocks of `block` bytes.
scrub_result scrub(const std::string& input, std::size_t chunk, std::size_t block) {
  chunked_source source{&input, 0, chunk};
  warnings.clear();
  report_set_listing_sink(collect);
  testing::internal::CaptureStderr();
  std::string out;
  std::vector<char> buffer(block);
  for (int guard = 0; guard < 1000000; ++guard) {
    std::size_t n = scrubber_run(chunked_source::read, &source, buffer.data(), block);
    if (n == 0) break;
    EXPECT_LE(n, block);
    out.append(buffer.data(), n);
  }
  testing::internal::GetCapturedStderr();
  report_set_listing_sink(nullptr);
  return {out, warnings};
}

struct scrub_case {
  const char* title;
  std::string input;
  std::string output;
  std::vector<std::string> warnings;
};

void check_cases(bool mri, const std::vector<scrub_case>& cases) {
  const std::size_t blocks[] = {1, 2, 3, 5, 8, 13, 64, 32768};
  for (const scrub_case& c : cases) {
    SCOPED_TRACE(c.title);
    for (std::size_t chunk = 1; chunk <= c.input.size() + 1; ++chunk) {
      for (std::size_t block : blocks) {
        scrubber_init(mri, m68k_scrubber_chars);
        scrub_result r = scrub(c.input, chunk, block);
        ASSERT_EQ(r.text, c.output) << "raw chunk " << chunk << ", output block " << block;
        ASSERT_EQ(r.warnings, c.warnings) << "raw chunk " << chunk << ", output block " << block;
      }
    }
  }
}

const std::string eol_warning = "end of file not at end of a line; newline inserted";

TEST(scrubber, canonical_statement_form) {
  check_cases(false, {
      {"blanks collapse, comment goes", "  movel  d0 , d1   | comment\n", " movel d0,d1\n", {}},
      {"label then blank colon", "lab :\n", "lab:\n", {}},
      {"blanks after a label's colon go", "lab: movel d0,d1\n", "lab:movel d0,d1\n", {}},
      {"label without colon", "lab movel d0,d1\n", "lab movel d0,d1\n", {}},
      {"blank between two operand symbols stays", " move a b\n", " move a b\n", {}},
      {"blank before a comma goes", " move a ,b\n", " move a,b\n", {}},
      {"operand punctuation", " movel (a0)+ , -(a1)\n", " movel (a0)+,-(a1)\n", {}},
      {"immediate with hash", " movel #10 , d0\n", " movel #10,d0\n", {}},
      {"string after a symbol keeps one blank", " .ascii x \"s  t\"\n", " .ascii x \"s  t\"\n", {}},
      {"separator", " nop ; nop\n", " nop; nop\n", {}},
      {"tabs are blanks", "\tnop\t\t|x\n", " nop\n", {}},
      {"division stays", " .long 6 / 2\n", " .long 6/2\n", {}},
      {"blank lines", "\n\n  \n", "\n\n \n", {}},
      {"blanks after a mnemonic leave one", " nop   \n", " nop \n", {}},
      {"colon in operands", " move a : b\n", " move a:b\n", {}},
      {"high bytes are ordinary", " .byte \xc3\xa9\n", " .byte \xc3\xa9\n", {}},
      // A "#" or a "*" after the first column is an ordinary byte, also in
      // the middle of a word.
      {"immediate split by blanks", " moveq # 1 , d0\n", " moveq #1,d0\n", {}},
      {"hash inside a label", "a#b: nop\n", "a#b:nop\n", {}},
      {"star inside an operand", " lea (a0,d1.w*4) , a2\n", " lea (a0,d1.w*4),a2\n", {}},
      {"tab before a label's colon", "lab\t:\n", "lab:\n", {}},
      {"long names and operands",
       "a_label_of_more_than_sixteen_bytes:  movel  a_long_operand_name+0x12345678 , "
       "another_long_operand_name\n",
       "a_label_of_more_than_sixteen_bytes:movel a_long_operand_name+0x12345678,"
       "another_long_operand_name\n",
       {}},
      {"blank kept between long symbols", " .long first_long_symbol_name second_long_symbol_name\n",
       " .long first_long_symbol_name second_long_symbol_name\n", {}},
  });
}

TEST(scrubber, line_markers) {
  check_cases(false, {
      {"marker with file and flag", "# 10 \"x.c\" 2\n", "\t.appline 10\n\t.appfile \"x.c\"\n", {}},
      {"marker with line only", "#10\n", "\t.appline 10\n", {}},
      {"marker junk after the number", "# 7 junk\n nop\n", "\t.appline 7\n nop\n", {}},
      {"hash comment", "# comment\n", "\n", {}},
      {"hash alone", "#\n", "\n", {}},
      {"hash in operands is an immediate", " moveq #1,d0\n", " moveq #1,d0\n", {}},
      {"after a separator on the same line a marker is a comment", "nop ;# 10\n", "nop;\n", {}},
      // The protection lasts to the end of its own line only, so a marker on
      // a later line still sets the position.
      {"marker on the line after a comment", "nop | x\n# 10\n", "nop\n\t.appline 10\n", {}},
      {"marker at end of input", "# 10", "\t.appline 10\n", {eol_warning}},
      {"marker file name at end of input", "# 5 \"a.c\"", "\t.appline 5\n\t.appfile \"a.c\"\n",
       {eol_warning}},
      // A separator without blanks before it does not protect the line.
      {"marker right after a separator", "nop;# 10\n", "nop;\t.appline 10\n", {}},
      {"marker digits then other bytes", "#12abc\n", "\t.appline 12\n", {}},
      {"escaped quote in a file name", "# 5 \"a\\\"b\" 1\n", "\t.appline 5\n\t.appfile \"a\\\"b\"\n",
       {}},
      // In normal mode a file name may run on over a newline; what follows
      // its closing quote on that line is dropped.
      {"file name over two lines", "# 6 \"a\nb\" x\n nop\n",
       "\t.appline 6\n\t.appfile \"a\nb\"\n nop\n", {}},
      {"markers in a row", "# 1 \"a.c\"\n# 2\n# x\n",
       "\t.appline 1\n\t.appfile \"a.c\"\n\t.appline 2\n\n", {}},
  });
}

TEST(scrubber, character_constants) {
  check_cases(false, {
      {"letter", "movel #'A,d0\n", "movel #65,d0\n", {}},
      {"letter after leading blank", " movel #'A,d0\n", " movel #65,d0\n", {}},
      {"closing quote optional and dropped", " .byte 'a', 'b'\n", " .byte 97,98\n", {}},
      {"escape n", " .byte '\\n\n", " .byte 10\n", {}},
      {"escape t and b", " .byte '\\t,'\\b\n", " .byte 9,8\n", {}},
      {"two escapes", " .byte '\\f+'\\r\n", " .byte 12+13\n", {}},
      {"other escape is the character", " .byte '\\q\n", " .byte 113\n", {}},
      {"backslash at end of input", " .byte '\\", " .byte 92\n",
       {"end of file in escape character", eol_warning}},
      {"quote at end of input", " .byte '", " .byte 0\n",
       {"end of file after a one-character quote; \\0 inserted", eol_warning}},
      {"high byte", " .byte '\xff\n", " .byte 255\n", {}},
      {"escaped apostrophe", " .byte '\\''\n", " .byte 39\n", {}},
      {"apostrophe as the character", " .byte '''\n", " .byte 39\n", {}},
      {"symbol after the closing quote", " .byte 'a'b\n", " .byte 97b\n", {}},
      {"right after a symbol", " .byte x'a\n", " .byte x97\n", {}},
      // Several digits end in the operand field, so a blank after them goes;
      // a single digit leaves the state as it was, inside the symbol.
      {"blank after several digits", " .byte x'a b\n", " .byte x97b\n", {}},
      {"blank after one digit", " .byte x'\\t b\n", " .byte x9 b\n", {}},
      {"after a symbol and a blank", " .byte x 'a\n", " .byte x 97\n", {}},
      {"one digit", " .byte '\\t\n", " .byte 9\n", {}},
  });
}

TEST(scrubber, strings) {
  check_cases(false, {
      {"blanks kept inside", " .ascii \"a  b | c\"  | x\n", " .ascii \"a  b | c\"\n", {}},
      {"escaped quote", " .ascii \"a\\\"b\"\n", " .ascii \"a\\\"b\"\n", {}},
      {"backslash newline", " .ascii \"a\\\nb\"\n", " .ascii \"a\\\\nb\"\n\n", {}},
      {"apostrophe inside", " .ascii \"it's\"\n", " .ascii \"it's\"\n", {}},
      {"high byte inside", " .ascii \"\xff\"\n", " .ascii \"\xff\"\n", {}},
      {"open at end of input", " .ascii \"abc", " .ascii \"abc\"\n",
       {"end of file in string: inserted '\"'"}},
      {"backslash at end of input", " .ascii \"abc\\", " .ascii \"abc\\\"\"\n",
       {"End of file in string: '\"' inserted", "end of file in string: inserted '\"'"}},
      {"long string with escapes",
       " .ascii \"0123456789abcdef\\\"0123456789abcdef\\n0123456789abcdef it's\"  | c\n",
       " .ascii \"0123456789abcdef\\\"0123456789abcdef\\n0123456789abcdef it's\"\n", {}},
      {"newline inside a string", " .ascii \"abc\ndef\"\n", " .ascii \"abc\ndef\"\n", {}},
  });
}

TEST(scrubber, comments_and_pending_newlines) {
  check_cases(false, {
      {"block comment counts as a blank", "/* two\nlines */ nop\n", " nop\n\n", {}},
      {"block comment inside operands", " movel d0,/* x */d1\n", " movel d0,d1\n", {}},
      {"stars before the end", " nop /** x **/\n", " nop \n", {}},
      {"star then slash", " nop /* a * / b */\n", " nop \n", {}},
      // The swallowed newline is given back where its line ends, even when a
      // comment ends that line, so later lines keep their numbers.
      {"pending newline at a comment's end", "/* a\nb */ nop | c\nx\n", " nop\n\nx\n", {}},
      {"two pending newlines", " nop /*\n\n*/\n", " nop \n\n\n", {}},
      {"comment byte 0xff", "| \xff x\n nop\n", "\n nop\n", {}},
      {"comment at end of input", " nop | x", " nop\n", {"end of file in comment; newline inserted"}},
      {"hash comment at end of input", "# x", "\n", {"EOF in Comment: Newline inserted"}},
      {"hash at end of input", "#", "\n", {"end of file in comment; newline inserted"}},
      {"block comment at end of input", " nop /* x", " nop\n",
       {"end of file in multiline comment", eol_warning}},
      {"statement at end of input", "nop", "nop\n", {eol_warning}},
      {"blanks at end of input", " nop  ", " nop\n", {eol_warning}},
      {"blanks only at end of input", "  ", "", {}},
      {"empty input", "", "", {}},
  });
}

TEST(scrubber, mri_mode) {
  check_cases(true, {
      {"star comment after leading blank", "  * text\n", " \n", {}},
      {"star comment in first column", "* text\n", "\n", {}},
      {"text after operands passes", "  move.l d0,d1  * comment\n", " move.l d0,d1 * comment\n", {}},
      {"semicolon comment", "; comment\n nop\n", "\n nop\n", {}},
      {"semicolon after a statement", " nop ;c\n", " nop \n", {}},
      {"apostrophe string", " dc.b 'abc'\n", " dc.b 'abc'\n", {}},
      {"string closed at the line end", " dc.b 'abc\n nop\n", " dc.b 'abc'\n nop\n", {}},
      {"string open at end of input", " dc.b 'ab", " dc.b 'ab'\n",
       {"end of file in string: inserted '''"}},
      {"label in first column", "LOOP move.l d0,d1\n", "LOOP move.l d0,d1\n", {}},
      {"double quote is ordinary", " dc.b \"x\"\n", " dc.b \"x\"\n", {}},
      {"exclamation comment", "  ! note\n", " \n", {}},
      {"marker file name", "# 3 \"m.c\"\n", "\t.appline 3\n\t.appfile \"m.c\"\n", {}},
      {"long string closed at the line end", " dc.b 'a long string without its end\n nop\n",
       " dc.b 'a long string without its end'\n nop\n", {}},
      {"exclamation comment in first column", "! note\n nop\n", "\n nop\n", {}},
      {"star after an operand is ordinary", " move.l d0,d1*2\n", " move.l d0,d1*2\n", {}},
      // The file name of a marker is closed at the line end with a double
      // quote, and the apostrophe, the string quote of this mode, ends it too.
      {"marker file name closed at the line end", "# 3 \"m.c\n nop\n",
       "\t.appline 3\n\t.appfile \"m.c\"\n nop\n", {}},
      {"marker file name ended by an apostrophe", "# 4 \"it's\"\n",
       "\t.appline 4\n\t.appfile \"it'\n", {}},
  });
}

TEST(scrubber, class_table) {
  scrubber_init(false, m68k_scrubber_chars);
  EXPECT_EQ(scrubber_class_of('|'), class_comment);
  EXPECT_EQ(scrubber_class_of('#'), class_line_comment);
  EXPECT_EQ(scrubber_class_of(';'), class_line_separator);
  EXPECT_EQ(scrubber_class_of('/'), class_slash);
  EXPECT_EQ(scrubber_class_of('*'), class_star);
  EXPECT_EQ(scrubber_class_of('"'), class_string_quote);
  EXPECT_EQ(scrubber_class_of('\''), class_char_quote);
  EXPECT_EQ(scrubber_class_of('$'), class_symbol);
  EXPECT_EQ(scrubber_class_of(0xff), class_other);
  EXPECT_EQ(scrubber_class_of('!'), class_other);
  scrubber_init(true, m68k_scrubber_chars);
  EXPECT_EQ(scrubber_class_of('"'), class_other);
  EXPECT_EQ(scrubber_class_of('\''), class_string_quote);
  EXPECT_EQ(scrubber_class_of(';'), class_comment);
  EXPECT_EQ(scrubber_class_of('*'), class_line_comment);
  EXPECT_EQ(scrubber_class_of('!'), class_line_comment);
  // Other targets' lists are data too.
  scrubber_init(false, {"!", "/", "@"});
  EXPECT_EQ(scrubber_class_of('!'), class_comment);
  EXPECT_EQ(scrubber_class_of('/'), class_line_comment);
  EXPECT_EQ(scrubber_class_of('@'), class_line_separator);
  EXPECT_EQ(scrubber_class_of('|'), class_other);
}

TEST(scrubber, slash_line_comment_target) {
  // A target whose line-comment character is "/": "/*" at a line start opens
  // a block comment whose newlines are output as they come.
  scrubber_init(false, {"", "/", ""});
  scrub_result r = scrub("/* a\nb */ nop\n", 1000, 32768);
  EXPECT_EQ(r.text, "\n nop\n");
  r = scrub("/* a", 1000, 32768);
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.warnings, std::vector<std::string>{"end of file in comment"});
}

TEST(scrubber, char_escape_values) {
  struct {
    int c, value;
  } table[] = {{'"', '"'}, {'\'', '\''}, {'b', 8},   {'f', 12},  {'n', 10},
               {'r', 13},  {'t', 9},     {'0', '0'}, {'x', 'x'}, {'\\', '\\'}};
  for (auto& e : table) EXPECT_EQ(char_escape(e.c), e.value) << char(e.c);
}

TEST(scrubber, save_and_restore_around_another_input) {
  scrubber_init(false, m68k_scrubber_chars);
  const std::string outer = " .ascii \"one two three\"  | c\n nop\n";
  const std::string inner = "  rts  | r\n";
  chunked_source outer_source{&outer, 0, 1000};
  char buffer[64];
  // Stop in the middle of the string, with raw bytes kept over.
  std::size_t n = scrubber_run(chunked_source::read, &outer_source, buffer, 12);
  ASSERT_EQ(n, 12u);
  std::string got(buffer, n);

  scrubber_saved record = scrubber_save();
  scrub_result r = scrub(inner, 1000, 64);
  EXPECT_EQ(r.text, " rts\n");
  scrubber_restore(std::move(record));

  while ((n = scrubber_run(chunked_source::read, &outer_source, buffer, sizeof buffer)) > 0)
    got.append(buffer, n);
  EXPECT_EQ(got, " .ascii \"one two three\"\n nop\n");
}

TEST(scrubber, reset_drops_kept_bytes) {
  scrubber_init(false, m68k_scrubber_chars);
  const std::string first = " .ascii \"abcdefgh\"\n";
  chunked_source source{&first, 0, 1000};
  char buffer[32];
  ASSERT_EQ(scrubber_run(chunked_source::read, &source, buffer, 6), 6u);
  scrubber_reset();
  scrub_result r = scrub(" nop\n", 1000, 32);
  EXPECT_EQ(r.text, " nop\n");
  EXPECT_TRUE(r.warnings.empty());
}

// A long text of known lines, scrubbed through full-size blocks and through
// tiny ones, raw chunks of odd sizes: the output is the concatenation of the
// expected lines.
TEST(scrubber, long_text_across_blocks) {
  scrubber_init(false, m68k_scrubber_chars);
  struct line {
    const char* in;
    const char* out;
  } lines[] = {
      {"  movel  d0 , d1   | comment\n", " movel d0,d1\n"},
      {"# 42 \"file.c\" 1\n", "\t.appline 42\n\t.appfile \"file.c\"\n"},
      {" .ascii \"some text | not a comment\"\n", " .ascii \"some text | not a comment\"\n"},
      {"label: moveq #'z,d7\n", "label:moveq #122,d7\n"},
      {" nop /* short */ | tail\n", " nop\n"},
      {"verylongsymbolname_with_digits_0123456789 = 5\n",
       "verylongsymbolname_with_digits_0123456789 = 5\n"},
  };
  std::string input, expected;
  for (int i = 0; i < 7000; ++i) {
    const line& l = lines[(i * 7 + i / 5) % 6];
    input += l.in;
    expected += l.out;
  }
  ASSERT_GT(input.size(), 3 * 32768u);
  for (std::size_t chunk : {32768u, 4099u, 997u}) {
    for (std::size_t block : {32768u, 1000u, 7u}) {
      scrub_result r = scrub(input, chunk, block);
      ASSERT_TRUE(r.text == expected) << "chunk " << chunk << " block " << block;
      EXPECT_TRUE(r.warnings.empty());
    }
  }
}

// Random texts built from the pieces that matter to the machine (blanks,
// comments, quotes, escapes, markers, CRLF ends, long words), in both modes:
// scrubbing them in one piece and through raw chunks and output blocks of
// changing small sizes must give the same text and the same warnings, so
// that no boundary inside a word, string, comment, constant or marker
// changes what is produced.
TEST(scrubber, random_texts_do_not_depend_on_block_boundaries) {
  const char* pieces[] = {" ", "  ", "\t", "\n", "\n", "|", "#", ";", ":", "/", "*", "\"", "'",
                          "\\", "!", "a", "lab", "d0", "1", ",", "(", "\xff", "/*", "*/",
                          "# 10 \"x.c\" 2\n", "#5\n", "\r\n", "'\\", "'a",
                          "abcdefghijklmnopqrstu", " movel d0,d1\n", "\"str ing\"", "\\\n",
                          "\n#", "\n# ", "12", "\n*", "\n!", "lab:", "\n/* c\n */ "};
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    std::string input;
    for (int n = static_cast<int>(rng() % 80) + 1; n > 0; --n)
      input += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    for (bool mri : {false, true}) {
      scrubber_init(mri, m68k_scrubber_chars);
      scrub_result whole = scrub(input, input.size() + 1, 1 << 16);
      for (std::size_t chunk : {1u, 3u, 16u, 17u}) {
        for (std::size_t block : {1u, 2u, 15u, 16u, 17u}) {
          scrubber_init(mri, m68k_scrubber_chars);
          scrub_result part = scrub(input, chunk, block);
          ASSERT_EQ(part.text, whole.text) << "mri " << mri << ", chunk " << chunk << ", block "
                                           << block << ", input: " << input;
          ASSERT_EQ(part.warnings, whole.warnings) << "input: " << input;
        }
      }
    }
  }
}

}  // namespace
