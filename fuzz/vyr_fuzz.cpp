// Fuzz target: the compiler driver on a command line and a specs file. The
// first line of an input holds the command-line words (split at blanks) that
// follow "vyr -B<dir>/"; the rest is the file "specs" in that directory,
// which the driver reads. The directory holds the inputs a.c, b.s, c.o and d.S
// and files named for the tools so that the driver finds them; the driver's
// program starts are replaced (see below), so nothing is ever run. Each input
// runs in its own child process.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "driver/vyr.h"
#include "fuzz/fork_runner.h"

// The driver's calls of posix_spawn, posix_spawnp and unlink are redirected
// here at link time. A program start becomes a child that ends at once with
// status 0 ("found" programs) or fails with ENOENT (searched programs, which
// the working directory does not hold); a file is removed only when it lies
// in the working directory, whatever name a fuzzed spec gives.
extern "C" {
int __wrap_posix_spawn(pid_t* pid, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                       char* const[], char* const[]) {
  pid_t child = fork();
  if (child < 0) return errno;
  if (child == 0) _exit(0);
  *pid = child;
  return 0;
}

int __wrap_posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                        char* const[], char* const[]) {
  return ENOENT;
}

// The driver's internal errors: reaching one is a finding.
[[noreturn]] void __wrap__ZN3vyr21driver_internal_errorESt17basic_string_viewIcSt11char_traitsIcEE(
    std::string_view what) {
  fuzz::internal_error_found(std::string(what).c_str());
}

int __real_unlink(const char* path);
int __wrap_unlink(const char* path) {
  std::string_view name(path);
  const std::string& dir = fuzz::work_directory();
  bool inside = name.find("..") == std::string_view::npos &&
                (name.find('/') == std::string_view::npos ||
                 (name.substr(0, dir.size()) == dir && name.size() > dir.size() && name[dir.size()] == '/'));
  if (!inside) {
    errno = EACCES;
    return -1;
  }
  return __real_unlink(path);
}
}

namespace {

void prepare_directory() {
  for (const char* tool : {"vorp", "zorn", "zornik", "zornet", "ozm", "zelk"})
    fuzz::write_work_file(tool, "", true);
  fuzz::write_work_file("a.c", "int a;\n");
  fuzz::write_work_file("b.s", "\trts\n");
  fuzz::write_work_file("c.o", "");
  fuzz::write_work_file("d.S", "\tnop\n");
}

std::vector<std::string> command_line(std::string_view line) {
  std::vector<std::string> words{"vyr", "-B" + fuzz::work_directory() + "/"};
  for (std::size_t p = 0; p < line.size();) {
    std::size_t end = line.find_first_of(" \t", p);
    if (end == std::string_view::npos) end = line.size();
    if (end > p) words.emplace_back(line.substr(p, end - p));
    p = end + 1;
  }
  return words;
}

int run_driver(std::vector<std::string>& words) {
  unsetenv("COMPILER_PATH");
  unsetenv("LIBRARY_PATH");
  unsetenv("LPATH");
  unsetenv("VYR_EXEC_PREFIX");
  setenv("PATH", (fuzz::work_directory() + "/no-such-directory").c_str(), 1);
  return vyr::vyr_main(words);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_fork_server(run_driver);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::child_limits limits = fuzz::limits_from_environment();
  static const bool prepared = (prepare_directory(), true);
  (void)prepared;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t newline = text.find('\n');
  std::string_view line = text.substr(0, newline);
  std::string_view specs = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
  if (line.find('\0') != std::string_view::npos) return 0;  // not a command line
  std::vector<std::string> words = command_line(line);
  fuzz::write_work_file("specs", specs);
  fuzz::run_in_child(words, limits);
  return 0;
}
