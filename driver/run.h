// Running the programs of the tool chain and keeping the temporary files:
// the names of new temporary files, the list of files removed at the end of
// the run and the list removed only when the current input fails.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "driver/search.h"

namespace vyr {

// The two deletion lists. The one most recently constructed is the one
// that fatal errors and termination signals clean up.
class temp_files {
 public:
  temp_files();
  ~temp_files();
  temp_files(const temp_files&) = delete;
  temp_files& operator=(const temp_files&) = delete;

  // Adds a copy of the name to either list (each name at most once).
  void queue_temp_file(std::string_view name, bool always, bool on_failure);
  void remove_temp_files();     // removes the delete_always list and empties it
  void remove_failure_files();  // removes the on-failure list (which stays)
  void forget_failure_files();  // empties the on-failure list

  // Makes a fresh temporary file (created exclusively, so no other process
  // can take the name) and queues it for removal at the end of the run.
  std::string new_temp_base();

  const std::vector<std::string>& delete_always_list() const { return always_; }
  const std::vector<std::string>& delete_on_failure_list() const { return on_failure_; }

  int verbose = 0;  // report files that cannot be removed

 private:
  friend void remove_active_temp_files();
  friend void remove_all_for_signal();
  std::vector<std::string> always_;
  std::unordered_set<std::string> always_set_;
  std::vector<std::string> on_failure_;
  std::unordered_set<std::string> on_failure_set_;
  temp_files* previous_active_;
};

// Removes the delete_always list of the active deletion lists (fatal errors).
void remove_active_temp_files();

// Installs the routine that, on one of the termination signals, removes the
// temporary files and then dies of the same signal.
void install_signal_handlers();

// Starts a program: by its full path when `found`, otherwise by name along
// the host's command search path. Returns the exit code shifted left by
// eight bits, the signal number when the program was killed, or 256 when it
// could not be started (after the "installation problem" message).
int spawn_tool(bool found, const std::string& program, const std::vector<std::string>& argv);

using spawn_function =
    std::function<int(bool found, const std::string& program, const std::vector<std::string>& argv)>;

// Runs the command lines the spec interpreter completes.
struct command_runner {
  const search_state* search = nullptr;
  int verbose = 0;
  int run_count = 0;
  spawn_function spawn = spawn_tool;

  // Looks the program up on "exec", refuses pipes, echoes under -v, runs it
  // and waits. Returns 0 when every command exited with status 0, else -1.
  int run_command_line(const std::vector<std::string>& command_args);
};

}  // namespace vyr
