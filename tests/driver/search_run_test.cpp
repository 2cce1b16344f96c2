// Search lists, file lookup, temporary names and running programs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "driver/diagnostics.h"
#include "driver/run.h"
#include "driver/search.h"
#include "test_support.h"

namespace {

using vyr::access_mode;
using vyr_test::scratch_dir;
using vyr_test::scoped_env;

// Exercises search lists, file lookup, temporary file bookkeeping and program running, mostly
// against real files in scratch directories. Prefixes are added to the lists of a search_state,
// and the lookups then walk those lists in order, with the machine mode of an entry deciding which
// subdirectories are tried. A command_runner resolves its program through the exec list and hands
// it to a spawn function, which one test replaces to record calls and choose the status. The
// helper flattens a list to prefix:mode strings, so order and mode are compared together.
std::vector<std::string> prefixes(const vyr::search_list& l) {
  std::vector<std::string> out;
  for (const auto& d : l.entries) out.push_back(d.prefix + ":" + std::to_string(d.machine_mode));
  return out;
}

TEST(search, b_prefixes_come_first_and_later_first) {
  vyr::search_state s;
  // The standard prefix is added first but must end up last: a -B prefix goes in front of what is
  // already there, and the newest goes in front of older ones.
  vyr::add_path_prefix(s.exec, "/std/", false, 2);
  vyr::add_b_prefix(s, "/one/");
  vyr::add_b_prefix(s, "/two/");
  EXPECT_EQ(prefixes(s.exec), (std::vector<std::string>{"/two/:0", "/one/:0", "/std/:2"}));
  EXPECT_EQ(prefixes(s.startfile), (std::vector<std::string>{"/two/:0", "/one/:0"}));
  EXPECT_EQ(prefixes(s.include), (std::vector<std::string>{"/two/include:0", "/one/include:0"}));
  // The three prefixes have five characters each, so the longest length is 5 whichever of them set
  // it.
  EXPECT_EQ(s.exec.longest, 5u);
}

TEST(search, stage_prefixes_add_the_include_directory) {
  struct row {
    const char* prefix;
    std::vector<std::string> include;
  };
  // A last component of "stage" plus a digit also brings in the include directory beside it, ahead
  // of its own: /x/stage2/ gives /x/include, then /x/stage2/include. The other rows miss one
  // condition each: xstage2 does not start with "stage", stageA has no digit, and the last has no
  // final slash, so "include" is glued straight onto it.
  for (const row& r : std::vector<row>{
           {"stage1/", {"include:0", "stage1/include:0"}},
           {"/x/stage2/", {"/x/include:0", "/x/stage2/include:0"}},
           {"xstage2/", {"xstage2/include:0"}},
           {"/x/stageA/", {"/x/stageA/include:0"}},
           {"stage1", {"stage1include:0"}},
       }) {
    SCOPED_TRACE(r.prefix);
    vyr::search_state s;
    vyr::add_b_prefix(s, r.prefix);
    EXPECT_EQ(prefixes(s.include), r.include);
  }
}

TEST(search, environment_paths) {
  vyr::search_list l;
  // A semicolon separates the elements. The empty one between the two semicolons stands for the
  // current directory and becomes ./, and a missing final slash is added, so c turns into c/ while
  // /b/ is left alone.
  vyr::add_env_path(l, "/a;;/b/;c");
  EXPECT_EQ(prefixes(l), (std::vector<std::string>{"/a/:0", "./:0", "/b/:0", "c/:0"}));
}

TEST(search, lookup_order_and_modes) {
  scratch_dir dir;
  vyr::search_state s;
  s.machine_subdir = "m68k/1_2_0/";
  s.machine_only_subdir = "m68k/";
  std::string p1 = dir.make_dir("p1/");
  std::string p2 = dir.make_dir("p2/");
  std::string p3 = dir.make_dir("p3/");
  dir.make_file("p1/direct", 0755);          // mode 2 never looks here
  dir.make_file("p1/m68k/only", 0755);       // mode 2 looks under machine_only_subdir
  dir.make_file("p2/m68k/only", 0755);       // mode 1 does not
  dir.make_file("p2/m68k/1_2_0/both", 0755);
  dir.make_file("p3/direct", 0755);
  dir.make_file("p3/tool", 0755);
  dir.make_file("p3/tool.exe", 0755);
  dir.make_file("p3/plain", 0644);
  dir.make_dir("p3/adir");
  // Mode 2 searches the two machine subdirectories, mode 1 only machine_subdir, and mode 0
  // machine_subdir and then the prefix itself. The files above are laid out so that a wrong mode
  // finds a different copy: "direct" exists under p1 and p3, and only p3 may answer.
  vyr::add_path_prefix(s.exec, p1, false, 2);
  vyr::add_path_prefix(s.exec, p2, false, 1);
  vyr::add_path_prefix(s.exec, p3, false, 0);
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "direct", access_mode::execute), p3 + "direct");
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "only", access_mode::execute), p1 + "m68k/only");
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "both", access_mode::execute), p2 + "m68k/1_2_0/both");
  // For execute access the .exe name wins over the bare one when both exist; for read access the
  // bare name is taken.
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "tool", access_mode::execute), p3 + "tool.exe");
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "tool", access_mode::read), p3 + "tool");
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "plain", access_mode::execute), std::nullopt);
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "plain", access_mode::read), p3 + "plain");
  // A directory normally has execute permission bits, so a permission test alone would accept it;
  // the lookup has to refuse it as a program.
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "adir", access_mode::execute), std::nullopt);
  // Absolute names are used only as they stand.
  EXPECT_EQ(vyr::search_path_list(s, s.exec, p3 + "tool", access_mode::execute), p3 + "tool");
  EXPECT_EQ(vyr::search_path_list(s, s.exec, "/nonexistent/tool", access_mode::execute), std::nullopt);
}

TEST(search, startfiles_try_the_multilib_directory_first) {
  scratch_dir dir;
  vyr::search_state s;
  std::string lib = dir.make_dir("lib/");
  dir.make_file("lib/crt0.o");
  dir.make_file("lib/m68000/crt0.o");
  vyr::add_path_prefix(s.startfile, lib, false, 0);
  EXPECT_EQ(vyr::find_startfile(s, "crt0.o"), lib + "crt0.o");
  s.multilib_subdir = "m68000";
  EXPECT_EQ(vyr::find_startfile(s, "crt0.o"), lib + "m68000/crt0.o");
  // A name that is found nowhere comes back unchanged instead of as an error, so the caller always
  // has something to pass on.
  EXPECT_EQ(vyr::find_startfile(s, "libnone.a"), "libnone.a");
}

TEST(search, linker_directories) {
  scratch_dir dir;
  dir.make_dir("d");
  EXPECT_TRUE(vyr::is_linker_dir(dir.path(), "d"));
  EXPECT_TRUE(vyr::is_linker_dir(dir.path() + "d", ""));
  EXPECT_FALSE(vyr::is_linker_dir(dir.path(), "missing"));
  // /lib and /usr/lib are refused however the path is split between the two arguments, while /usr
  // itself passes.
  EXPECT_FALSE(vyr::is_linker_dir("/lib/", ""));
  EXPECT_FALSE(vyr::is_linker_dir("/usr/", "lib"));
  EXPECT_TRUE(vyr::is_linker_dir("/usr/", ""));
}

TEST(search, joined_lists_and_unused_prefixes) {
  vyr::search_state s;
  vyr::add_path_prefix(s.exec, "/std/", false, 2);
  vyr::add_path_prefix(s.exec, "/std2/", false, 1);
  vyr::add_path_prefix(s.exec, "/tool/", false, 0);
  // Without machine subdirectories only the directly searched entries show.
  EXPECT_EQ(vyr::join_path_list(s, s.exec, "X="), "X=/tool/");
  s.machine_subdir = "m/v/";
  s.machine_only_subdir = "m/";
  // Traces the modes for one list: mode 2 expands to two machine directories, mode 1 to one, and
  // mode 0 to its machine directory followed by the bare prefix.
  EXPECT_EQ(vyr::join_path_list(s, s.exec, ""), "/std/m/v/;/std/m/;/std2/m/v/;/tool/m/v/;/tool/");

  scratch_dir dir;
  dir.make_file("used/prog", 0755);
  vyr::add_b_prefix(s, dir.path() + "used/");
  vyr::add_b_prefix(s, dir.path() + "idle/");
  // This lookup is what marks the used/ prefix as used; without it both prefixes would be reported
  // below.
  EXPECT_TRUE(vyr::search_path_list(s, s.exec, "prog", access_mode::execute));
  testing::internal::CaptureStderr();
  vyr::report_unused_prefixes(s.exec);
  // The startfile list holds the same two -B prefixes and was never searched, yet the expected
  // text has a single line. Use and reporting of a -B prefix therefore carry over between the
  // lists.
  vyr::report_unused_prefixes(s.startfile);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: file path prefix `" + dir.path() + "idle/' never used\n");
}

TEST(temp_files, directory_choice) {
  scratch_dir dir;
  std::string good = dir.make_dir("good");
  {
    // TMPDIR names a directory that does not exist, so the choice has to fall through to TMP.
    scoped_env a("TMPDIR", (dir.path() + "missing").c_str());
    scoped_env b("TMP", good.c_str());
    scoped_env c("TEMP", nullptr);
    vyr::temp_files t;
    std::string name = t.new_temp_base();
    EXPECT_EQ(name.substr(0, good.size() + 3), good + "/cc");
    // The nine extra characters are the slash, "cc" and six generated ones.
    EXPECT_EQ(name.size(), good.size() + 9);
    EXPECT_EQ(access(name.c_str(), F_OK), 0);
    std::string other = t.new_temp_base();
    EXPECT_NE(name, other);
    // Both names were queued by new_temp_base itself; the caller does not have to register them.
    EXPECT_EQ(t.delete_always_list().size(), 2u);
    t.remove_temp_files();
    EXPECT_NE(access(name.c_str(), F_OK), 0);
    EXPECT_TRUE(t.delete_always_list().empty());
  }
}

TEST(temp_files, lists_and_removal) {
  scratch_dir dir;
  std::string f1 = dir.make_file("f1");
  std::string f2 = dir.make_file("f2");
  std::string sub = dir.make_dir("sub");
  vyr::temp_files t;
  t.queue_temp_file(f1, true, false);
  // Queuing f1 a second time adds it to the failure list but does not repeat it in the other. That
  // leaves f1, sub and never in one list, f1 and f2 in the other.
  t.queue_temp_file(f1, true, true);
  t.queue_temp_file(f2, false, true);
  t.queue_temp_file(sub, true, false);                // not a regular file: left alone
  t.queue_temp_file(dir.path() + "never", true, false);  // never created: skipped
  EXPECT_EQ(t.delete_always_list().size(), 3u);
  EXPECT_EQ(t.delete_on_failure_list().size(), 2u);
  // Deletes the files but keeps the names; only forget_failure_files empties the list. f1 is on
  // this list too, so it is already gone when remove_temp_files comes to it.
  t.remove_failure_files();
  EXPECT_NE(access(f2.c_str(), F_OK), 0);
  EXPECT_EQ(t.delete_on_failure_list().size(), 2u);
  t.forget_failure_files();
  EXPECT_TRUE(t.delete_on_failure_list().empty());
  t.remove_temp_files();
  EXPECT_NE(access(f1.c_str(), F_OK), 0);
  EXPECT_EQ(access(sub.c_str(), F_OK), 0);
}

TEST(run, termination_signal_removes_temporaries_and_kills) {
  scratch_dir dir;
  std::string always = dir.make_file("always");
  std::string failure = dir.make_file("failure");
  // The signal has to end a process, so a child takes it and the test program survives to inspect
  // the result.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    vyr::temp_files t;
    t.queue_temp_file(always, true, false);
    t.queue_temp_file(failure, false, true);
    // The names are queued before the handlers go in and the signal is raised, so both lists are
    // filled when it arrives.
    vyr::install_signal_handlers();
    raise(SIGTERM);
    _exit(0);  // not reached: the routine dies of the same signal
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status));
  // The child must die of SIGTERM itself and not merely exit after the cleanup, so that a parent
  // can tell it was interrupted.
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_NE(access(always.c_str(), F_OK), 0);
  EXPECT_NE(access(failure.c_str(), F_OK), 0);
}

TEST(run, spawning_real_programs) {
  EXPECT_EQ(vyr::spawn_tool(false, "true", {"true"}), 0);
  // The result is a wait status with the exit code in the second byte, so exit code 1 reads as
  // 256.
  EXPECT_EQ(vyr::spawn_tool(true, "/bin/false", {"/bin/false"}), 1 << 8);
  testing::internal::CaptureStderr();
  // A program that cannot be started gives the same 256 as exit code 1; the message is what tells
  // them apart.
  EXPECT_EQ(vyr::spawn_tool(false, "no-such-program-here", {"no-such-program-here"}), 256);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vyr: installation problem, cannot exec `no-such-program-here': No such file or directory\n");
}

TEST(run, command_lines) {
  scratch_dir dir;
  vyr::search_state s;
  s.machine_subdir = "m/v/";
  std::string tools = dir.make_dir("tools/");
  dir.make_file("tools/ozm", 0755);
  vyr::add_path_prefix(s.exec, tools, false, 0);
  std::vector<std::tuple<bool, std::string, std::vector<std::string>>> calls;
  int status = 0;
  vyr::command_runner r;
  r.search = &s;
  r.verbose = 1;
  // Stands in for starting a process: it records the call and returns the current value of status,
  // which the test changes between commands.
  r.spawn = [&](bool found, const std::string& program, const std::vector<std::string>& argv) {
    calls.emplace_back(found, program, argv);
    return status;
  };
  testing::internal::CaptureStderr();
  // ozm is found in the exec list, so its argv[0] becomes the full path while the program name
  // stays bare. zorn is not found and keeps its bare name in both places.
  EXPECT_EQ(r.run_command_line({"ozm", "-o", "a.o", "a.s"}), 0);
  EXPECT_EQ(r.run_command_line({"zorn", "x"}), 0);
  status = 1 << 8;
  EXPECT_EQ(r.run_command_line({"zorn", "y"}), -1);
  status = 0x7f;  // stopped: ignored
  EXPECT_EQ(r.run_command_line({"zorn", "z"}), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            " " + tools + "ozm -o a.o a.s\n zorn x\n zorn y\n zorn z\n");
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0], std::make_tuple(true, std::string("ozm"), std::vector<std::string>{tools + "ozm", "-o", "a.o", "a.s"}));
  EXPECT_EQ(calls[1], std::make_tuple(false, std::string("zorn"), std::vector<std::string>{"zorn", "x"}));
  // Failed and stopped commands count as runs too.
  EXPECT_EQ(r.run_count, 4);

  // A wait status with a nonzero low part means death by that signal, here 11. This throws, unlike
  // an exit code, which only returns -1.
  status = 11;
  // Turns off the echo of the command so that the captured text is the diagnostic alone.
  r.verbose = 0;
  testing::internal::CaptureStderr();
  EXPECT_THROW(r.run_command_line({"zorn", "w"}), vyr::driver_exit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: Internal compiler error: program zorn got fatal signal 11\n");

  // A program name with "%" in it (a specs file may name any program) is
  // printed as written; the signal number goes only where it belongs.
  status = 9;
  testing::internal::CaptureStderr();
  EXPECT_THROW(r.run_command_line({"cc%d%s", "w"}), vyr::driver_exit);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "vyr: Internal compiler error: program cc%d%s got fatal signal 9\n");
}

}  // namespace
