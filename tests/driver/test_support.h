// Helpers for the driver's unit tests: a driver state whose programs are
// not started but recorded, temporary directories, and the naming of
// temporary files as T1, T2, ... in order of appearance.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/specs.h"
#include "driver/state.h"

namespace vyr_test {

using command = std::vector<std::string>;

// A fresh directory under the system's temporary directory, removed with
// its contents at the end of the test.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  const std::string& path() const { return path_; }
  // Creates a directory (and its parents) below the scratch directory.
  std::string make_dir(const std::string& relative) const;
  // Creates a file with the given mode below the scratch directory.
  std::string make_file(const std::string& relative, int mode = 0644) const;

 private:
  std::string path_;
};

// Sets an environment variable for the lifetime of the object.
class scoped_env {
 public:
  scoped_env(const char* name, const char* value);
  ~scoped_env();

 private:
  std::string name_;
  bool had_;
  std::string old_;
};

// A driver state that records every command instead of running it. The
// exit status each program returns can be chosen by program name.
class recording_driver {
 public:
  recording_driver();
  ~recording_driver();

  void add_switch(const std::string& name, std::vector<std::string> args = {});
  void set_input(const std::string& name, size_t index = 0);
  int run(const std::string& spec);
  // The recorded commands with temporary names replaced by T1, T2, ...
  std::vector<command> commands() const;
  std::string label(const std::string& word) const;

  vyr::driver_state st;
  vyr::spec_interpreter interp{st};
  std::vector<command> recorded;
  std::vector<std::pair<std::string, int>> statuses;  // program -> status word
  scratch_dir tmp;
  scoped_env tmpdir{"TMPDIR", nullptr};

 private:
  mutable std::vector<std::string> temp_names_;
};

}  // namespace vyr_test
