// Source input: blocks of whole lines with carried incomplete lines, the line
// length limits, the first-line "#NO_APP" test, standard input, nested
// include files and expansion texts with their positions, the messages for
// unopenable and unreadable files and partial last lines (through the real
// reporters), and the string buffers expansion texts live in.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "assembler/core/input.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/string_buffer.h"

namespace {

// Death tests re-run the binary, so each starts with no message printed yet
// (the header line is printed once per run).
class death_style : public ::testing::Environment {
 public:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
// googletest takes ownership of the environment and runs its SetUp before the first test. The
// pointer exists only so that the registration runs during static initialization.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new death_style);

// Puts a backslash before each regex metacharacter, so a path from the temporary directory matches
// literally in a death test's pattern: "a.s" becomes "a\.s", which no longer matches "abs".
std::string regex_escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::strchr(".[]{}()\\*+?^$|", c)) out += '\\';
    out += c;
  }
  return out;
}

// Gives each test its own directory and freshly begun input state. Files made through write() are
// removed afterwards; a test that makes anything else in the directory must remove it itself, or
// the final rmdir fails.
class input : public ::testing::Test {
 protected:
  void SetUp() override {
    // One directory per test, named after it: a death test's child process
    // runs this again and must find the same paths.
    dir_ = testing::TempDir() + "input_test_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    // EEXIST is accepted because a death test's child comes through here while the parent's
    // directory still stands.
    ASSERT_TRUE(mkdir(dir_.c_str(), 0700) == 0 || errno == EEXIST);
    // These settings are process-wide and several tests change no_scrub, so they are put back
    // here; a test that sets nothing reads scrubbed input.
    settings.no_scrub = false;
    settings.mri_mode = false;
    no_warnings = false;
    input_begin();
  }
  // Input ends before its files go, and the files go before the directory, since rmdir removes
  // only an empty one. A death test's child that leaves through exit never gets here, so it does
  // not delete the parent's files.
  void TearDown() override {
    input_end();
    for (const std::string& f : files_) std::remove(f.c_str());
    rmdir(dir_.c_str());
  }

  std::string write(const std::string& name, const std::string& content) {
    std::string path = dir_ + "/" + name;
    // Binary mode keeps CR and LF bytes as given. The temporary stream closes at the end of this
    // statement, so the whole content is in the file before its path is returned.
    std::ofstream(path, std::ios::binary) << content;
    files_.push_back(path);
    return path;
  }
  // Names a file without creating it, for files meant to be missing and for include lines that
  // must be composed before their target is written.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string dir_;
  // May hold the same path several times, because the table tests rewrite one file per case; the
  // repeated removals fail without effect.
  std::vector<std::string> files_;
};

struct seen_line {
  std::string file;
  unsigned line;
  std::string text;
  // Lets whole vectors of lines be compared with one ==, which the death tests use to choose their
  // exit code.
  bool operator==(const seen_line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const seen_line& l) {
  return os << l.file << ":" << l.line << ": " << l.text;
}

// The current position for messages as "file:line".
std::string where_now() {
  // Gives the position messages would show, with "-" standing in when no file is named.
  source_position p = current_source_position();
  return std::string(p.file ? p.file : "-") + ":" + std::to_string(p.line);
}

// Expansion texts the simulated reader pushes for " .expand N".
std::vector<std::string> expansions;

// Reads like the statement reader does: counts a line at each line start,
// pushes " .include NAME" files and " .expand N" texts, and records each
// line with its position. Stops after `limit` lines when one is given.
std::vector<seen_line> read_all(const std::string& name, std::size_t limit = 0) {
  std::vector<seen_line> lines;
  char* pos = input_start_file(name.c_str());
  while (char* end = input_next_block(&pos)) {
    EXPECT_EQ(*end, '\0');
    while (pos < end) {
      // The byte before the position is readable even at the start of a block, where it is a
      // newline. After a nested source ends, pos is just behind the directive's newline, so the
      // next outer line is counted as well.
      if (pos[-1] == '\n') count_line();
      char* nl = static_cast<char*>(std::memchr(pos, '\n', static_cast<std::size_t>(end - pos)));
      if (!nl) {
        ADD_FAILURE() << "block does not end with a whole line";
        return lines;
      }
      std::string text(pos, nl);
      // Taken after the line is counted and before anything nested is pushed, so a directive is
      // recorded at its own line in its own file.
      source_position where = current_source_position();
      lines.push_back({where.file ? where.file : "", where.line, text});
      pos = nl + 1;
      // Returns without closing anything, so the current file and those around it stay open;
      // new_top_level_file_drops_what_was_nested depends on this.
      if (limit && lines.size() == limit) return lines;
      if (text.rfind(" .include \"", 0) == 0) {
        // The prefix up to and including the opening quote is 11 characters, and 12 also takes off
        // the closing quote. For an include of "b.s" the text has 15 characters, so 3 are kept.
        // pos, already past the directive's line, is where the outer file resumes.
        input_push_file(text.substr(11, text.size() - 12).c_str(), pos);
        // Leaving the inner loop makes the next input_next_block call deliver the pushed source;
        // going on here would read the outer lines first.
        break;
      }
      if (text.rfind(" .expand ", 0) == 0) {
        input_push_text(expansions.at(std::stoul(text.substr(9))), pos);
        break;
      }
    }
  }
  input_close_file();
  return lines;
}

// The blocks of one file, unprocessed.
std::vector<std::string> blocks_of(const std::string& name) {
  std::vector<std::string> blocks;
  char* pos = input_start_file(name.c_str());
  while (char* end = input_next_block(&pos)) {
    // Checks what read_all relies on: a newline can be read just before each block, and a NUL
    // stands at its end.
    EXPECT_EQ(pos[-1], '\n');
    EXPECT_EQ(*end, '\0');
    blocks.emplace_back(pos, end);
  }
  input_close_file();
  return blocks;
}

std::string joined(const std::vector<std::string>& blocks) {
  std::string all;
  for (const std::string& b : blocks) all += b;
  return all;
}

TEST_F(input, blocks_hold_whole_lines_and_carry_the_rest) {
  std::string content;
  // Lines run from 1 to 301 letters plus the newline. As 37 and 301 have no common factor, 301
  // successive lines use every length once, so block ends fall at varied places within a line.
  for (int i = 0; content.size() < 200000; ++i) content += std::string(1 + (i * 37) % 301, 'a') + "\n";
  std::string file = write("big.s", content);
  for (bool no_scrub : {true, false}) {
    SCOPED_TRACE(no_scrub ? "unscrubbed" : "scrubbed");
    settings.no_scrub = no_scrub;
    std::vector<std::string> blocks = blocks_of(file);
    ASSERT_GE(blocks.size(), content.size() / input_block_size);
    for (const std::string& b : blocks) {
      ASSERT_FALSE(b.empty());
      ASSERT_EQ(b.back(), '\n');
    }
    // The first block ends at the last newline among the first 32768 bytes.
    EXPECT_EQ(blocks[0].size(), content.rfind('\n', input_block_size - 1) + 1);
    // Compared inside EXPECT_TRUE so that a failure does not print two texts of 200000 bytes. The
    // scrubber finds nothing to change in lines of plain letters, so both modes give back the
    // content.
    EXPECT_TRUE(joined(blocks) == content);
  }
}

TEST_F(input, long_lines) {
  settings.no_scrub = true;
  const std::string x = "x";
  // The limit depends on where the line starts. At the start of the file it must fit one block of
  // 32768 bytes, newline included. After a one-byte line, the first block leaves 32767 bytes to
  // carry, and another 32768 bring the longest accepted line to 65535.
  struct {
    const char* title;
    std::string content;
    bool accepted;
  } cases[] = {
      {"32768 bytes at the start", std::string(32767, 'x') + "\n", true},
      {"32769 bytes at the start", std::string(32768, 'x') + "\n", false},
      {"40000 bytes after one short line", "\n" + std::string(39999, 'x') + "\n", true},
      {"40000 bytes at the start", std::string(39999, 'x') + "\n", false},
      {"65535 bytes after one short line", "\n" + std::string(65534, 'x') + "\n", true},
      {"65536 bytes after one short line", "\n" + std::string(65535, 'x') + "\n", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    // The short line behind the long one shows that reading goes on correctly after an accepted
    // line.
    std::string file = write("long.s", c.content + "end\n");
    if (c.accepted) {
      EXPECT_TRUE(joined(blocks_of(file)) == c.content + "end\n");
    } else {
      EXPECT_EXIT(
          {
            blocks_of(file);
            std::exit(0);
          },
          testing::ExitedWithCode(1),
          "Fatal error: Source line too long\\. Please change file input-scrub then rebuild "
          "assembler\\.\n$");
    }
  }
}

TEST_F(input, first_line_no_app) {
  // Where the marker is recognised, its text goes but its newline stays, so the following lines
  // keep their numbers.
  struct {
    const char* title;
    bool no_scrub;
    std::string content;
    std::string blocks;
  } cases[] = {
      {"#NO_APP turns scrubbing off", false, "#NO_APP\n movel  d0 , d1 | c\n",
       "\n movel  d0 , d1 | c\n"},
      {"#NO_APP with -f", true, "#NO_APP\n nop\n", "\n nop\n"},
      {"other #N line is scrubbed as a comment", false, "#NOTE x\n nop  | c\n", "\n nop\n"},
      {"#NO_APP with more text is no marker", false, "#NO_APPX\n nop  | c\n", "\n nop\n"},
      // Unscrubbed, the first line is handed over as it is.
      {"other #N line kept with -f", true, "#NOTE x\n nop\n", "#NOTE x\n nop\n"},
      {"#APP kept whole with -f", true, "#APP\n nop\n", "#APP\n nop\n"},
      {"line marker on the first line", false, "#10 \"x.c\"\n nop\n",
       "\t.appline 10\n\t.appfile \"x.c\"\n nop\n"},
      {"hash alone", false, "#\n nop\n", "\n nop\n"},
      {"empty file", false, "", ""},
      {"one newline", true, "\n", "\n"},
      {"#NO_APP with a CR LF end", false, "#NO_APP\r\n movel  d0 , d1 | c\r\n",
       "\n movel  d0 , d1 | c\n"},
      {"#NO_APP, CR, other byte is no marker", true, "#NO_APP\rx\n nop\n", "#NO_APP\rx\n nop\n"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.title);
    settings.no_scrub = c.no_scrub;
    EXPECT_EQ(joined(blocks_of(write("first.s", c.content))), c.blocks);
  }
}

TEST_F(input, cr_before_lf_is_dropped) {
  // With 32767 letters in front, a CR is byte 32768, the last of the first raw block, and its LF
  // opens the second. Dropping one letter with substr(1) moves everything one byte forward, so CR
  // LF fills bytes 32767 and 32768, or the first of two CRs is byte 32767.
  const std::string x(32767, 'x');  // the first raw block ends after one more byte
  struct {
    const char* title;
    std::string content;
    std::string blocks;
  } cases[] = {
      {"every line", "a\r\nb\r\n\r\n", "a\nb\n\n"},
      {"a lone CR stays", "a\rb\n", "a\rb\n"},
      {"the CR before a CR LF stays", "a\r\r\n", "a\r\n"},
      {"CR ends the first raw block, LF begins the next", x + "\r\nend\r\n", x + "\nend\n"},
      {"CR, then CR LF across the end of the first raw block", x.substr(1) + "\r\r\nend\n",
       x.substr(1) + "\r\nend\n"},
      {"CR LF as the last two bytes of the first raw block", x.substr(1) + "\r\nend\r\n",
       x.substr(1) + "\nend\n"},
  };
  for (bool no_scrub : {true, false}) {
    SCOPED_TRACE(no_scrub ? "unscrubbed" : "scrubbed");
    settings.no_scrub = no_scrub;
    for (auto& c : cases) {
      // The scrubber passes a CR on as an ordinary byte, so the texts are
      // the same in both modes.
      SCOPED_TRACE(c.title);
      EXPECT_TRUE(joined(blocks_of(write("crlf.s", c.content))) == c.blocks);
    }
  }
}

TEST_F(input, standard_input) {
  std::string file = write("in.s", " nop  | c\n rts\n");
  // Redirects the process's own stdin to the file, and nothing here undoes it, so later tests in
  // the same process see stdin in this state.
  ASSERT_NE(std::freopen(file.c_str(), "r", stdin), nullptr);
  std::vector<seen_line> expected = {{"{standard input}", 1, " nop"},
                                     {"{standard input}", 2, " rts"}};
  EXPECT_EQ(read_all(""), expected);
  EXPECT_TRUE(any_file_started());
  // Standard input named a second time is simply at its end.
  EXPECT_TRUE(read_all("").empty());
}

TEST_F(input, nested_includes_keep_positions) {
  // Files large enough that every level spans several blocks and the outer
  // levels are left with carried lines and scrubber leftovers.
  auto numbered = [](const char* tag, int from, int to) {
    // Each line carries its own number, blanks and a comment to scrub. Callers skip the number of
    // the include line (5001 in a.s, 9001 in b.s), so the number in a text equals the line it must
    // be reported at.
    std::string s;
    for (int i = from; i <= to; ++i) s += std::string(tag) + std::to_string(i) + "   | c\n";
    return s;
  };
  std::string c_path = path("c.s"), b_path = path("b.s");
  write("c.s", numbered("c", 1, 3));
  write("b.s", numbered("b", 1, 9000) + " .include \"" + c_path + "\"\n" + numbered("b", 9002, 9003));
  std::string a = write("a.s", numbered("a", 1, 5000) + " .include \"" + b_path + "\"\n" +
                                   numbered("a", 5002, 12000));
  std::vector<seen_line> expected;
  for (int i = 1; i <= 5000; ++i) expected.push_back({a, unsigned(i), "a" + std::to_string(i)});
  expected.push_back({a, 5001, " .include \"" + b_path + "\""});
  for (int i = 1; i <= 9000; ++i) expected.push_back({b_path, unsigned(i), "b" + std::to_string(i)});
  expected.push_back({b_path, 9001, " .include \"" + c_path + "\""});
  for (int i = 1; i <= 3; ++i) expected.push_back({c_path, unsigned(i), "c" + std::to_string(i)});
  for (int i = 9002; i <= 9003; ++i) expected.push_back({b_path, unsigned(i), "b" + std::to_string(i)});
  for (int i = 5002; i <= 12000; ++i) expected.push_back({a, unsigned(i), "a" + std::to_string(i)});

  std::vector<seen_line> got = read_all(a);
  ASSERT_EQ(got.size(), expected.size());
  // Compared one by one so that the first wrong line stops the test and is named, instead of both
  // lists of over 20000 lines being printed.
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i;
}

TEST_F(input, expansion_texts_report_the_invoking_line) {
  expansions = {"x1\n .expand 1\nx3\n", "y1\n"};
  std::string a = write("a.s", "one\n .expand 0\nthree\n");
  std::vector<seen_line> expected = {
      {a, 1, "one"}, {a, 2, " .expand 0"}, {a, 2, "x1"},   {a, 2, " .expand 1"},
      {a, 2, "y1"},  {a, 2, "x3"},         {a, 3, "three"},
  };
  EXPECT_EQ(read_all(a), expected);
  EXPECT_EQ(input_expansion_depth(), 0);
}

TEST_F(input, expansion_uses_the_logical_position) {
  std::string a = write("a.s", " nop\n nop\n");
  char* pos = input_start_file(a.c_str());
  char* end = input_next_block(&pos);
  ASSERT_NE(end, nullptr);
  count_line();
  set_logical_position("x.c", 100);
  // " nop" and its newline are 5 bytes, so this is the start of the second line.
  char* resume = pos + 5;
  input_push_text("inner\n", resume);
  char* start = nullptr;
  char* text_end = input_next_block(&start);
  ASSERT_NE(text_end, nullptr);
  EXPECT_EQ(std::string(start, text_end), "inner\n");
  EXPECT_EQ(start[-1], '\n');
  EXPECT_TRUE(input_reading_text());
  testing::internal::CaptureStderr();
  report_error("inside %s", "expansion");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("x.c:100: Error: inside expansion\n"), std::string::npos) << err;
  count_line();  // not counted inside an expansion
  EXPECT_EQ(current_source_position().line, 100u);
  // The end of the text gives back the saved position and the outer end.
  char* back = nullptr;
  // The same end pointer comes back, so the outer block is resumed in place and not read anew.
  EXPECT_EQ(input_next_block(&back), end);
  EXPECT_EQ(back, resume);
  EXPECT_FALSE(input_reading_text());
  EXPECT_EQ(std::string(current_source_position().file), "x.c");
}

TEST_F(input, expansion_depth_limit) {
  std::string a = write("a.s", " nop\n");
  // The child prints its text only after 101 pushes succeeded, so the pattern proves that the
  // 102nd is the fatal one. Exit code 2 would mean a wrong depth, 0 that the limit did not stop
  // it.
  EXPECT_EXIT(
      {
        char* pos = input_start_file(a.c_str());
        for (int i = 0; i < 101; ++i) input_push_text("x\n", pos);
        if (input_expansion_depth() != 101) std::exit(2);
        std::fputs("101 open\n", stderr);
        input_push_text("x\n", pos);
        std::exit(0);
      },
      testing::ExitedWithCode(1), "^101 open\n.*Fatal error: macros nested too deeply\n$");
}

TEST_F(input, logical_positions) {
  std::string a = write("a.s", " nop\n");
  std::string b = write("b.s", " nop\n");
  input_start_file(a.c_str());
  count_line();
  count_line();
  count_line();
  auto at = [](const std::string& file, unsigned line) {
    return where_now() == file + ":" + std::to_string(line);
  };
  EXPECT_TRUE(at(a, 3));
  set_logical_position(nullptr, 10);  // a line without a name: still physical
  EXPECT_TRUE(at(a, 3));
  // -1 leaves the line alone, so the 10 set earlier without a name takes effect now that there is
  // one.
  set_logical_position("x.c", -1);
  EXPECT_TRUE(at("x.c", 10));
  EXPECT_EQ(std::string(current_source_file()), "x.c");
  // One count advances both positions: logical 10 to 11, physical 3 to 4.
  count_line();
  EXPECT_TRUE(at("x.c", 11));
  EXPECT_EQ(physical_source_position().line, 4u);
  // -2 steps the logical line back by one, from 11 to 10; the -5 below changes nothing.
  set_logical_position(nullptr, -2);
  EXPECT_TRUE(at("x.c", 10));
  set_logical_position(nullptr, -5);
  EXPECT_TRUE(at("x.c", 10));
  set_logical_position(nullptr, 0);
  set_logical_position(nullptr, -2);  // not below zero
  EXPECT_TRUE(at("x.c", 0));
  input_close_file();
  // The next top-level file starts with no logical position.
  input_start_file(b.c_str());
  EXPECT_TRUE(at(b, 0));
  EXPECT_EQ(std::string(current_source_file()), b);
  // A logical name without a logical line: messages keep the physical
  // position, the file name alone is the logical one.
  set_logical_position("q.c", -1);
  EXPECT_TRUE(at(b, 0));
  EXPECT_EQ(std::string(current_source_file()), "q.c");
}

TEST_F(input, include_restores_the_outer_logical_position) {
  expansions = {};
  std::string inner = write("inner.s", "i1\n");
  std::string a = write("a.s", "a1\n .include \"" + inner + "\"\na3\n");
  char* pos = input_start_file(a.c_str());
  char* end = input_next_block(&pos);
  ASSERT_NE(end, nullptr);
  count_line();
  set_logical_position("x.c", 50);
  // The first search finds the newline of "a1", the second that of the include line, so the outer
  // file resumes at "a3".
  char* after = static_cast<char*>(std::memchr(pos, '\n', end - pos)) + 1;
  after = static_cast<char*>(std::memchr(after, '\n', end - after)) + 1;
  input_push_file(inner.c_str(), after);
  EXPECT_EQ(std::string(current_source_position().file), inner);
  char* start;
  ASSERT_NE(input_next_block(&start), nullptr);
  EXPECT_EQ(std::string(start), "i1\n");
  char* back;
  EXPECT_EQ(input_next_block(&back), end);
  EXPECT_EQ(back, after);
  EXPECT_EQ(where_now(), "x.c:50");
}

TEST_F(input, unopenable_top_level_file) {
  std::string missing = path("nosuch.s");
  // The exit code carries the child's checks to the parent: 3 if a file counted as started too
  // early, 2 if the results were wrong. The failure prints two lines but counts as one error, and
  // names no position because no file was opened.
  EXPECT_EXIT(
      {
        if (any_file_started()) std::exit(3);
        std::vector<seen_line> lines = read_all(missing);
        std::exit(lines.empty() && any_file_started() && errors_so_far() == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0),
      "^Assembler messages:\nError: Can't open " + regex_escape(missing) + " for reading\\.\n" +
          regex_escape(missing) + ": No such file or directory\n$");
}

TEST_F(input, unopenable_include_is_reported_at_the_directive) {
  std::string missing = path("nosuch.s");
  std::string a = write("a.s", "x\n .include \"" + missing + "\"\ny\n");
  std::string ea = regex_escape(a), em = regex_escape(missing);
  std::vector<seen_line> expected = {{a, 1, "x"}, {a, 2, " .include \"" + missing + "\""}, {a, 3, "y"}};
  EXPECT_EXIT(
      {
        std::exit(read_all(a) == expected && errors_so_far() == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0),
      "^" + ea + ": Assembler messages:\n" + ea + ":2: Error: Can't open " + em +
          " for reading\\.\n" + ea + ":2: " + em + ": No such file or directory\n$");
}

TEST_F(input, partial_last_line_is_dropped_with_a_warning) {
  std::string a = write("a.s", " nop\n last");
  std::string ea = regex_escape(a);
  // Without scrubbing the unfinished line reaches the reader as it is; the scrubber would have
  // added the newline, as the next test shows.
  settings.no_scrub = true;
  std::vector<seen_line> expected = {{a, 1, " nop"}};
  EXPECT_EXIT(
      {
        std::exit(read_all(a) == expected && warnings_so_far() == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0),
      "^" + ea + ": Assembler messages:\n" + ea +
          ":1: Warning: Partial line at end of file ignored\n$");
}

TEST_F(input, scrubbed_last_line_gets_its_newline) {
  std::string a = write("a.s", " nop\n last");
  testing::internal::CaptureStderr();
  std::vector<seen_line> expected = {{a, 1, " nop"}, {a, 2, " last"}};
  EXPECT_EQ(read_all(a), expected);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: end of file not at end of a line; newline inserted\n"),
            std::string::npos) << err;
  EXPECT_EQ(err.find("Partial line"), std::string::npos) << err;
}

TEST_F(input, read_failure_is_a_counted_system_error_and_ends_the_file) {
  // A directory opens for reading on this host but every read fails.
  std::string d = path("sub");
  // Parent and child both come through here, so the directory may already exist. The child removes
  // it before exiting, and the rmdir at the end covers a child that stopped early.
  ASSERT_TRUE(mkdir(d.c_str(), 0700) == 0 || errno == EEXIST);
  std::string ed = regex_escape(d);
  EXPECT_EXIT(
      {
        std::vector<seen_line> lines = read_all(d);
        rmdir(d.c_str());
        std::exit(lines.empty() && errors_so_far() == 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0),
      "^" + ed + ": Assembler messages:\n" + ed + ":0: Can't read from " + ed +
          ": Is a directory\n$");
  rmdir(d.c_str());
}

TEST_F(input, new_top_level_file_drops_what_was_nested) {
  std::string b = write("b.s", "b1\nb2\n");
  std::string a = write("a.s", " .include \"" + b + "\"\na2\n");
  std::string c = write("c.s", "c1\n");
  // Reading stops inside the included file (as at an ".end" there).
  std::vector<seen_line> first = read_all(a, 2);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  ASSERT_EQ(first.back(), (seen_line{b, 1, "b1"}));
  std::vector<seen_line> expected = {{c, 1, "c1"}};
  EXPECT_EQ(read_all(c), expected);
}

// The hooks receive no context argument, so they record their calls here, in order.
std::vector<std::string> hook_calls;
void hook_started(const char* name, bool included) {
  hook_calls.push_back(std::string(included ? "include " : "start ") + name);
}
void hook_ended(const char* name) { hook_calls.push_back(std::string("end ") + name); }

TEST_F(input, listing_hooks) {
  std::string b = write("b.s", "b1\n");
  std::string a = write("a.s", " .include \"" + b + "\"\na2\n");
  hook_calls.clear();
  input_set_listing_hooks({hook_started, hook_ended});
  read_all(a);
  // Takes the hooks out again, so files read by later tests do not add to the record.
  input_set_listing_hooks({});
  std::vector<std::string> expected = {"start " + a, "include " + b, "end " + b, "end " + a};
  EXPECT_EQ(hook_calls, expected);
}

TEST(string_buffer, capacities_are_powers_of_two_and_blocks_recycle) {
  // The class is the exponent of the capacity, which must exceed the length to leave room for a
  // NUL: 31 bytes fit in 32 (class 5), 32 need 64 (class 6), and 1024 need 2048 (class 11). An
  // empty buffer already has class 5.
  struct {
    std::size_t length;
    int size_class;
  } growth[] = {{0, 5}, {31, 5}, {32, 6}, {63, 6}, {64, 7}, {1000, 10}, {1024, 11}};
  for (auto& g : growth) {
    string_buffer b;
    b.append(std::string(g.length, 'q'));
    EXPECT_EQ(b.size(), g.length);
    EXPECT_EQ(b.size_class(), g.size_class) << g.length;
    EXPECT_GT(b.capacity(), b.size());
  }
  // Growing one byte at a time goes through the same classes.
  string_buffer grown;
  for (int i = 0; i < 64; ++i) grown.append('a' + i % 26);
  EXPECT_EQ(grown.size_class(), 7);
  EXPECT_EQ(grown.view().substr(0, 4), "abcd");
  EXPECT_EQ(grown[26], 'a');

  // A released block is handed to the next buffer of its class.
  const char* block;
  {
    string_buffer a;
    a.append(std::string(40, 'z'));
    block = a.data();
  }
  // 40 bytes and the 33 appended below both need 64, so both buffers use class 6. The second takes
  // the block released last, which leaves one fewer waiting.
  std::size_t waiting = string_buffer::free_blocks(6);
  EXPECT_GE(waiting, 1u);
  string_buffer again;
  again.append(std::string(33, 'y'));
  EXPECT_EQ(again.data(), block);
  EXPECT_EQ(string_buffer::free_blocks(6), waiting - 1);
}

TEST(string_buffer, text_operations) {
  string_buffer b;
  b.append("ab");
  string_buffer other;
  other.append(std::string_view("cd"));
  b.append(other);
  b.append('e');
  EXPECT_EQ(std::string(b.terminate()), "abcde");
  EXPECT_EQ(b.size(), 5u);
  b.truncate(2);
  EXPECT_EQ(b.view(), "ab");
  b.clear();
  EXPECT_TRUE(b.empty());
  // A buffer of exactly 2^k - 1 bytes still has room for the NUL.
  string_buffer full;
  full.append(std::string(31, 'f'));
  EXPECT_EQ(full.size_class(), 5);
  EXPECT_EQ(full.terminate()[31], '\0');

  string_buffer args;
  // By index, a is at 3, the commas at 5, 9 and 13, b at 8 and c at 10, with 14 the length. From
  // 4, skip_separator passes a blank, the comma and two blanks to reach 8; from 11 it runs to the
  // end and stops at 14.
  args.append(" \t a ,  b,c  ,");
  EXPECT_EQ(args.skip_blanks(0), 3u);
  EXPECT_EQ(args.skip_blanks(4), 5u);
  EXPECT_EQ(args.skip_separator(4), 8u);   // blanks, one comma, blanks
  EXPECT_EQ(args.skip_separator(9), 10u);  // the comma right after b
  EXPECT_EQ(args.skip_separator(11), 14u);  // blanks, comma, end
  EXPECT_EQ(args.skip_blanks(14), 14u);
  // Moving hands the text over.
  string_buffer moved(std::move(args));
  EXPECT_EQ(moved.size(), 14u);
  EXPECT_EQ(moved[3], 'a');
}

TEST_F(input, missing_name_is_an_internal_error) {
  EXPECT_EXIT(input_start_file(nullptr), testing::ExitedWithCode(1),
              "^Assembler messages:\nInternal error!\nAssertion failure in input_file_open at "
              "input-file line 139\\.\nPlease report this bug\\.\n$");
}

}  // namespace
