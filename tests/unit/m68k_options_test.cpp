// Processor selection: the bits each command line leaves after the
// after-options completion, and the control registers MOVEC accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/core/messages.h"
#include "assembler/m68k/m68k_options.h"

namespace {

// One call to md_parse_option. The pairs are replayed in the order written, which matters when two
// of them name processors or contradict each other.
struct option {
  int code;
  const char* argument;
};

// The state expected after a whole command line. The value in bits is compared as a whole, so an
// extra processor bit fails a case just as a missing one does, and an empty messages list demands
// that nothing but the header was printed.
struct selection_case {
  const char* title;
  std::vector<option> options;
  unsigned bits;
  std::vector<std::string> messages;  // stderr lines after the header
};

// The options live in globals that outlast a test, so a flag left set by one case would change the
// outcome of the next. A new option flag has to be cleared here as well.
void reset_target_options() {
  selected_processors = 0;
  no_68881_requested = no_68851_requested = false;
  short_refs = no_jbsr_relax = pic_requested = reg_prefix_optional = false;
}

class processor_selection : public ::testing::TestWithParam<selection_case> {};

TEST_P(processor_selection, bits_after_the_options) {
  const selection_case& c = GetParam();
  reset_target_options();
  // Capturing starts before the first option is parsed, so messages from the parsing and from the
  // completion step are both compared.
  testing::internal::CaptureStderr();
  for (const option& o : c.options) EXPECT_TRUE(md_parse_option(o.code, o.argument)) << o.argument;
  m68k_init_after_args();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(selected_processors, c.bits) << c.title;
  std::string expected;
  for (const std::string& line : c.messages) expected += line + "\n";
  // The header line is printed once per process, so compare the message
  // lines only.
  std::string got;
  for (std::size_t at = 0; at < err.size();) {
    std::size_t end = err.find('\n', at);
    std::string line = err.substr(at, end - at);
    if (line != "Assembler messages:") got += line + "\n";
    at = end + 1;
  }
  EXPECT_EQ(got, expected) << c.title;
}

// The bits can be read by comparing rows. The 68000 alone gives 0x001 and with the 68881 gives
// 0x041, so 0x040 is the 68881; the 68851 turns 0x010 into 0x090, so it is 0x080. The default
// 0x0c4 is therefore 0x004 for the 68020 plus both coprocessors.
const selection_case selection_cases[] = {
    {"no options: 68020 with 68881 and 68851", {}, 0x0c4, {}},
    {"68040 only", {{'m', "68040"}}, 0x010, {}},
    {"cpu32 with the 68881", {{'m', "cpu32"}}, 0x140, {}},
    {"68000 without coprocessors", {{'m', "68000"}}, 0x001, {}},
    {"68010 without coprocessors", {{'m', "68010"}}, 0x002, {}},
    {"68030 gets both coprocessors", {{'m', "68030"}}, 0x0c8, {}},
    {"68060 gets neither", {{'m', "68060"}}, 0x020, {}},
    {"the later processor wins", {{'m', "68020"}, {'m', "68000"}}, 0x001, {}},
    {"mc68030 is 68030", {{'m', "c68030"}}, 0x0c8, {}},
    {"-Am68030 is 68030", {{'A', "m68030"}}, 0x0c8, {}},
    {"-A68030 is 68030", {{'A', "68030"}}, 0x0c8, {}},
    {"68k is the 68020", {{'m', "68k"}}, 0x0c4, {}},
    {"68332 is a CPU32", {{'m', "68332"}}, 0x140, {}},
    {"no-68881 on the 68020", {{'m', "no-68881"}}, 0x084, {}},
    {"no-mc68881 is no-68881", {{'m', "no-mc68881"}}, 0x084, {}},
    {"no-68882 is no-68881", {{'m', "no-68882"}}, 0x084, {}},
    {"no-68851 on the 68030", {{'m', "68030"}, {'m', "no-68851"}}, 0x048, {}},
    {"no-68881 then 68881 keeps the 68881", {{'m', "no-68881"}, {'m', "68881"}}, 0x0c4, {}},
    {"68881 then no-68881 conflict",
     {{'m', "68881"}, {'m', "no-68881"}},
     0x0c4,
     {"Error: options for 68881 and no-68881 both given"}},
    {"68851 then no-68851 conflict",
     {{'m', "68851"}, {'m', "no-68851"}},
     0x0c4,
     {"Error: options for 68851 and no-68851 both given"}},
    {"68040 with the 68851 warns",
     {{'m', "68040"}, {'m', "68851"}},
     0x090,
     {"Warning: 68040 and 68851 specified; mmu instructions may assemble incorrectly"}},
    {"68000 with an explicit 68881", {{'m', "68000"}, {'m', "68881"}}, 0x041, {}},
};

// No name generator is given, so the tests are numbered by position in the table and the titles
// show up in failure messages only.
INSTANTIATE_TEST_SUITE_P(table, processor_selection, ::testing::ValuesIn(selection_cases));

TEST(target_options, refused_names_and_flags) {
  reset_target_options();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(md_parse_option('m', "foo"));
  EXPECT_FALSE(md_parse_option('m', "no-68020"));
  EXPECT_FALSE(md_parse_option('x', nullptr));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Error: unrecognized architecture name `foo'\n"), std::string::npos);
  EXPECT_NE(err.find("Error: unrecognized option `no-68020'\n"), std::string::npos);

  // These six must be accepted, and afterwards the four flags must be set. Which call set which
  // flag is not told apart.
  EXPECT_TRUE(md_parse_option('l', nullptr));
  EXPECT_TRUE(md_parse_option('S', nullptr));
  EXPECT_TRUE(md_parse_option('k', nullptr));
  EXPECT_TRUE(md_parse_option(option_register_prefix_optional, nullptr));
  EXPECT_TRUE(md_parse_option('Q', nullptr));
  EXPECT_TRUE(md_parse_option('V', nullptr));
  EXPECT_TRUE(short_refs && no_jbsr_relax && pic_requested && reg_prefix_optional);
}

TEST(target_options, processor_table_has_25_names_in_order) {
  auto table = processor_table();
  // A wrong size ends the test here, before index 24 is read.
  ASSERT_EQ(table.size(), 25u);
  EXPECT_EQ(table[0].name, "68000");
  EXPECT_EQ(table[9].name, "68k");
  EXPECT_EQ(table[24].name, "68882");
  EXPECT_EQ(find_processor("68ec040")->bits, 0x010u);
  EXPECT_EQ(find_processor("CPU32"), nullptr);  // names are compared exactly
}

struct control_case {
  const char* processor;
  std::vector<std::string_view> registers;
};

TEST(target_options, movec_registers_by_processor) {
  const control_case cases[] = {
      {"68000", {}},
      {"68010", {"sfc", "dfc", "usp", "vbr"}},
      {"cpu32", {"sfc", "dfc", "usp", "vbr"}},
      {"68020", {"sfc", "dfc", "usp", "vbr", "cacr", "caar", "msp", "isp"}},
      {"68030", {"sfc", "dfc", "usp", "vbr", "cacr", "caar", "msp", "isp"}},
      {"68040",
       {"sfc", "dfc", "cacr", "tc", "itt0", "itt1", "dtt0", "dtt1", "usp", "vbr", "msp", "isp",
        "mmusr", "urp", "srp"}},
      {"68060",
       {"sfc", "dfc", "cacr", "tc", "itt0", "itt1", "dtt0", "dtt1", "buscr", "usp", "vbr", "urp",
        "srp", "pcr"}},
  };
  for (const control_case& c : cases) {
    // Each processor starts from cleared options, so its list cannot depend on the one tried
    // before it.
    reset_target_options();
    ASSERT_TRUE(md_parse_option('m', c.processor));
    m68k_init_after_args();
    auto list = control_reg_list();
    // Comparing vectors checks the order of the registers as well as their presence. For the 68000
    // the list must be empty.
    EXPECT_EQ(std::vector<std::string_view>(list.begin(), list.end()), c.registers) << c.processor;
  }
}

}  // namespace
