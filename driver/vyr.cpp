/*
 * Turns a command line into compile and link commands and yields the exit status. run_steps reads
 * the arguments twice: the first pass takes what the search lists depend on, the second records
 * switches and inputs, and the specs file is loaded after both. The inputs are then run one by one
 * through the specs of their languages, and the link spec follows if nothing has failed. The steps
 * share one driver_state, which the spec interpreter holds by reference, so their order matters.
 * Options that only print something end the run with an exception, which vyr_main turns into a
 * status.
 */
#include "driver/vyr.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include "driver/diagnostics.h"
#include "driver/long_options.h"
#include "driver/multilib.h"
#include "driver/specs.h"
#include "driver/state.h"

#ifndef VYR_VERSION
// Used only when the build defines no version of its own.
#define VYR_VERSION "1.2.0"
#endif

namespace vyr {

const std::string& driver_version() {
  static const std::string version = VYR_VERSION;
  return version;
}

namespace {

// substr clamps the length, so a string shorter than the prefix compares unequal instead of
// throwing.
bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Writes by length, since a string_view need not end in a null character.
void print_stdout(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Leaves by exception rather than exit(), so the driver and its state are destroyed on the way out
// to vyr_main.
[[noreturn]] void exit_after_print(std::string_view text) {
  print_stdout(text);
  throw driver_exit{0};
}

// The passes append to the search lists, switches and inputs without clearing them, so one object
// serves a single run.
class driver {
 public:
  int run(std::vector<std::string> argv);

 private:
  int run_steps(std::vector<std::string> argv);
  void add_environment_prefixes();
  void first_pass(const std::vector<std::string>& argv);
  void add_standard_prefixes();
  void second_pass(const std::vector<std::string>& argv);
  void add_host_startfile_prefixes();
  void informational_options();
  void input_loop();
  bool link_step();
  // The argument of -b, -B, -V, -x or -Xlinker: attached text or the next
  // word (fatal when there is none).
  std::string option_value(const std::vector<std::string>& argv, size_t& i, std::string_view option,
                           size_t attached_from);

  // Declared before interp_, which keeps a reference to it: members are built in this order and
  // destroyed in reverse.
  driver_state st_;
  spec_interpreter interp_{st_};
  bool print_search_dirs_ = false;
  bool print_multi_lib_ = false;
  bool print_multi_directory_ = false;
  // Empty unless asked for. -print-libvyr-file-name and -print-file-name= both set it, so the
  // later of them on the command line wins.
  std::optional<std::string> print_file_name_;
  std::optional<std::string> print_prog_name_;
};

// attached_from is the length of the option itself: with 2, "-Bdir" gives "dir" and leaves i
// alone, while a bare "-B" takes the next word and advances i so that the caller's loop does not
// read that word again.
std::string driver::option_value(const std::vector<std::string>& argv, size_t& i, std::string_view option,
                                 size_t attached_from) {
  if (argv[i].size() > attached_from) return argv[i].substr(attached_from);
  if (i + 1 >= argv.size()) driver_fatal(format_message("argument to `%s' is missing", option));
  return argv[++i];
}

// Runs before the specs file is read, so cross_compile here still has its built-in value. When it
// is nonzero, the two library path variables, which describe the host, are ignored.
void driver::add_environment_prefixes() {
  search_state& s = st_.search;
  if (const char* prefix = std::getenv("VYR_EXEC_PREFIX")) {
    s.env_exec_prefix = prefix;
    s.have_env_exec_prefix = true;
    add_path_prefix(s.exec, prefix, false, 0);
    add_path_prefix(s.startfile, prefix, false, 0);
  }
  if (const char* path = std::getenv("COMPILER_PATH")) add_env_path(s.exec, path);
  if (st_.specs.cross_compile == 0) {
    if (const char* path = std::getenv("LIBRARY_PATH")) add_env_path(s.startfile, path);
    if (const char* path = std::getenv("LPATH")) add_env_path(s.startfile, path);
  }
}

// Picks out what must be known before the standard prefixes are added: machine, version and -B
// directories. It also checks that a bare -Xlinker, -b, -B or -V has a value, which the second
// pass relies on when it steps over those words.
void driver::first_pass(const std::vector<std::string>& argv) {
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    // Printed from a fresh built-in set, so a specs file has no influence on it.
    if (a == "-dumpspecs") exit_after_print(dump_specs(spec_set::builtin()));
    if (a == "-dumpversion") exit_after_print(driver_version() + "\n");
    // Shows the machine as set so far: "-b x -dumpmachine" prints x, while "-dumpmachine -b x"
    // prints the default and exits before -b is seen.
    if (a == "-dumpmachine") exit_after_print(st_.target_machine + "\n");
    if (a == "-print-search-dirs") {
      print_search_dirs_ = true;
    } else if (a == "-print-libvyr-file-name") {
      print_file_name_ = "libvyr.a";
    } else if (starts_with(a, "-print-file-name=")) {
      print_file_name_ = a.substr(17);
    } else if (starts_with(a, "-print-prog-name=")) {
      print_prog_name_ = a.substr(17);
    } else if (a == "-print-multi-lib") {
      print_multi_lib_ = true;
    } else if (a == "-print-multi-directory") {
      print_multi_directory_ = true;
    } else if (starts_with(a, "-Wa,")) {
      for (std::string& piece : split_commas(std::string_view(a).substr(4)))
        st_.assembler_passthrough.push_back(std::move(piece));
    } else if (starts_with(a, "-Wp,")) {
      for (std::string& piece : split_commas(std::string_view(a).substr(4)))
        st_.preprocessor_passthrough.push_back(std::move(piece));
    } else if (starts_with(a, "+e") || starts_with(a, "-Wl,") || starts_with(a, "-l")) {
      // Switches and inputs; recorded by the second pass.
    } else if (a == "-Xlinker") {
      if (i + 1 >= argv.size()) driver_fatal("argument to `-Xlinker' is missing");
      ++i;
    } else if (starts_with(a, "-b")) {
      st_.target_machine = option_value(argv, i, "-b", 2);
    } else if (starts_with(a, "-B")) {
      add_b_prefix(st_.search, option_value(argv, i, "-B", 2));
    } else if (starts_with(a, "-v")) {
      // Repeated -v raises the level. A longer word starting with -v is left for the second pass
      // to record as a switch.
      if (a == "-v") ++st_.verbose;
    } else if (starts_with(a, "-V")) {
      st_.target_version = option_value(argv, i, "-V", 2);
      st_.tool_version = st_.target_version;
    } else if (a == "-save-temps") {
      st_.keep_temps = true;
    } else if (a.size() >= 2 && a[0] == '-') {
      // Steps over the switch's separate arguments, so that one which looks like an option is not
      // acted on. Going past the end merely ends the loop; the second pass reports the missing
      // argument.
      i += separate_arg_count(std::string_view(a).substr(1));
    }
  }
}

// Needs the final machine and version, so it follows the first pass, and the prefixes from the
// environment and -B have been added by then.
void driver::add_standard_prefixes() {
  search_state& s = st_.search;
  // The installation this vyr belongs to, wherever it was put: P/lib/vyr/
  // holds the programs only vyr starts and (per machine and version) the
  // headers, start files, libraries and specs; P/bin/ holds ozm and zelk.
  if (std::string self = locate_install_prefix(); !self.empty()) {
    add_path_prefix(s.exec, self + "lib/vyr/", false, 2);
    add_path_prefix(s.exec, self + "bin/", false, 0);
    add_path_prefix(s.startfile, self + "lib/vyr/", false, 1);
  }
  add_path_prefix(s.exec, standard_exec_prefix, false, 2);
  add_path_prefix(s.exec, standard_exec_prefix_2, false, 2);
  add_path_prefix(s.startfile, standard_exec_prefix, false, 1);
  add_path_prefix(s.startfile, standard_exec_prefix_2, false, 1);
  s.tool_dir = std::string(tooldir_base) + st_.target_machine + "/";
  // A relative tool directory is placed below the versioned directory. With machine m68k, version
  // 1_2_0 and a relative base T, it becomes standard_exec_prefix followed by m68k/1_2_0/Tm68k/.
  // The variants below the environment prefix are added first, because they need the relative form
  // that the last assignment overwrites.
  if (s.tool_dir[0] != '/') {
    std::string versioned = st_.target_machine + "/" + st_.target_version + "/";
    if (s.have_env_exec_prefix) {
      add_path_prefix(s.exec, s.env_exec_prefix + versioned + s.tool_dir + "bin/", false, 0);
      add_path_prefix(s.startfile, s.env_exec_prefix + versioned + s.tool_dir + "lib/", false, 0);
    }
    s.tool_dir = std::string(standard_exec_prefix) + versioned + s.tool_dir;
  }
  add_path_prefix(s.exec, s.tool_dir + "bin/", false, 0);
  add_path_prefix(s.startfile, s.tool_dir + "lib/", false, 0);
}

// Records switches and inputs in command-line order. Linker words from -Wl, -Xlinker and -l go
// into the input list, which keeps their position relative to the files around them.
void driver::second_pass(const std::vector<std::string>& argv) {
  std::string language;
  bool language_named = false;
  size_t inputs_at_last_x = 0;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (starts_with(a, "-Wa,") || starts_with(a, "-Wp,") || a == "-print-search-dirs" ||
        a == "-print-libvyr-file-name" || starts_with(a, "-print-file-name=") ||
        starts_with(a, "-print-prog-name=") || a == "-print-multi-lib" || a == "-print-multi-directory") {
      continue;
    }
    if (starts_with(a, "+e")) {
      st_.switches.push_back(switch_entry{a, {}, 0, false});
    } else if (starts_with(a, "-Wl,")) {
      for (std::string& piece : split_commas(std::string_view(a).substr(4)))
        st_.inputs.push_back(input_entry{std::move(piece), ""});
    } else if (a == "-Xlinker") {
      // The first pass has already ended the run if no word follows.
      st_.inputs.push_back(input_entry{argv[++i], ""});
    } else if (starts_with(a, "-l")) {
      st_.inputs.push_back(input_entry{a, ""});
    } else if (a == "-B" || a == "-b" || a == "-V") {
      ++i;
    } else if (starts_with(a, "-B") || starts_with(a, "-b") || starts_with(a, "-V")) {
      // The value was taken by the first pass.
    } else if (starts_with(a, "-x")) {
      language = option_value(argv, i, "-x", 2);
      // "none" returns later files to having no named language. Otherwise the name applies to the
      // files after it, until the next -x.
      if (language == "none") {
        language.clear();
      } else {
        language_named = true;
        inputs_at_last_x = st_.inputs.size();
      }
    } else if (a.size() >= 2 && a[0] == '-') {
      switch_entry sw;
      sw.name = a.substr(1);
      int count = separate_arg_count(sw.name);
      // The last argument would be at i + count, so that index must exist: with three words, a
      // switch at index 2 that needs one argument is fatal.
      if (i + count >= argv.size()) driver_fatal("argument to `-%s' is missing", sw.name);
      for (int k = 0; k < count; ++k) sw.args.push_back(argv[++i]);
      // Splits an attached value when the specs want it separate: "-ofile" becomes switch "o" with
      // argument "file". The argument must be copied before the name is cut to one letter. The
      // specs file is not loaded yet, so the built-in setting decides.
      if (count == 0 && !st_.specs.switches_need_spaces.empty() && sw.name.size() > 1 &&
          (sw.name[0] == 'o' || sw.name[0] == 'L')) {
        sw.args.push_back(sw.name.substr(1));
        sw.name.resize(1);
      }
      // Already handled by the first pass; without this mark it could be reported as unrecognized.
      if (sw.name == "save-temps") sw.consumed = true;
      st_.switches.push_back(std::move(sw));
    } else {
      // "-" is accepted without a file check. An unreadable file is counted as an error and
      // dropped, but the scan goes on, so the remaining inputs are still compiled and only linking
      // is prevented.
      if (a != "-" && access(a.c_str(), R_OK) != 0) {
        driver_system_error(a);
        ++st_.error_total;
        continue;
      }
      st_.inputs.push_back(input_entry{a, language});
    }
  }
  // True when no input followed the last named language: after "a.c -x c" the count is 1 both at
  // the -x and at the end. A closing "-x none" clears the language and so avoids the warning.
  if (language_named && !language.empty() && inputs_at_last_x == st_.inputs.size())
    driver_error("Warning: `-x %s' after last input file has no effect", language);
}

// Must follow the loading of the specs file, which can change cross_compile, and the setting of
// machine_subdir. A cross compiler gets none of the host's directories.
void driver::add_host_startfile_prefixes() {
  search_state& s = st_.search;
  bool absolute = standard_startfile_prefix[0] == '/';
  if (st_.specs.cross_compile == 0) {
    if (absolute) {
      add_path_prefix(s.startfile, standard_startfile_prefix, false, 0);
    } else {
      if (s.have_env_exec_prefix)
        add_path_prefix(s.startfile, s.env_exec_prefix + s.machine_subdir + std::string(standard_startfile_prefix),
                        false, 0);
      add_path_prefix(s.startfile,
                      std::string(standard_exec_prefix) + s.machine_subdir + std::string(standard_startfile_prefix),
                      false, 0);
    }
    add_path_prefix(s.startfile, host_startfile_prefix_1, false, 0);
    add_path_prefix(s.startfile, host_startfile_prefix_2, false, 0);
  } else if (!absolute && s.have_env_exec_prefix) {
    add_path_prefix(s.startfile, s.env_exec_prefix + s.machine_subdir + std::string(standard_startfile_prefix),
                    false, 0);
  }
  // Comes last because the paths above append machine_subdir themselves; extending the prefix
  // earlier would put the machine and version in them twice.
  if (s.have_env_exec_prefix) s.env_exec_prefix += st_.target_machine + "/" + st_.target_version + "/";
}

// Each answer ends the run, so if several were requested only the first in this order is printed.
// Called after the specs are loaded and the multilib is chosen, since the answers depend on both.
void driver::informational_options() {
  const search_state& s = st_.search;
  if (print_search_dirs_) {
    std::string out = "install: " + std::string(standard_exec_prefix) + s.machine_subdir + "\n";
    out += "programs: " + join_path_list(s, s.exec, "") + "\n";
    out += "libraries: " + join_path_list(s, s.startfile, "") + "\n";
    exit_after_print(out);
  }
  if (print_file_name_) exit_after_print(find_startfile(s, *print_file_name_) + "\n");
  if (print_prog_name_) {
    auto found = search_path_list(s, s.exec, *print_prog_name_, access_mode::execute);
    // A program that was not found is printed under the bare name that was asked for.
    exit_after_print((found ? *found : *print_prog_name_) + "\n");
  }
  if (print_multi_lib_) exit_after_print(list_multilibs(st_.specs.multilib));
  if (print_multi_directory_)
    exit_after_print((s.multilib_subdir.empty() ? std::string(".") : s.multilib_subdir) + "\n");
}

// Runs each input's spec. A failure does not stop the loop, so one run can report errors in
// several files.
void driver::input_loop() {
  size_t count = st_.inputs.size();
  // Both lists are parallel to inputs and must have its length before a spec is run.
  st_.output_names.assign(count, std::string());
  st_.linker_only_inputs.assign(count, false);
  for (size_t i = 0; i < count; ++i) {
    const input_entry& in = st_.inputs[i];
    st_.set_current_input(i, in.name);
    st_.output_names[i] = in.name;
    bool input_failed = false;
    if (auto row = select_language(st_.languages, in.name, in.language)) {
      std::string text;
      // The pieces are joined with nothing between them, so a command that ends with its piece
      // must bring its own newline.
      for (const std::string& spec : row->specs) text += spec;
      input_failed = interp_.run_spec(text, row->suffix) < 0;
    } else {
      // No language row matches, so the name is left for the linker; run_steps warns about it if
      // linking does not take place.
      st_.linker_only_inputs[i] = true;
    }
    if (input_failed) {
      st_.temps.remove_failure_files();
      ++st_.error_total;
    }
    // Done after success too, so that a failure in a later input does not delete the output of
    // this one.
    st_.temps.forget_failure_files();
  }
}

// Returns whether a command was actually run, not whether it succeeded: a link spec that expands
// to nothing leaves run_count unchanged. The environment is set first so that the linker process
// inherits it.
bool driver::link_step() {
  int before = st_.runner.run_count;
  export_path_list(st_.search, st_.search.exec, "COMPILER_PATH=");
  export_path_list(st_.search, st_.search.startfile, "LIBRARY_PATH=");
  // Switches are joined by single spaces with the dash restored: "o" with argument "out", then
  // "v", gives "-o out -v".
  std::string options = "COLLECT_VYR_OPTIONS=";
  bool first = true;
  for (const switch_entry& sw : st_.switches) {
    if (!first) options += ' ';
    first = false;
    options += '-';
    options += sw.name;
    for (const std::string& arg : sw.args) {
      options += ' ';
      options += arg;
    }
  }
  put_environment(options);
  std::string link_command = st_.specs.link_command;
  if (interp_.run_spec(link_command, "link_command") < 0) st_.error_total = 1;
  return st_.runner.run_count != before;
}

// A malformed spec from a specs file is the user's mistake: the message names
// the file and the line of the spec's entry. A built-in spec inserted by one
// from the file (which may insert it once too often) names the innermost such
// spec. A built-in spec on its own is an internal error.
int driver::run(std::vector<std::string> argv) {
  try {
    return run_steps(std::move(argv));
  } catch (const malformed_spec& e) {
    std::string spec = e.spec;
    const spec_origin* origin = st_.specs.origin_of(spec);
    // Walks outwards from the innermost enclosing spec and stops at the first one that has an
    // origin in a file.
    for (auto it = e.within.rbegin(); origin == nullptr && it != e.within.rend(); ++it) {
      spec = *it;
      origin = st_.specs.origin_of(spec);
    }
    if (origin == nullptr) driver_internal_error(e.what());
    std::string where = spec.empty() ? std::string() : " (in the spec \"" + spec + "\")";
    driver_fatal(origin->file + ":" + std::to_string(origin->line) + ": " + e.what() + where);
  }
}

// Needs at least argv[0], which supplies the program name and COLLECT_VYR.
int driver::run_steps(std::vector<std::string> argv) {
  set_program_name(argv[0]);
  install_signal_handlers();
  put_environment("COLLECT_VYR=" + argv[0]);

  // Before the first pass: versions, environment prefixes, long options.
  std::string version = driver_version();
  // Keeps the text before the first space, or the whole string when there is none. The directory
  // form then has underscores for dots, 1.2.0 becoming 1_2_0; a version given with -V is used as
  // typed.
  st_.tool_version = version.substr(0, version.find(' '));
  st_.target_version = st_.tool_version;
  for (char& c : st_.target_version)
    if (c == '.') c = '_';
  add_environment_prefixes();
  argv = expand_long_options(argv);

  first_pass(argv);
  // The deletion and command objects keep their own copies of the level, which is final only after
  // the first pass.
  st_.temps.verbose = st_.verbose;
  st_.runner.verbose = st_.verbose;
  add_standard_prefixes();
  second_pass(argv);

  search_state& s = st_.search;
  // Set before the search for the specs file and the host prefixes, which build paths from it.
  s.machine_subdir = st_.target_machine + "/" + st_.target_version + "/";
  s.machine_only_subdir = st_.target_machine + "/";
  if (auto specs_path = search_path_list(s, s.startfile, "specs", access_mode::read); specs_path && *specs_path != "specs")
    load_specs_file(st_.specs, st_.languages, *specs_path, st_.verbose != 0);
  add_host_startfile_prefixes();

  // Must see the loaded specs, because their conditionals decide which switches count as known.
  // Whatever is still unconsumed afterwards is reported.
  interp_.mark_spec_switches();
  s.multilib_subdir = pick_multilib(st_.specs.multilib, st_.switches);
  for (const switch_entry& sw : st_.switches)
    if (!sw.consumed) driver_error("unrecognized option `-%s'", sw.name);

  informational_options();

  if (st_.verbose) {
    if (driver_version() == st_.tool_version)
      std::fprintf(stderr, "vyr version %s\n", driver_version().c_str());
    else
      std::fprintf(stderr, "vyr driver version %s executing vyr version %s\n", driver_version().c_str(),
                   st_.tool_version.c_str());
    // A lone -v has done its work by printing the version, so having no inputs is not an error
    // here.
    if (st_.inputs.empty()) return 0;
  }
  if (st_.inputs.empty()) driver_fatal("No input files");

  input_loop();
  bool linker_ran = false;
  // Skipped after any error, including an input that could not be read.
  if (st_.error_total == 0) linker_ran = link_step();

  report_unused_prefixes(s.exec);
  report_unused_prefixes(s.startfile);
  // If an error prevented linking, that has been reported already and the unused inputs are not
  // mentioned.
  if (!linker_ran && st_.error_total == 0) {
    for (size_t i = 0; i < st_.inputs.size(); ++i)
      if (st_.linker_only_inputs[i])
        driver_error("%s: linker input file unused since linking not done", st_.output_names[i]);
  }
  // Covers what the link step left behind, since the input loop forgets its own failure files
  // after each input.
  if (st_.error_total != 0) st_.temps.remove_failure_files();
  st_.temps.remove_temp_files();
  return st_.error_total > 0 ? 1 : 0;
}

}  // namespace

// The inner try exists because a handler cannot catch what a handler of the same try throws:
// driver_fatal leaves the inner one by exception, and the outer handlers turn that into a status.
// The outer bad_alloc handler also covers building the driver and running out of memory again
// while reporting.
int vyr_main(const std::vector<std::string>& argv) {
  try {
    driver d;
    try {
      return d.run(argv);
    } catch (const std::bad_alloc&) {
      driver_fatal("virtual memory exhausted");
    }
  } catch (const driver_exit& e) {
    std::fflush(stdout);
    return e.status;
  } catch (const internal_error& e) {
    // Flushed before writing to stderr, so that output already printed comes ahead of the message.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: internal error: %s\n", program_name().c_str(), e.what());
    return 1;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: virtual memory exhausted\n", program_name().c_str());
    return 1;
  }
}

}  // namespace vyr
