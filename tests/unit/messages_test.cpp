// The reporters: header line, position prefix, counts, -W, the message cut,
// system errors, internal errors and allocation failure.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "assembler/core/messages.h"

namespace {

// Stands in for the assembler's current input position. Tests change it between reports, and the
// reporters read it through `current` at each call.
source_position position{};
source_position current() { return position; }

struct listed {
  std::string text;
  bool is_error;
};
std::vector<listed> listing;
// Copies the text into a string, so the recorded entries do not depend on the reporter's buffer
// after it returns.
void listing_sink(const char* text, bool is_error) { listing.push_back({text, is_error}); }

// Every test runs in a fresh process state only for death tests; the others
// share the counters, so they compare differences.
// Death tests re-run the binary so each starts with the header not printed.
class death_style : public ::testing::Environment {
 public:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
// Registered during static initialization, before main runs the tests, so the style is in force
// for every death test. GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new death_style);

class messages : public ::testing::Test {
 protected:
  // Installs both hooks and clears what an earlier test may have left: recorded messages, or
  // warnings still switched off.
  void SetUp() override {
    report_set_position_provider(current);
    report_set_listing_sink(listing_sink);
    listing.clear();
    no_warnings = false;
  }
};

TEST_F(messages, header_once_then_prefixed_messages_and_counts) {
  position = {"a.s", 3};
  int errors = errors_so_far();
  int warnings = warnings_so_far();
  testing::internal::CaptureStderr();
  report_error("bad thing %d", 7);
  position = {"b.s", 9};
  report_warning("odd %s", "thing");
  report_warning_at("c.s", 12, "elsewhere");
  report_error_at(nullptr, 0, "here");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out,
            "a.s: Assembler messages:\n"
            "a.s:3: Error: bad thing 7\n"
            "b.s:9: Warning: odd thing\n"
            "c.s:12: Warning: elsewhere\n"
            "b.s:9: Error: here\n");
  // Differences are compared because the counters are never reset by these tests. Each of the two
  // kinds was reported twice.
  EXPECT_EQ(errors_so_far(), errors + 2);
  EXPECT_EQ(warnings_so_far(), warnings + 2);
  ASSERT_EQ(listing.size(), 4u);
  EXPECT_EQ(listing[0].text, "bad thing 7");
  EXPECT_TRUE(listing[0].is_error);
  EXPECT_FALSE(listing[1].is_error);

  // -W: warnings neither print nor count nor reach the listing.
  no_warnings = true;
  testing::internal::CaptureStderr();
  report_warning("hidden");
  report_warning_at("x.s", 1, "hidden");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(warnings_so_far(), warnings + 2);
  EXPECT_EQ(listing.size(), 4u);
}

TEST_F(messages, long_texts_are_cut_to_199_characters) {
  position = {"a.s", 1};
  std::string long_text(500, 'x');
  testing::internal::CaptureStderr();
  report_error("%s", long_text.c_str());
  std::string out = testing::internal::GetCapturedStderr();
  // Searching for the last prefix skips a header, which is printed only if this test is the first
  // to report. The 199 characters are message text alone; the position and "Error: " come on top.
  std::string line = out.substr(out.rfind("a.s:1: "));
  EXPECT_EQ(line, "a.s:1: Error: " + std::string(199, 'x') + "\n");
}

// The statement runs in a child process, so clearing the provider there does not affect later
// tests. With no position, both the file name in the header and the prefix of the message
// disappear.
TEST(messages_death, fatal_without_position_prints_header_without_file) {
  EXPECT_EXIT(
      {
        report_set_position_provider(nullptr);
        report_fatal("emulations not handled in this configuration");
      },
      testing::ExitedWithCode(1),
      "^Assembler messages:\nFatal error: emulations not handled in this configuration\n$");
}

TEST(messages_death, fatal_with_position) {
  EXPECT_EXIT(
      {
        report_set_position_provider(current);
        position.file = "in.s";
        position.line = 42;
        report_fatal("macros nested too deeply");
      },
      testing::ExitedWithCode(1),
      "^in.s: Assembler messages:\nin.s:42: Fatal error: macros nested too deeply\n$");
}

TEST(messages_death, internal_error_texts) {
  EXPECT_EXIT(
      {
        report_set_position_provider(current);
        position.file = "a.s";
        position.line = 5;
        internal_assert_failure("frags", 112, "frag_new");
      },
      testing::ExitedWithCode(1),
      "^a.s: Assembler messages:\na.s:5: Internal error!\nAssertion failure in frag_new at "
      "frags line 112.\nPlease report this bug.\n$");
  // A null function name drops the "in ..." part of the sentence, and a null provider drops the
  // position line's prefix.
  EXPECT_EXIT(
      {
        report_set_position_provider(nullptr);
        internal_assert_failure("write", 7, nullptr);
      },
      testing::ExitedWithCode(1),
      "^Assembler messages:\nInternal error!\nAssertion failure at write line 7.\n"
      "Please report this bug.\n$");
  EXPECT_EXIT(
      {
        report_set_position_provider(nullptr);
        internal_abort("ozm", 770, "perform_an_assembly_pass");
      },
      testing::ExitedWithCode(1),
      "^Assembler messages:\nInternal error, aborting at ozm line 770 in "
      "perform_an_assembly_pass\nPlease report this bug.\n$");
  EXPECT_EXIT(
      {
        report_set_position_provider(nullptr);
        internal_abort("symbols", 3, nullptr);
      },
      testing::ExitedWithCode(1),
      "^Assembler messages:\nInternal error, aborting at symbols line 3\nPlease report this bug.\n$");
}

TEST_F(messages, system_error_appends_the_system_text_and_clears_the_code) {
  position = {"a.s", 2};
  errno = ENOENT;
  testing::internal::CaptureStderr();
  // The message carries the position but no "Error:" label; the text for ENOENT follows after a
  // colon.
  report_system_error("can't open %s for reading", "nofile.s");
  std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("a.s:2: can't open nofile.s for reading: No such file or directory\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(system_error_text(123456), "undocumented error #123456");
}

// Half the address space cannot be allocated, which forces the failure path. The byte totals vary
// from run to run, so the pattern accepts any digits. An empty program name removes the name
// together with its colon.
TEST(messages_death, allocation_failure_names_the_program_and_sizes) {
  EXPECT_EXIT(
      {
        program_name = "ozm";
        xmalloc(SIZE_MAX / 2);
      },
      testing::ExitedWithCode(1),
      "\nozm: Can not allocate [0-9]+ bytes after allocating [0-9]+ bytes\n$");
  EXPECT_EXIT(
      {
        program_name = "";
        void* block = xmalloc(16);
        xrealloc(block, SIZE_MAX / 2);
      },
      testing::ExitedWithCode(1), "\nCan not reallocate [0-9]+ bytes after allocating [0-9]+ bytes\n$");
}

TEST(allocation, zero_byte_requests_get_memory) {
  void* block = xmalloc(0);
  EXPECT_NE(block, nullptr);
  // The C library's realloc may free the block and return null for size 0, so this checks that the
  // wrapper still hands back memory. The old pointer is given up by the call, and only the result
  // is freed.
  block = xrealloc(block, 0);
  EXPECT_NE(block, nullptr);
  std::free(block);
}

}  // namespace
