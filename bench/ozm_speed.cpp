// The assembler against its own first pass: on one source file, the time of
// the scrubber pass alone (the file read in 32 KB blocks and scrubbed into a
// 32 KB output block, as the assembler's input layer does) and the time and
// peak memory of a whole run of ozm on the same file. Each is the best of a
// few rounds.
//
// Usage: ozm_speed OZM SOURCE [rounds]
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assembler/core/scrubber.h"

extern char** environ;

namespace {

constexpr std::size_t block = 32768;

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct file_source {
  std::FILE* file;
  std::vector<char> raw = std::vector<char>(block);
  static std::size_t read(void* context, const char** out) {
    auto* self = static_cast<file_source*>(context);
    *out = self->raw.data();
    return std::fread(self->raw.data(), 1, block, self->file);
  }
};

// Seconds for one scrubber pass over the file; `bytes` gets the output size.
double scrub_file(const char* path, std::size_t& bytes) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) {
    std::perror(path);
    std::exit(1);
  }
  std::vector<char> out(block);
  scrubber_init(false, m68k_scrubber_chars);
  file_source s{f};
  auto start = std::chrono::steady_clock::now();
  std::size_t total = 0, n;
  while ((n = scrubber_run(file_source::read, &s, out.data(), block)) > 0) total += n;
  double t = seconds_since(start);
  std::fclose(f);
  bytes = total;
  return t;
}

// Seconds for one run of `ozm -o OBJECT SOURCE`; `peak_kb` gets its peak
// resident memory.
double run_ozm(const char* ozm, const char* source, const std::string& object, long& peak_kb) {
  std::vector<char*> argv = {const_cast<char*>(ozm), const_cast<char*>("-o"),
                             const_cast<char*>(object.c_str()), const_cast<char*>(source), nullptr};
  auto start = std::chrono::steady_clock::now();
  pid_t pid;
  if (posix_spawn(&pid, ozm, nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror(ozm);
    std::exit(1);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "ozm failed on %s\n", source);
    std::exit(1);
  }
  double t = seconds_since(start);
  peak_kb = usage.ru_maxrss;
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: ozm_speed OZM SOURCE [rounds]\n");
    return 2;
  }
  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  char object[] = "/tmp/ozm_speed_XXXXXX";
  int fd = mkstemp(object);
  if (fd < 0) {
    std::perror("mkstemp");
    return 1;
  }
  close(fd);

  double best_scrub = 1e9, best_ozm = 1e9;
  std::size_t scrubbed = 0;
  long peak_kb = 0;
  for (int r = 0; r < rounds; ++r) {
    best_scrub = std::min(best_scrub, scrub_file(argv[2], scrubbed));
    long kb = 0;
    best_ozm = std::min(best_ozm, run_ozm(argv[1], argv[2], object, kb));
    peak_kb = std::max(peak_kb, kb);
  }
  unlink(object);

  std::FILE* f = std::fopen(argv[2], "rb");
  std::size_t lines = 0, bytes = 0;
  for (int c; (c = std::fgetc(f)) != EOF; ++bytes) lines += c == '\n';
  std::fclose(f);
  const std::string name = argv[2];
  std::printf("%s: %zu lines, %.1f MB (scrubbed %.1f MB)\n", name.substr(name.rfind('/') + 1).c_str(),
              lines, bytes / 1e6, scrubbed / 1e6);
  std::printf("  scrubber pass  %8.3f s  %8.1f MB/s\n", best_scrub, bytes / 1e6 / best_scrub);
  std::printf("  whole ozm run  %8.3f s  %8.1f MB/s  %.1f x the scrubber pass, peak %.1f MB\n",
              best_ozm, bytes / 1e6 / best_ozm, best_ozm / best_scrub, peak_kb / 1024.0);
  return 0;
}
