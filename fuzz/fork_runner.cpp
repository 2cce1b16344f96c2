#include "fuzz/fork_runner.h"

#include <fcntl.h>
#include <ftw.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
// Bounds of the inline 8-bit coverage counters, set by the linker.
extern unsigned char __start___sancov_cntrs[] __attribute__((weak));
extern unsigned char __stop___sancov_cntrs[] __attribute__((weak));
void __sanitizer_set_death_callback(void (*callback)(void));
}

namespace fuzz {
namespace {

// Exit statuses of a child whose sanitizer reported an error and of one that
// reached an internal error. The child's messages are never searched for
// texts: the input's own text appears in them.
constexpr int sanitizer_death_status = 86;
constexpr int internal_error_status = 87;

struct shared_state {
  unsigned char* counters = nullptr;  // the child's counters at its end
  std::size_t size = 0;
  int messages_fd = -1;  // the child's standard error
};

// The fork server: a process forked from the fuzzer before the fuzzer grew,
// which forks the children. A fork copies the page tables of the process
// that forks, and the fuzzer's grow with its corpus and the sanitizers'
// tables; the server's stay small.
struct server_state {
  pid_t pid = -1;
  int requests = -1;   // to the server: the child's words
  int responses = -1;  // from the server: the child's pid, then its wait status
  child_main_function main = nullptr;
};

server_state& server() {
  static server_state state;
  return state;
}

shared_state& shared() {
  static shared_state state = [] {
    shared_state s;
    if (+__start___sancov_cntrs != nullptr && +__stop___sancov_cntrs > +__start___sancov_cntrs) {
      s.size = static_cast<std::size_t>(__stop___sancov_cntrs - __start___sancov_cntrs);
      void* area = mmap(nullptr, s.size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
      if (area == MAP_FAILED) {
        std::perror("fuzz: mmap");
        std::abort();
      }
      s.counters = static_cast<unsigned char*>(area);
    }
    s.messages_fd = memfd_create("child-stderr", 0);
    if (s.messages_fd < 0) {
      std::perror("fuzz: memfd_create");
      std::abort();
    }
    return s;
  }();
  return state;
}

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
  std::remove(path);
  return 0;
}

void remove_work_directory() { nftw(work_directory().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS); }

[[noreturn]] void finish_child(int status) {
  std::fflush(nullptr);
  shared_state& s = shared();
  if (s.counters != nullptr) std::memcpy(s.counters, __start___sancov_cntrs, s.size);
  _exit(status & 0xff);
}

void child_on_exit(int status, void*) { finish_child(status); }

void child_on_sanitizer_death() { _exit(sanitizer_death_status); }

void child_setup() {
  // The fuzzer's own handlers would report the child's signals as crashes of
  // their own; the parent judges the child instead. A file larger than the
  // limit is refused (EFBIG) rather than ending the child.
  for (int sig : {SIGABRT, SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2})
    std::signal(sig, SIG_DFL);
  std::signal(SIGXFSZ, SIG_IGN);
  const rlim_t file_limit = static_cast<rlim_t>(limits_from_environment().file_mb) << 20;
  const rlimit files{file_limit, file_limit};
  setrlimit(RLIMIT_FSIZE, &files);
  // Only this run's coverage counts.
  if (shared().counters != nullptr) std::memset(__start___sancov_cntrs, 0, shared().size);
  __sanitizer_set_death_callback(child_on_sanitizer_death);
  on_exit(child_on_exit, nullptr);
  int null_fd = open("/dev/null", O_RDWR);
  if (null_fd >= 0) {
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    if (null_fd > 2) close(null_fd);
  }
  dup2(shared().messages_fd, 2);
  if (chdir(work_directory().c_str()) != 0) _exit(sanitizer_death_status);
  setenv("TMPDIR", work_directory().c_str(), 1);
}

// The last 64 KiB of the child's messages (a report ends them).
std::string read_messages() {
  int fd = shared().messages_fd;
  std::string text;
  char block[65536];
  struct stat info {};
  off_t start = fstat(fd, &info) == 0 && info.st_size > off_t{65536} ? info.st_size - 65536 : 0;
  for (off_t at = start;;) {
    ssize_t got = pread(fd, block, sizeof block, at);
    if (got <= 0) break;
    text.append(block, static_cast<std::size_t>(got));
    at += got;
  }
  return text;
}

// Resident memory of a process in megabytes, or 0 when it cannot be read.
long resident_mb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/statm", static_cast<int>(pid));
  std::FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  long total = 0, resident = 0;
  int n = std::fscanf(f, "%ld %ld", &total, &resident);
  std::fclose(f);
  if (n != 2) return 0;
  return resident * (sysconf(_SC_PAGESIZE) / 1024) / 1024;
}

[[noreturn]] void report_finding(const std::string& what, const std::string& messages) {
  std::fprintf(stderr, "==== fuzz: %s; the child's messages (at most their last 64 KiB):\n", what.c_str());
  std::fwrite(messages.data(), 1, messages.size(), stderr);
  std::fprintf(stderr, "==== fuzz: end of the child's messages\n");
  std::fflush(stderr);
  std::abort();
}

bool write_exact(int fd, const void* data, std::size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_exact(int fd, void* data, std::size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void put_u32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

bool read_words(int fd, std::vector<std::string>& words) {
  std::uint32_t count = 0;
  if (!read_exact(fd, &count, sizeof count)) return false;
  words.assign(count, std::string());
  for (std::string& w : words) {
    std::uint32_t size = 0;
    if (!read_exact(fd, &size, sizeof size)) return false;
    w.resize(size);
    if (size > 0 && !read_exact(fd, w.data(), size)) return false;
  }
  return true;
}

// The server's loop: a request (the child's words) makes a child, whose pid
// and then wait status are the response. The end of the requests ends the
// server.
[[noreturn]] void serve(int requests, int responses, child_main_function main) {
  for (;;) {
    std::vector<std::string> words;
    if (!read_words(requests, words)) _exit(0);
    // _Fork() skips the fork handlers: the sanitizers' lock and unlock their
    // tables, writing every page of them in both processes, and the server
    // has a single thread, so no lock can be held at the fork.
    pid_t pid = _Fork();
    if (pid == 0) {
      close(requests);
      close(responses);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      child_setup();
      finish_child(main(words));
    }
    std::int32_t reply = pid;
    if (!write_exact(responses, &reply, sizeof reply)) _exit(0);
    if (pid < 0) continue;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::int32_t wait_status = status;
    if (!write_exact(responses, &wait_status, sizeof wait_status)) _exit(0);
  }
}

}  // namespace

child_limits limits_from_environment() {
  child_limits limits;
  if (const char* s = std::getenv("FUZZ_CHILD_SECONDS")) limits.seconds = std::atoi(s);
  if (const char* m = std::getenv("FUZZ_CHILD_MEMORY_MB")) limits.memory_mb = std::atol(m);
  if (limits.seconds <= 0) limits.seconds = 30;
  if (const char* f = std::getenv("FUZZ_CHILD_FILE_MB")) limits.file_mb = std::atol(f);
  if (limits.memory_mb <= 0) limits.memory_mb = 5120;
  if (limits.file_mb <= 0) limits.file_mb = 1024;
  return limits;
}

const std::string& work_directory() {
  // Never destroyed: a destructor would be registered after the removal at
  // exit, and so run before it, leaving it an empty name.
  static const std::string& directory = *new std::string([] {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/fuzz-work-XXXXXX";
    if (!mkdtemp(pattern.data())) {
      std::perror("fuzz: mkdtemp");
      std::abort();
    }
    std::atexit(remove_work_directory);
    return pattern;
  }());
  return directory;
}

void write_work_file(std::string_view name, std::string_view contents, bool executable) {
  std::string path = work_directory() + "/" + std::string(name);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, executable ? 0755 : 0644);
  if (fd < 0) {
    std::perror(path.c_str());
    std::abort();
  }
  for (std::size_t done = 0; done < contents.size();) {
    ssize_t put = write(fd, contents.data() + done, contents.size() - done);
    if (put <= 0) {
      std::perror(path.c_str());
      std::abort();
    }
    done += static_cast<std::size_t>(put);
  }
  close(fd);
}

void start_fork_server(child_main_function main) {
  server_state& sv = server();
  if (sv.pid > 0) return;
  // Made before the fork, so that the fuzzer and the server share them.
  shared();
  work_directory();
  int requests[2], responses[2];
  if (pipe2(requests, O_CLOEXEC) != 0 || pipe2(responses, O_CLOEXEC) != 0) {
    std::perror("fuzz: pipe");
    std::abort();
  }
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid < 0) {
    std::perror("fuzz: fork");
    std::abort();
  }
  if (pid == 0) {
    close(requests[1]);
    close(responses[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    serve(requests[0], responses[1], main);
  }
  close(requests[0]);
  close(responses[1]);
  sv.pid = pid;
  sv.requests = requests[1];
  sv.responses = responses[0];
  sv.main = main;
}

int run_in_child(const std::vector<std::string>& words, const child_limits& limits) {
  shared_state& s = shared();
  server_state& sv = server();
  if (sv.pid <= 0) {
    std::fprintf(stderr, "fuzz: run_in_child before start_fork_server\n");
    std::abort();
  }
  if (ftruncate(s.messages_fd, 0) != 0 || lseek(s.messages_fd, 0, SEEK_SET) != 0) {
    std::perror("fuzz: memory file");
    std::abort();
  }
  if (s.counters != nullptr) std::memset(s.counters, 0, s.size);

  std::string request;
  put_u32(request, static_cast<std::uint32_t>(words.size()));
  for (const std::string& w : words) {
    put_u32(request, static_cast<std::uint32_t>(w.size()));
    request += w;
  }
  std::int32_t pid = -1;
  if (!write_exact(sv.requests, request.data(), request.size()) || !read_exact(sv.responses, &pid, sizeof pid)) {
    std::fprintf(stderr, "fuzz: the fork server ended\n");
    std::abort();
  }
  if (pid < 0) {
    std::fprintf(stderr, "fuzz: the fork server cannot fork\n");
    std::abort();
  }

  auto start = std::chrono::steady_clock::now();
  std::string limit_passed;
  for (;;) {
    pollfd p{sv.responses, POLLIN, 0};
    int ready = poll(&p, 1, 100);
    if (ready > 0) break;
    if (ready < 0 && errno != EINTR) break;
    auto elapsed = std::chrono::steady_clock::now() - start;
    if (elapsed > std::chrono::seconds(limits.seconds)) {
      limit_passed = "timeout: more than " + std::to_string(limits.seconds) + " s";
    } else if (long mb = resident_mb(pid); mb > limits.memory_mb) {
      limit_passed = "out of memory: " + std::to_string(mb) + " MB resident, limit " +
                     std::to_string(limits.memory_mb) + " MB";
    }
    if (!limit_passed.empty()) {
      kill(pid, SIGKILL);
      break;
    }
  }
  std::int32_t status = 0;
  if (!read_exact(sv.responses, &status, sizeof status)) {
    std::fprintf(stderr, "fuzz: the fork server ended\n");
    std::abort();
  }
  // The child's counters join what this process counted for the input.
  if (s.counters != nullptr)
    for (std::size_t i = 0; i < s.size; ++i) {
      unsigned sum = unsigned{__start___sancov_cntrs[i]} + s.counters[i];
      __start___sancov_cntrs[i] = static_cast<unsigned char>(sum > 255 ? 255 : sum);
    }

  std::string messages = read_messages();
  if (!limit_passed.empty()) report_finding(limit_passed, messages);
  if (WIFSIGNALED(status)) report_finding("fatal signal " + std::to_string(WTERMSIG(status)), messages);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : 0;
  if (code == sanitizer_death_status) report_finding("sanitizer report", messages);
  if (code == internal_error_status) report_finding("internal error", messages);
  if (code != 0 && code != 1) report_finding("exit status " + std::to_string(code), messages);
  return code;
}

void internal_error_found(const char* what) {
  std::fprintf(stderr, "fuzz: internal error: %s\n", what);
  std::fflush(nullptr);
  _exit(internal_error_status);
}

}  // namespace fuzz
