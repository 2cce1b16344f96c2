/*
 * Locates the Clang binary and runs a program as a child process, with helpers for temporary and
 * whole files. A run goes from argument vector to posix_spawn to waitpid, and the outcome comes
 * back in a run_result rather than as an exception. Settings are read from the environment at each
 * call, so nothing is cached between runs.
 */
#include "compilers/clang_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace compilers {

namespace {

bool is_executable(const std::string& path) {
  // access with X_OK also succeeds for searchable directories, so the regular-file test keeps a
  // directory of that name from matching.
  struct stat info {};
  return access(path.c_str(), X_OK) == 0 && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string find_on_path(std::string_view name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest = path;
  while (true) {
    size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    // An empty PATH entry means the current directory: "/a::/b" tries /a, then ., then /b.
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + std::string(name);
    if (is_executable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace

std::string find_clang() {
  // The forced path is returned unchecked, so a wrong one shows up only when run_program tries to
  // start it.
  if (const char* forced = std::getenv("VYR_CLANG"); forced != nullptr && *forced != '\0') return forced;
  if (std::string found = find_on_path("clang-19"); !found.empty()) return found;
  return "/usr/lib/llvm-19/bin/clang";
}

unsigned clang_time_limit() {
  const char* text = std::getenv("VYR_CLANG_TIME_LIMIT");
  if (text == nullptr || *text == '\0') return 600;
  char* end = nullptr;
  unsigned long value = std::strtoul(text, &end, 10);
  // Trailing text or a value above one day falls back to the default: "90s" and "86401" both give
  // 600, while "0" passes through and turns the limit off.
  if (*end != '\0' || value > 86400) return 600;
  return static_cast<unsigned>(value);
}

run_result run_program(const std::vector<std::string>& argv, const std::string& stderr_path,
                       unsigned time_limit) {
  run_result result;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the strings of argv, which must stay alive and unchanged until the spawn
  // returns; argv must hold at least one element.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!stderr_path.empty())
    posix_spawn_file_actions_addopen(&actions, 2, stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::string program = argv[0];
  if (program.find('/') == std::string::npos) {
    std::string found = find_on_path(program);
    if (!found.empty()) program = found;
  }
  pid_t pid = 0;
  // The child still sees argv[0] as the caller wrote it, since only the file to execute was
  // resolved. Failure comes back as the return value, not in errno.
  int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.error = std::strerror(rc);
    return result;
  }
  int status = 0;
  if (time_limit == 0) {
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) {
        result.error = std::strerror(errno);
        return result;
      }
    }
  } else {
    // Poll, sleeping a little longer each time up to 50 ms.
    auto start = std::chrono::steady_clock::now();
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
      pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) {
        result.error = std::strerror(errno);
        return result;
      }
      if (std::chrono::steady_clock::now() - start >= std::chrono::seconds(time_limit)) {
        kill(pid, SIGKILL);
        // Waiting again after the kill reaps the child, so no zombie is left and it has ended
        // before the caller goes on.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.started = true;
        result.timed_out = true;
        result.signal = SIGKILL;
        return result;
      }
      std::this_thread::sleep_for(pause);
      // The pause runs 1, 2, 4 and so on to 32, then 64 ms, where it stays.
      if (pause < std::chrono::milliseconds(50)) pause *= 2;
    }
  }
  result.started = true;
  if (WIFSIGNALED(status))
    result.signal = WTERMSIG(status);
  else
    result.exit_code = WEXITSTATUS(status);
  // A program that could not be executed after the fork reports 127.
  return result;
}

temp_file::temp_file(std::string_view suffix_hint) {
  const char* dir = std::getenv("TMPDIR");
  std::string base = (dir != nullptr && *dir != '\0' && access(dir, W_OK) == 0) ? dir : "/tmp";
  if (base.back() != '/') base += '/';
  std::string pattern = base + "vyrXXXXXX" + std::string(suffix_hint);
  // mkstemps replaces the six X's in place and needs the suffix length to find them. On failure
  // path_ stays empty, which makes ok() false and the destructor do nothing.
  int fd = mkstemps(pattern.data(), static_cast<int>(suffix_hint.size()));
  if (fd < 0) return;
  close(fd);
  path_ = pattern;
}

temp_file::~temp_file() {
  if (!path_.empty()) unlink(path_.c_str());
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = std::move(buffer).str();
  // Only a read error counts: an empty file sets failbit on buffer, not on in, and yields true
  // with an empty string.
  return !in.bad();
}

bool write_file(const std::string& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing first flushes the buffered bytes, so a late write error such as a full disk reaches
  // the result.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace compilers
