// The spec interpreter: spec texts with switch sets and inputs, and the
// command lines they must produce.
#include <gtest/gtest.h>

#include <algorithm>

#include "driver/diagnostics.h"
#include "test_support.h"

namespace {

using vyr_test::command;
using vyr_test::recording_driver;

// A switch as typed, without its dash, and the separate words that follow it. The default for args
// lets a row give just a name.
struct sw {
  std::string name;
  std::vector<std::string> args = {};
};

// One run of the interpreter: the switches and input to set up, the text to run, and the commands
// and result expected from it.
struct spec_case {
  const char* title;
  std::vector<sw> switches;
  std::string input;
  std::string spec;
  std::vector<command> expected;
  int result = 0;
};

// A blank ends an argument and a newline runs the command; at the end of the text the command
// still runs, but an unfinished argument is lost. T1 and T2 stand for temporary names, numbered by
// first appearance. In "%{D*:-d%*}" the body runs once per matching switch with %* as the rest of
// its name, so -Dfoo gives -dfoo, and "-D baz" gives -d and then baz. In the O, f, m and W
// families a later switch overrides an earlier opposite one, so with -O2 -O0 the test %{!O0:...}
// fails.
const std::vector<spec_case> spec_cases = {
    // Forming arguments.
    {"blanks separate arguments", {}, "foo.c", "cc  a\tb \n", {{"cc", "a", "b"}}},
    {"a last argument without a blank after it is dropped", {}, "foo.c", "cc a b", {{"cc", "a"}}},
    {"newline runs each command", {}, "foo.c", "one 1\ntwo 2\n", {{"one", "1"}, {"two", "2"}}},
    {"percent between letters stays in one argument", {}, "foo.c", "cc a%%b \n", {{"cc", "a%b"}}},
    {"a lone percent joins the next word", {}, "foo.c", "cc %% word \n", {{"cc", "%word"}}},
    {"backslash quotes a blank", {}, "foo.c", "cc a\\ b \n", {{"cc", "a b"}}},
    {"trailing bar is dropped without -pipe", {}, "foo.c", "one |\ntwo \n", {{"one"}, {"two"}}},
    {"empty lines run nothing", {}, "foo.c", "\n\n  \n", {}},
    // Input names.
    {"%i and %b", {}, "dir/foo.bar.c", "cc %i %b.s \n", {{"cc", "dir/foo.bar.c", "foo.bar.s"}}},
    {"%b keeps a leading-dot name whole", {}, "src/.hidden", "cc %b \n", {{"cc", ".hidden"}}},
    {"%O", {}, "foo.c", "cc %b%O \n", {{"cc", "foo.o"}}},
    // Conditionals on switches.
    {"%{o*} passes -o and its file", {{"o", {"out"}}}, "foo.c", "ld %{o*} \n", {{"ld", "-o", "out"}}},
    {"%{o*} without -o passes nothing", {}, "foo.c", "ld %{o*} x \n", {{"ld", "x"}}},
    {"%{S} with the switch", {{"v"}}, "foo.c", "cc %{v} \n", {{"cc", "-v"}}},
    {"%{S:X} with and without", {{"c"}}, "foo.c", "cc %{c:yes}%{S:no} \n", {{"cc", "yes"}}},
    {"%{!S:X}", {{"c"}}, "foo.c", "cc %{!c:no}%{!S:yes} \n", {{"cc", "yes"}}},
    {"one-letter prefix passes every matching switch", {{"O2"}, {"O0"}}, "foo.c", "cc %{O*} \n",
     {{"cc", "-O2", "-O0"}}},
    {"last -O is live", {{"O2"}, {"O0"}}, "foo.c", "cc %{!O0:-D__OPTIMIZE__} \n", {{"cc"}}},
    {"earlier -O0 is overridden", {{"O0"}, {"O2"}}, "foo.c", "cc %{!O0:-D__OPTIMIZE__} \n",
     {{"cc", "-D__OPTIMIZE__"}}},
    {"-fno-common overridden by a later -fcommon", {{"fno-common"}, {"fcommon"}}, "foo.c",
     "cc %{fno-common:yes} %{fcommon:on} \n", {{"cc", "on"}}},
    {"-fcommon overridden by a later -fno-common", {{"fcommon"}, {"fno-common"}}, "foo.c",
     "cc %{fcommon:yes} %{fno-common:off} \n", {{"cc", "off"}}},
    {"-m and -W families too", {{"mno-68881"}, {"m68881"}, {"Wall"}, {"Wno-all"}}, "foo.c",
     "cc %{mno-68881:a}%{m68881:b}%{Wall:c}%{Wno-all:d} \n", {{"cc", "bd"}}},
    {"other letters are never overridden", {{"g"}, {"g"}}, "foo.c", "cc %{g:x}%{gx*:y} \n", {{"cc", "x"}}},
    {"longer prefix tests liveness", {{"fno-x"}, {"fx"}}, "foo.c", "cc %{fn*} \n", {{"cc"}}},
    {"%{S*:X} with %* runs X per switch, then its arguments", {{"Dfoo"}, {"Dbar"}, {"D", {"baz"}}}, "foo.c",
     "cc %{D*:-d%*} \n", {{"cc", "-dfoo", "-dbar", "-d", "baz"}}},
    {"%{S*:X} without %* tests presence", {{"gstabs"}}, "foo.c", "cc %{g*:-lg} %{!p*:none} \n",
     {{"cc", "-lg", "none"}}},
    {"| flag gives - when the test fails", {{"pipe"}}, "foo.c", "cc %{|!pipe:%g.s} \n", {{"cc", "-"}}},
    {"| flag gives the temporary name otherwise", {}, "foo.c", "cc %{|!pipe:%g.s} \n", {{"cc", "T1"}}},
    {"nested conditionals", {{"c"}, {"v"}}, "foo.c", "%{c:%{v:cc -x}}\n", {{"cc", "-x"}}},
    {"a switch joins text pending before it", {{"v"}}, "foo.c", "cc x%{v} \n", {{"cc", "x-v"}}},
    // Suffix conditionals.
    {"suffix c on foo.c", {}, "foo.c", "cc %{.c:yes} \n", {{"cc", "yes"}}},
    {"suffix c on foo.cc", {}, "foo.cc", "cc %{.c:yes} \n", {{"cc"}}},
    {"suffix c on a name without a period", {}, "foo", "cc %{.c:yes} \n", {{"cc"}}},
    {"negated suffix", {}, "foo.s", "cc %{!.c:no-c} \n", {{"cc", "no-c"}}},
    // Temporary names.
    {"%g with one key names one file in every command", {}, "foo.c", "a %g.s \nb %g.s %g.i \n",
     {{"a", "T1"}, {"b", "T1", "T2"}}},
    {"%u makes a new name each time, %U repeats it", {}, "foo.c", "a %u.o %u.o %U.o \n",
     {{"a", "T1", "T2", "T2"}}},
    {"%g and %u with one key are different files", {}, "foo.c", "a %g.s %u.s %g.s \n", {{"a", "T1", "T2", "T1"}}},
    {"%U without an earlier %u makes a name", {}, "foo.c", "a %U.q %U.q \n", {{"a", "T1", "T1"}}},
    {"%O in a key", {}, "foo.c", "a %u%O %U%O %u.o \n", {{"a", "T1", "T1", "T2"}}},
    // Option lists.
    {"%x collects, %X passes each once", {}, "foo.c", "%x{-lm}%x{-lq}ld %X \n", {{"ld", "-lm", "-lq"}}},
    {"a second %x of the same option ends the text", {}, "foo.c", "%x{-lm}%x{-lm}ld %X \n", {}},
    // Named specs and predefines.
    {"%p copies the -D options", {}, "foo.c", "cc %p \n", {{"cc", "-Dmc68000"}}},
    {"%P adds the reserved spellings", {}, "foo.c", "cc %P \n", {{"cc", "-D__mc68000__", "-D__mc68000"}}},
    {"%a is the asm spec", {}, "foo.s", "as %a \n", {{"as", "-mc68020"}}},
    {"%a with -m68000", {{"m68000"}}, "foo.s", "as %a \n", {{"as", "-m68000"}}},
    {"%1 is the zorn spec", {{"m68332"}}, "foo.c", "cc %1 \n", {{"cc", "-m68020", "-mnobitfield", "-msoft-float"}}},
    {"%c is the signed_char spec", {{"funsigned-char"}}, "foo.c", "cc %c \n", {{"cc", "-D__CHAR_UNSIGNED__"}}},
    {"%L is the lib spec", {{"g"}}, "foo.c", "ld %L \n", {{"ld", "-lg", "-lc"}}},
    {"%G is the libvyr spec", {}, "foo.c", "ld %G %{shared:x} \n", {{"ld", "-lvyr"}}},
    {"empty named specs add nothing", {}, "foo.c", "ld %A%E%l%S%2 \n", {{"ld"}}},
    // Versions (tool version 5.1.0).
    {"%v1 and %v2", {}, "foo.c", "cc -D=%v1 -E=%v2 \n", {{"cc", "-D=5", "-E=1"}}},
    // Errors.
    {"%e reports and fails", {}, "foo.c", "cc a \n%eno way\nb \n", {{"cc", "a"}}, -1},
    {"a failed conditional body ends the text", {{"c"}}, "foo.c", "%{c:%ebad}cc \n", {}, -1},
};

TEST(spec_language, table_of_spec_texts) {
  for (const spec_case& c : spec_cases) {
    SCOPED_TRACE(c.title);
    // Made anew for each case, because switches, temporary names and recorded commands pile up in
    // a driver.
    recording_driver d;
    for (const sw& s : c.switches) d.add_switch(s.name, s.args);
    d.set_input(c.input);
    // Captured only to keep the %e rows from cluttering the output; the wording of the message is
    // checked in the next test.
    testing::internal::CaptureStderr();
    int result = d.run(c.spec);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(d.commands(), c.expected);
  }
}

// No E switch is set, so the negated conditional runs its body. %e prints the text up to the
// closing brace after the tool's name and makes the run return -1 with no command run.
TEST(spec_language, percent_e_message) {
  recording_driver d;
  testing::internal::CaptureStderr();
  EXPECT_EQ(d.run("%{!E:%e-E required when input is from standard input}"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: -E required when input is from standard input\n");
  EXPECT_TRUE(d.recorded.empty());
}

// %v1 is the part before the first period and %v2 the part after it. Without a period %v2 is 0,
// and in "2.95 beta" it stops at the blank and gives 95.
TEST(spec_language, version_without_period) {
  recording_driver d;
  d.st.tool_version = "7";
  d.run("cc %v1 %v2 \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"cc", "7", "0"}}));
  recording_driver e;
  e.st.tool_version = "2.95 beta";
  e.run("cc %v1 %v2 \n");
  EXPECT_EQ(e.commands(), (std::vector<command>{{"cc", "2", "95"}}));
}

// The newline runs the first command, whose failure ends the text before ozm is reached. The
// failed command itself is still recorded.
TEST(spec_language, failed_command_stops_the_spec) {
  recording_driver d;
  // Statuses have the form that wait() returns, with the exit code in the second byte, so 1 << 8
  // means exit code 1.
  d.statuses = {{"zorn", 1 << 8}};
  EXPECT_EQ(d.run("zorn a \nozm b \n"), -1);
  EXPECT_EQ(d.commands(), (std::vector<command>{{"zorn", "a"}}));
  // A program that could not be started counts as exit code 1.
  recording_driver e;
  e.statuses = {{"vorp", 256}};
  EXPECT_EQ(e.run("vorp \nzorn \n"), -1);
  EXPECT_EQ(e.recorded.size(), 1u);
}

TEST(spec_language, temporaries_are_queued_for_deletion) {
  recording_driver d;
  d.run("a %g.s %u.o \n");
  // The raw record keeps the real file names, which the checks below need; commands() would show
  // T1 and T2 instead.
  auto cmds = d.recorded;
  ASSERT_EQ(cmds.size(), 1u);
  const auto& always = d.st.temps.delete_always_list();
  // Element 0 is the program, so the two temporary names are elements 1 and 2. The size check
  // above guards the indexing.
  for (size_t i = 1; i < 3; ++i)
    EXPECT_NE(std::find(always.begin(), always.end(), cmds[0][i]), always.end()) << cmds[0][i];
  // Temporary files are removed whatever the outcome, so they have no place in the list for failed
  // runs.
  EXPECT_TRUE(d.st.temps.delete_on_failure_list().empty());
  // The names are made exclusively: the files exist until removed.
  EXPECT_EQ(access(cmds[0][1].c_str(), F_OK), 0);
  d.st.temps.remove_temp_files();
  EXPECT_NE(access(cmds[0][1].c_str(), F_OK), 0);
}

// With keep_temps set, %g.i becomes the input's base name plus the suffix: src/foo.c gives foo.i,
// without the directory. Nothing is queued, so the files stay.
TEST(spec_language, save_temps_uses_the_base_name) {
  recording_driver d;
  d.st.keep_temps = true;
  d.set_input("src/foo.c");
  d.run("zorn %g.i -o %g.s \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"zorn", "foo.i", "-o", "foo.s"}}));
  EXPECT_TRUE(d.st.temps.delete_always_list().empty());
}

// %w makes the argument the output of the current input and queues it for deletion on failure. %d
// queues its argument for deletion in any case, and %W{o*} passes the switch and queues its file
// for failure. The marks leave the arguments themselves unchanged.
TEST(spec_language, output_and_deletion_marks) {
  recording_driver d;
  d.add_switch("o", {"prog.o"});
  d.set_input("a.c", 0);
  // The last input set is the current one, so %b gives b and the output is stored under index 1.
  // Input 0 gets no output, and %o therefore passes a.c itself.
  d.set_input("b.c", 1);
  d.run("as -o %w%b%O %dgone %W{o*} \nld %o \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"as", "-o", "b.o", "gone", "-o", "prog.o"}, {"ld", "a.c", "b.o"}}));
  EXPECT_EQ(d.st.output_names[1], "b.o");
  std::vector<std::string> failure = d.st.temps.delete_on_failure_list();
  // Sorted because the order within the list is not part of what is tested.
  std::sort(failure.begin(), failure.end());
  EXPECT_EQ(failure, (std::vector<std::string>{"b.o", "prog.o"}));
  EXPECT_EQ(d.st.temps.delete_always_list(), (std::vector<std::string>{"gone"}));
}

// The lists go in whole, one entry per argument: the empty entry disappears, and "x y" stays one
// argument because its blank is not read as spec text.
TEST(spec_language, passthrough_lists) {
  recording_driver d;
  d.st.assembler_passthrough = {"-a", "", "x y"};
  d.st.preprocessor_passthrough = {"-dM"};
  d.run("as %Y \nvorp %Z \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"as", "-a", "x y"}, {"vorp", "-dM"}}));
}

// %p copies just the -D options. %P makes two passes: the first turns foo=1 into __foo__=1 and
// keeps names already reserved (two underscores, or one and a capital), the second adds __foo=1
// and the -A options. -Uz is dropped by both, and the tab separates options like a blank.
TEST(spec_language, predefines_rewriting) {
  recording_driver d;
  d.st.specs.predefines = "-Dfoo=1 -D__bar -D_Xy\t-Asys(unix) -Uz";
  d.run("cc %p \ncc %P \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"cc", "-Dfoo=1", "-D__bar", "-D_Xy"},
                                                {"cc", "-D__foo__=1", "-D__bar", "-D_Xy", "-D__foo=1", "-Asys(unix)"}}));
}

// %(name) inserts the spec as it stands, while %[name] rewrites its -D names, x becoming __x__. An
// unknown name adds nothing and is no error.
TEST(spec_language, bracketed_named_specs) {
  recording_driver d;
  d.st.specs.define_spec("extra", "-Dx -Dy");
  d.run("cc %(extra) %[extra] %(missing) z \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"cc", "-Dx", "-Dy", "-D__x__", "-D__y__", "z"}}));
}

// %s has its argument looked up among the start file prefixes: crt0.o is found and becomes a full
// path, none.o is not and keeps its bare name.
TEST(spec_language, library_mark_looks_up_start_files) {
  recording_driver d;
  std::string dir = d.tmp.make_dir("lib/");
  std::string crt = d.tmp.make_file("lib/crt0.o");
  vyr::add_path_prefix(d.st.search.startfile, dir, false, 0);
  d.run("ld %scrt0.o %snone.o \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"ld", crt, "none.o"}}));
}

// %D turns the start file prefixes into -L options, trying the machine subdirectory before the
// directory itself. A directory that does not exist gives no option, and neither do /lib/ and
// /usr/lib/ here.
TEST(spec_language, library_directory_options) {
  recording_driver d;
  vyr::search_state& s = d.st.search;
  s.machine_subdir = "m68k/1_2_0/";
  std::string a = d.tmp.make_dir("a/");
  d.tmp.make_dir("a/m68k/1_2_0/m68000");
  d.tmp.make_dir("a/m68000");
  std::string b = d.tmp.make_dir("b/");
  d.tmp.make_dir("b/m68k/1_2_0");
  d.tmp.make_dir("b/m68000");
  std::string missing = d.tmp.path() + "missing/";
  vyr::add_path_prefix(s.startfile, a, false, 0);
  vyr::add_path_prefix(s.startfile, b, false, 1);  // not searched directly
  vyr::add_path_prefix(s.startfile, missing, false, 0);
  vyr::add_path_prefix(s.startfile, "/lib/", false, 0);
  vyr::add_path_prefix(s.startfile, "/usr/lib/", false, 0);
  // The prefixes end in a slash, but the -L options are expected without it.
  std::string am = a.substr(0, a.size() - 1);
  std::string bm = b.substr(0, b.size() - 1);
  d.run("ld %D \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"ld", "-L" + a + "m68k/1_2_0", "-L" + am, "-L" + b + "m68k/1_2_0"}}));
  recording_driver e;
  // The second driver reuses the directories made through d, so d has to stay alive until e has
  // run.
  e.st.search = s;
  e.st.search.multilib_subdir = "m68000";
  e.run("ld %D \n");
  // With a library variant set, the m68000 directories under a come before the plain ones.
  // b/m68000 exists but is left out, since b is not searched directly, and b has no variant under
  // its machine subdirectory.
  EXPECT_EQ(e.commands(), (std::vector<command>{{"ld", "-L" + a + "m68k/1_2_0/m68000", "-L" + a + "m68000",
                                                 "-L" + a + "m68k/1_2_0", "-L" + am, "-L" + b + "m68k/1_2_0"}}));
}

// The prefix from the environment comes first and keeps its final slash. The include directories
// follow in the order they were added, b2 before b1, not sorted.
TEST(spec_language, include_prefix_options) {
  recording_driver d;
  d.st.search.env_exec_prefix = "/opt/vyr/m68k/1_2_0/";
  d.st.search.have_env_exec_prefix = true;
  vyr::add_path_prefix(d.st.search.include, "/b2/include", false, 0);
  vyr::add_path_prefix(d.st.search.include, "/b1/include", false, 0);
  d.run("vorp %I \n");
  EXPECT_EQ(d.commands(), (std::vector<command>{{"vorp", "-iprefix", "/opt/vyr/m68k/1_2_0/", "-isystem",
                                                 "/b2/include", "-isystem", "/b1/include"}}));
}

// A bar before the newline holds the command back and joins it to the next one. With -pipe given,
// the test !pipe fails and its | flag yields "-", as %| does. The refusal comes when the joined
// command is about to run, so the argument list is complete but nothing is recorded.
TEST(spec_language, pipe_joins_commands_and_is_refused) {
  recording_driver d;
  d.add_switch("pipe");
  testing::internal::CaptureStderr();
  EXPECT_THROW(d.run("zorn %{|!pipe:%g.s} |\nozm %| \n"), vyr::driver_exit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: -pipe not supported under MS-DOS\n");
  EXPECT_EQ(d.interp.command_args(), (command{"zorn", "-", "|", "ozm", "-"}));
  EXPECT_TRUE(d.st.switches[0].consumed);
  EXPECT_TRUE(d.recorded.empty());
}

TEST(spec_language, switch_marking) {
  recording_driver d;
  for (const char* name : {"Q", "fbar", "zzz", "v", "save-temps", "nostdlib", "+e1", "mc68020", "Wall"})
    d.add_switch(name);
  // Marks the switches that the specs mention without running any command. zzz is mentioned by
  // none of them and so stays unconsumed.
  d.interp.mark_spec_switches();
  std::vector<std::string> unconsumed;
  for (const auto& s : d.st.switches)
    if (!s.consumed) unconsumed.push_back(s.name);
  // save-temps is consumed by the command-line scan, not by the specs.
  EXPECT_EQ(unconsumed, (std::vector<std::string>{"zzz", "save-temps"}));
  // Specs from a specs file count too.
  d.st.specs.define_spec("mine", "%{zzz:x}");
  d.interp.mark_spec_switches();
  // Index 2 is zzz, following the order in which the names were added. The new spec mentions it,
  // so the second scan marks it.
  EXPECT_TRUE(d.st.switches[2].consumed);
}

// The second argument is the length of the prefix being matched, or -1 for a full name. With -O0
// -O2 the first switch is dead for %{O0} but still passed by %{O*}, and asking about it marks it
// consumed even though the answer is no.
TEST(spec_language, overridden_switch_is_consumed) {
  recording_driver d;
  d.add_switch("O0");
  d.add_switch("O2");
  EXPECT_FALSE(d.interp.switch_is_live(0, -1));
  EXPECT_TRUE(d.st.switches[0].consumed);
  EXPECT_EQ(d.st.switches[0].liveness, -1);
  EXPECT_TRUE(d.interp.switch_is_live(0, 1));  // a one-letter prefix is not tested
  EXPECT_TRUE(d.interp.switch_is_live(1, -1));
  EXPECT_EQ(d.st.switches[1].liveness, 1);
}

TEST(spec_language, fatal_errors_and_malformed_texts) {
  {
    recording_driver d;
    std::string gone = d.tmp.make_file("gone.tmp");
    // Queued for removal in any case, so that its absence afterwards shows that the fatal error
    // cleaned up before throwing.
    d.st.temps.queue_temp_file(gone, true, false);
    testing::internal::CaptureStderr();
    EXPECT_THROW(d.run("cc %"), vyr::driver_exit);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: Invalid spec: it ends in a lone %!  Bug in cc.\n");
    EXPECT_NE(access(gone.c_str(), F_OK), 0) << "fatal errors remove the temporary files";
  }
  // Here the texts themselves break the syntax: an unknown letter, a missing opening brace, a |
  // flag on a suffix test, a suffix test without a body, and missing closing braces. They throw
  // malformed_spec, a different type from the driver_exit above.
  for (const char* text : {"cc %q \n", "%Wo*} \n", "%x-lm \n", "%{|.c:x}", "%{.c}", "%{c:x", "%{c"}) {
    SCOPED_TRACE(text);
    recording_driver d;
    // With the switch set, the conditionals on c hold, so the unclosed texts are read on to their
    // end.
    d.add_switch("c");
    EXPECT_THROW(d.run(text), vyr::malformed_spec);
  }
}

TEST(spec_language, odd_texts_stay_inside_the_text) {
  // Left open by the language; they must simply not misbehave.
  recording_driver d;
  // The text ends in a single backslash with nothing to quote. No blank ends the argument, so it
  // is dropped and the bare command runs.
  EXPECT_EQ(d.run("cc a\\"), 0);
  EXPECT_EQ(d.run("cc %* %x{-q \n"), 0);
  EXPECT_EQ(d.run("cc %{!zz} \n"), 0);
  // One driver ran all three texts, so its record holds three commands, none of which gained an
  // argument.
  EXPECT_EQ(d.commands(), (std::vector<command>{{"cc"}, {"cc"}, {"cc"}}));
}

}  // namespace
