/*
 * Starts the programs of a command line, folds their ends into one status and tracks the files
 * that must vanish afterwards. run_command_line splits the words, looks the first program up and
 * calls spawn, by default spawn_tool, which waits for the child before it returns. Each temp_files
 * object links itself into a chain headed by active_lists, and through that pointer the
 * fatal-error and signal cleanups reach the lists without being handed them.
 */
#include "driver/run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driver/diagnostics.h"

extern char** environ;

namespace vyr {

namespace {

// Head of the chain of live temp_files objects, linked through previous_active_; null when there
// is none.
temp_files* active_lists = nullptr;

// Deletes a regular file; anything else, or a missing name, is left alone.
// Returns false when deleting failed.
bool remove_file(const std::string& name) {
  struct stat info {};
  if (stat(name.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  return unlink(name.c_str()) == 0;
}

void remove_list(const std::vector<std::string>& list, int verbose) {
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (!remove_file(*it) && verbose) driver_system_error(*it);
}

void add_unique(std::vector<std::string>& list, std::unordered_set<std::string>& set, std::string_view name) {
  std::string copy(name);
  // The set tells whether the name is known; the vector keeps the order of arrival, which
  // remove_list walks backwards.
  if (set.insert(copy).second) list.push_back(std::move(copy));
}

}  // namespace

temp_files::temp_files() : previous_active_(active_lists) { active_lists = this; }

temp_files::~temp_files() {
  // Objects have to die in the reverse order of their construction, so that the head falls back to
  // the one before. The files themselves are not removed here.
  if (active_lists == this) active_lists = previous_active_;
}

void temp_files::queue_temp_file(std::string_view name, bool always, bool on_failure) {
  if (always) add_unique(always_, always_set_, name);
  if (on_failure) add_unique(on_failure_, on_failure_set_, name);
}

void temp_files::remove_temp_files() {
  remove_list(always_, verbose);
  always_.clear();
  always_set_.clear();
}

void temp_files::remove_failure_files() { remove_list(on_failure_, verbose); }

void temp_files::forget_failure_files() {
  on_failure_.clear();
  on_failure_set_.clear();
}

std::string temp_files::new_temp_base() {
  std::string dir;
  const char* candidates[] = {std::getenv("TMPDIR"), std::getenv("TMP"), std::getenv("TEMP"), "/tmp",
                              "/usr/tmp", "/tmp"};
  for (const char* c : candidates) {
    if (c != nullptr && access(c, R_OK | W_OK) == 0) {
      dir = c;
      break;
    }
  }
  if (dir.empty()) dir = "./";
  if (dir.back() != '/') dir += '/';
  std::string name = dir + "ccXXXXXX";
  // mkstemp fills in the six X characters and creates the file; with TMPDIR=/var/tmp the name
  // might become /var/tmp/ccA1b2C3. The file stays after close, which keeps the name taken.
  int fd = mkstemp(name.data());
  if (fd < 0) driver_system_fatal(name);
  close(fd);
  queue_temp_file(name, true, false);
  return name;
}

void remove_active_temp_files() {
  if (active_lists != nullptr) active_lists->remove_temp_files();
}

// Runs inside the signal routine: only stat and unlink, no messages.
void remove_all_for_signal() {
  if (active_lists == nullptr) return;
  for (const std::string& n : active_lists->on_failure_) remove_file(n);
  for (const std::string& n : active_lists->always_) remove_file(n);
}

namespace {

constexpr int termination_signals[] = {SIGINT, SIGHUP, SIGTERM, SIGPIPE};

extern "C" void on_termination_signal(int sig) {
  // The default action has to be back before raise, or this routine would be entered again instead
  // of ending the process.
  std::signal(sig, SIG_DFL);
  remove_all_for_signal();
  std::raise(sig);
}

}  // namespace

void install_signal_handlers() {
  for (int sig : termination_signals) {
    struct sigaction current {};
    // A signal that was already ignored at the start, as nohup does with SIGHUP, stays ignored.
    if (sigaction(sig, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    std::signal(sig, on_termination_signal);
  }
}

int spawn_tool(bool found, const std::string& program, const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Buffered text is written first, so it appears ahead of what the child prints.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = 0;
  int rc = found ? posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ)
                 : posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    // posix_spawn returns the error number itself, so rc and not errno is looked up.
    const char* reason = std::strerror(rc);
    std::string message = format_message("installation problem, cannot exec `%s'", program);
    if (reason != nullptr && *reason != '\0') {
      message += ": ";
      message += reason;
    }
    driver_error(message);
    return 256;
  }
  int status = 0;
  // A signal handled during the wait interrupts waitpid with EINTR; the child may still be
  // running, so wait again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 256;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status) << 8;
  if (WIFSIGNALED(status)) return WTERMSIG(status) & 0x7f;
  return 0x7f;
}

int command_runner::run_command_line(const std::vector<std::string>& command_args) {
  if (command_args.empty()) return 0;
  // The commands of a pipe are split at "|" words.
  std::vector<std::vector<std::string>> commands(1);
  bool piped = false;
  for (const std::string& word : command_args) {
    if (word == "|") {
      piped = true;
      commands.emplace_back();
    } else {
      commands.back().push_back(word);
    }
  }
  // Names are copied before the lookup replaces the first word by its full path, so messages show
  // the name as given.
  std::vector<std::string> programs;
  std::vector<bool> found(commands.size(), false);
  for (const auto& c : commands) programs.push_back(c.empty() ? std::string() : c.front());
  // When the lookup fails, found[0] stays false and spawn gets the bare name to find along the
  // host's own search path.
  if (search != nullptr && !commands.front().empty()) {
    if (auto path = search_path_list(*search, search->exec, programs.front(), access_mode::execute)) {
      commands.front().front() = *path;
      found[0] = true;
    }
  }
  // This host runs one program at a time: commands are never connected.
  if (piped) driver_fatal("-pipe not supported under MS-DOS");

  if (verbose) {
    std::string line;
    for (size_t i = 0; i < commands.size(); ++i) {
      for (const std::string& word : commands[i]) {
        line += ' ';
        line += word;
      }
      if (i + 1 < commands.size()) line += " |";
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }

  std::vector<int> statuses;
  for (size_t i = 0; i < commands.size(); ++i) statuses.push_back(spawn(found[i], programs[i], commands[i]));
  ++run_count;

  int result = 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    int status = statuses[i];
    int low = status & 0xff;
    // The program name is put in as text, so a "%" in it stays as written.
    if (low != 0 && low != 0x7f)
      driver_fatal("Internal compiler error: program " + programs[i] + " got fatal signal " +
                   std::to_string(status & 0x7f));
    // An exit code of 3 arrives as 768: the low byte is 0, 768 >> 8 is 3, and the result becomes
    // -1. The 256 of a failed start ends the same way.
    if (((status >> 8) & 0xff) >= 1) result = -1;
  }
  return result;
}

}  // namespace vyr
