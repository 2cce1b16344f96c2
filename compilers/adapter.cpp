/*
 * Runs Clang as a child process to do the work of a preprocessor and of a compiler, with errors
 * reported on stderr and 0 or 1 returned. vorp_main makes one run and, for assembler sources,
 * filters the result through a temporary file. compiler_main has Clang turn the source into LLVM
 * IR, rewrites that IR as text, has Clang turn it into assembly and translates this for ozm. Once
 * Clang has been started, a failure also removes the named output, so that no partial file is left
 * to be taken for a good one.
 */
#include "compilers/adapter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "compilers/clang_run.h"
#include "compilers/dialect.h"
#include "compilers/condition_codes.h"
#include "compilers/ir_guard.h"

#ifndef VYR_VERSION
#define VYR_VERSION "1.2.0"
#endif

namespace compilers {

namespace {

std::string program_name(const std::vector<std::string>& argv) {
  // "/usr/lib/zorn" is reported as "zorn", a name without a slash is used whole, and an empty argv
  // falls back to "zorn".
  std::string name = argv.empty() ? "zorn" : argv[0];
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

void message(const std::string& program, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program.c_str(), text.c_str());
}

// The directory of the running program; the installed headers are in its
// "include" subdirectory.
std::string own_directory() {
  std::error_code ec;
  // With the error_code argument a failed read does not throw; it gives an empty string, which
  // own_include_dirs takes as having no directory to add.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return exe.parent_path().string();
}

std::vector<std::string> own_include_dirs() {
  std::vector<std::string> dirs;
  std::string dir = own_directory();
  if (dir.empty()) return dirs;
  std::string include = dir + "/include";
  struct stat info {};
  // stat follows links, so a symbolic link to a directory counts too.
  if (stat(include.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) dirs.push_back(include);
  return dirs;
}

// A crash does not have to show as a signal: the Clang driver can outlive its crashed child
// process and exit with an ordinary error code. The message texts tell that case from a plain
// source error, and they count only when the exit code is nonzero.
bool looks_like_crash(const run_result& r, const std::string& messages) {
  if (r.signal != 0) return true;
  return r.exit_code != 0 && (messages.find("PLEASE submit a bug report") != std::string::npos ||
                              messages.find("frontend command failed due to signal") != std::string::npos ||
                              messages.find("Stack dump:") != std::string::npos);
}

// Removes a partly written output after a failure. Only a regular file is
// removed: an output named on the command line may be a device such as
// /dev/null, which must survive a failed compilation (a link is removed,
// never what it points to).
void remove_output(const std::string& path) {
  if (path.empty() || path == "-") return;
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)))
    unlink(path.c_str());
}

}  // namespace

int vorp_main(const std::vector<std::string>& argv) {
  std::string program = program_name(argv);
  // Skips the program name; the test keeps the range valid when argv is empty, where begin() + 1
  // would lie past the end.
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  preprocess_plan plan = plan_preprocess(args, own_include_dirs());
  for (const std::string& e : plan.errors) message(program, e);
  if (!plan.errors.empty()) return 1;
  std::vector<std::string> command{find_clang()};
  command.insert(command.end(), plan.clang_args.begin(), plan.clang_args.end());
  std::optional<temp_file> filtered;
  if (plan.filter_markers) {
    filtered.emplace(".s");
    if (!filtered->ok()) {
      message(program, "cannot create a temporary file");
      return 1;
    }
    // A filtered plan has no -o of its own, since plan_preprocess puts the real name in
    // plan.output instead.
    command.push_back("-o");
    command.push_back(filtered->path());
  }
  run_result r = run_program(command);
  if (!r.started) {
    message(program, "cannot run `" + command[0] + "': " + r.error);
    remove_output(plan.output);
    return 1;
  }
  if (r.signal != 0 || r.exit_code != 0) {
    // No partial output for the driver to pick up.
    for (size_t i = 0; i + 1 < plan.clang_args.size(); ++i)
      if (plan.clang_args[i] == "-o") remove_output(plan.clang_args[i + 1]);
    // Set only for a filtered run; otherwise it is empty and remove_output returns at once.
    remove_output(plan.output);
    return 1;
  }
  if (filtered) {
    std::string text;
    if (!read_file(filtered->path(), text)) {
      message(program, "cannot read the preprocessor's output");
      remove_output(plan.output);
      return 1;
    }
    text = drop_pseudo_file_markers(text);
    if (plan.output.empty() || plan.output == "-") {
      // stdout is buffered, so a write error such as a full disk may not show before the flush,
      // whose result therefore decides the exit code.
      std::fwrite(text.data(), 1, text.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!write_file(plan.output, text)) {
      message(program, "cannot write `" + plan.output + "'");
      remove_output(plan.output);
      return 1;
    }
  }
  return 0;
}

int compiler_main(source_language language, const std::vector<std::string>& argv) {
  std::string program = program_name(argv);
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  compile_plan plan = plan_compile(language, args);
  for (const std::string& w : plan.warnings) message(program, "warning: " + w);
  for (const std::string& e : plan.errors) message(program, e);
  if (!plan.errors.empty()) return 1;
  std::string clang = find_clang();
  if (plan.print_version) std::fprintf(stderr, "%s version %s (Clang: %s)\n", program.c_str(), VYR_VERSION, clang.c_str());

  temp_file llvm_ir(".ll");
  temp_file guarded_ir(".ll");
  temp_file llvm_output(".s");
  temp_file messages(".txt");
  if (!llvm_ir.ok() || !guarded_ir.ok() || !llvm_output.ok() || !messages.ok()) {
    message(program, "cannot create a temporary file");
    return 1;
  }
  // Source to IR, the guard, IR to assembly; Clang's messages of both runs
  // are collected in `text`.
  auto run_clang = [&](bool at_o0, std::string& text) {
    std::vector<std::string> command{clang};
    command.insert(command.end(), plan.clang_args.begin(), plan.clang_args.end());
    // Comes after the plan's own options because Clang obeys the last -O: "-O2 ... -O0" compiles
    // at -O0.
    if (at_o0) command.push_back("-O0");
    command.push_back(plan.input);
    command.push_back("-o");
    command.push_back(llvm_ir.path());
    run_result r = run_program(command, messages.path(), clang_time_limit());
    // Read before the status is tested, so that the caller has the messages of a failed run as
    // well.
    read_file(messages.path(), text);
    if (!r.started || r.signal != 0 || r.exit_code != 0) return r;
    std::string ir;
    bool read = read_file(llvm_ir.path(), ir);
    if (read) {
      ir = guard_double_arguments(guard_frame_arrays(ir));
      // For example, -m68010 leaves long_multiply false and the IR is lowered, while -mcpu32
      // selects 68020 code and skips this step.
      if (!plan.long_multiply) ir = lower_overflow_multiplies(ir);
    }
    if (!read || !write_file(guarded_ir.path(), ir)) {
      // Clang itself succeeded here, so the failure has to be put into the exit code; the added
      // text matches none of the crash markers and by itself causes no retry.
      r.exit_code = 1;
      text += program + ": cannot pass the intermediate code on\n";
      return r;
    }
    std::vector<std::string> codegen{clang};
    codegen.insert(codegen.end(), plan.codegen_args.begin(), plan.codegen_args.end());
    // codegen_args holds no level, so it is given here to match the first run.
    codegen.push_back(at_o0 ? std::string("-O0") : plan.opt_level);
    codegen.push_back(guarded_ir.path());
    codegen.push_back("-o");
    codegen.push_back(llvm_output.path());
    // This run reuses the messages file, which is why the first run's text was read earlier and
    // the new text is appended to it.
    r = run_program(codegen, messages.path(), clang_time_limit());
    std::string more;
    read_file(messages.path(), more);
    text += more;
    return r;
  };

  std::string text;
  run_result r = run_clang(false, text);
  if (!r.started) {
    message(program, "cannot run `" + clang + "': " + r.error);
    remove_output(plan.output);
    return 1;
  }
  if (looks_like_crash(r, text)) {
    std::string what = r.timed_out ? "did not finish in " + std::to_string(clang_time_limit()) + " seconds on `"
                                   : "failed on `";
    // Without optimisation a second attempt would only repeat the same compilation at -O0.
    if (plan.optimised) {
      std::string retry_text;
      run_result retry = run_clang(true, retry_text);
      if (retry.started && !looks_like_crash(retry, retry_text) && retry.exit_code == 0) {
        message(program, "warning: the code generator " + what + plan.display_name +
                             "' with optimisation; compiled it again at -O0");
        // The retry replaces both result and messages, so the steps below print its diagnostics
        // and not the crash report of the first attempt.
        r = retry;
        text = retry_text;
      } else {
        message(program, "the code generator " + what + plan.display_name + "', also at -O0");
        remove_output(plan.output);
        return 1;
      }
    } else {
      message(program, "the code generator " + what + plan.display_name + "'");
      remove_output(plan.output);
      return 1;
    }
  }
  // Printed before the exit code is tested, so that warnings of a successful compilation appear as
  // well as errors.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stderr);
  if (r.exit_code != 0) {
    remove_output(plan.output);
    return 1;
  }

  std::string llvm_text;
  if (!read_file(llvm_output.path(), llvm_text)) {
    message(program, "cannot read the compiler's output");
    remove_output(plan.output);
    return 1;
  }
  std::string ours;
  try {
    // The whole translation is built in memory before the output is written, so a
    // condition_codes_error ends the compilation with no assembly delivered.
    ours = translate_llvm_assembly(llvm_text, plan.dialect);
  } catch (const condition_codes_error& e) {
    message(program, std::string("cannot repair the code generator's output for `") + plan.display_name +
                         "': " + e.what());
    remove_output(plan.output);
    return 1;
  }
  if (plan.output.empty() || plan.output == "-") {
    std::fwrite(ours.data(), 1, ours.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (!write_file(plan.output, ours)) {
    message(program, "cannot write `" + plan.output + "'");
    remove_output(plan.output);
    return 1;
  }
  return 0;
}

}  // namespace compilers
