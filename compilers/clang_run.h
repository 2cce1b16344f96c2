// Running Clang: finding the program, starting it with an argument vector
// (never through a shell) and collecting its exit status and messages.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compilers {

// The Clang to run: $VYR_CLANG when set, else "clang-19" on PATH, else
// /usr/lib/llvm-19/bin/clang.
std::string find_clang();

struct run_result {
  bool started = false;
  int exit_code = 0;   // valid when started and not signalled
  int signal = 0;      // the signal that ended the program, or 0
  bool timed_out = false;  // ended by the time limit
  std::string error;   // why it did not start
};

// Runs argv[0] (a path or a name looked up on PATH). When `stderr_path` is
// not empty the program's standard error goes to that file.
// `time_limit` (seconds, 0 for none) ends a program that runs longer.
run_result run_program(const std::vector<std::string>& argv, const std::string& stderr_path = {},
                       unsigned time_limit = 0);

// The time limit of one Clang run: $VYR_CLANG_TIME_LIMIT seconds when set
// (0 for none), else 600. The 680x0 back end can loop for ever on some
// optimised code.
unsigned clang_time_limit();

// A temporary file created exclusively (mkstemp) in $TMPDIR or /tmp and
// removed when the object goes.
class temp_file {
 public:
  explicit temp_file(std::string_view suffix_hint = {});
  ~temp_file();
  temp_file(const temp_file&) = delete;
  temp_file& operator=(const temp_file&) = delete;
  const std::string& path() const { return path_; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Whole-file read and write; false on failure.
bool read_file(const std::string& path, std::string& out);
bool write_file(const std::string& path, std::string_view text);

}  // namespace compilers
