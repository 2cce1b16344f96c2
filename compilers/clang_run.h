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
  std::string error;   // why it did not start
};

// Runs argv[0] (a path or a name looked up on PATH). When `stderr_path` is
// not empty the program's standard error goes to that file.
run_result run_program(const std::vector<std::string>& argv, const std::string& stderr_path = {});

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
