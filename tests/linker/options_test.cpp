// The command line: every option form the driver and users write, read
// into the options record, and the mistakes that stop the link.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "linker/options.h"

namespace {

// Turns a list of words into an argc and argv pair, calls parse_options, and lets each test look
// at the returned action and the filled record. The program name goes in front, as in a real
// command line. The strings are all stored before their addresses are taken, because a growing
// vector would move them. No null pointer ends argv here, so argc is the only bound.
option_action run(std::initializer_list<const char*> words, link_options& o) {
  std::vector<std::string> storage{"zelk"};
  storage.insert(storage.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  return parse_options(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(Options, SeparateAndJoinedArguments) {
  link_options o;
  ASSERT_EQ(run({"-oprog", "-e", "main", "-Llib", "-L", "lib2", "a.o", "-lc", "-l", "m",
                 "-Ttext", "0x1000", "-Tdata=0x2000", "-Tbss", "12K", "-Map=out.map",
                 "--defsym", "a=1", "--defsym=b=a+1", "-u", "sym", "--oformat=srec",
                 "--gap-fill", "0xff", "-Tlink.ld"},
                o),
            option_action::link);
  EXPECT_EQ(o.output, "prog");
  EXPECT_EQ(o.entry, "main");
  EXPECT_EQ(o.library_dirs, (std::vector<std::string>{"lib", "lib2"}));
  ASSERT_EQ(o.inputs.size(), 3u);
  EXPECT_EQ(o.inputs[0].name, "a.o");
  EXPECT_EQ(o.inputs[1].what, input_item::kind::library);
  EXPECT_EQ(o.inputs[1].name, "c");
  EXPECT_EQ(o.inputs[2].name, "m");
  EXPECT_EQ(o.text_address, 0x1000u);
  EXPECT_EQ(o.data_address, 0x2000u);
  // The K suffix multiplies by 1024, so 12K is 12288.
  EXPECT_EQ(o.bss_address, 12u * 1024);
  EXPECT_EQ(o.map_file, "out.map");
  ASSERT_EQ(o.defsyms.size(), 2u);
  EXPECT_EQ(o.defsyms[1].name, "b");
  // Only the first "=" after the option's own splits name from value, and the expression stays
  // text.
  EXPECT_EQ(o.defsyms[1].expression, "a+1");
  EXPECT_EQ(o.undefined, std::vector<std::string>{"sym"});
  EXPECT_EQ(o.format, output_format::srec);
  EXPECT_EQ(o.gap_fill, 0xff);
  EXPECT_EQ(o.scripts, std::vector<std::string>{"link.ld"});
}

// Several letters differ only in case, such as -s and -S, and have to set separate fields. -static
// is accepted without a field being checked.
TEST(Options, Flags) {
  link_options o;
  ASSERT_EQ(run({"-r", "-s", "-S", "-x", "-X", "-t", "-N", "-n", "-M", "--gc-sections", "-v",
                 "-static", "x.o"},
                o),
            option_action::link);
  EXPECT_TRUE(o.relocatable && o.strip_all && o.strip_debug && o.discard_all &&
              o.discard_locals && o.trace && o.omagic && o.nmagic && o.map_stdout &&
              o.gc_sections && o.verbose);
}

TEST(Options, Groups) {
  link_options o;
  ASSERT_EQ(run({"a.o", "--start-group", "-lx", "-ly", "--end-group", "-(", "z.a"}, o),
            option_action::link);
  // An unclosed group ends with the command line.
  ASSERT_EQ(o.inputs.size(), 8u);
  // The items are a.o, start, x, y, end, start, z.a, end. The last one has no word of its own on
  // the command line.
  EXPECT_EQ(o.inputs[1].what, input_item::kind::group_start);
  EXPECT_EQ(o.inputs[4].what, input_item::kind::group_end);
  EXPECT_EQ(o.inputs[7].what, input_item::kind::group_end);
}

TEST(Options, Mistakes) {
  // Several values sit just past a limit: 256 does not fit the fill byte, and 0x100000000 is one
  // more than 32 bits hold. "=1" has a value but no name.
  const std::vector<std::vector<const char*>> bad = {
      {"--no-such-option"}, {"-o"}, {"-Ttext", "12q"}, {"--defsym", "noequals"},
      {"--defsym", "=1"},   {"--oformat", "ieee"}, {"--gap-fill", "256"}, {"--end-group"},
      {"--start-group", "--start-group"}, {"-Ttext", "-5"}, {"-Ttext", "0x100000000"},
  };
  for (const auto& words : bad) {
    // The word lists have run-time lengths, which run's initializer_list cannot be built from, so
    // argv is put together here again.
    std::vector<std::string> storage{"zelk"};
    storage.insert(storage.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    link_options o;
    EXPECT_EQ(parse_options(static_cast<int>(argv.size()), argv.data(), o), option_action::fail)
        << storage[1];
  }
}

TEST(Options, HelpAndVersion) {
  // Neither call names an input file, and that must not turn the action into a failure.
  link_options a, b;
  EXPECT_EQ(run({"--help"}, a), option_action::help);
  EXPECT_EQ(run({"--version"}, b), option_action::version);
}

}  // namespace
