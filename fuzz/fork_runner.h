// Runs one fuzz input in a child process. The assembler and the driver keep
// process-wide state (tables, settings, the environment, signal handlers) and
// end a run with exit(); a fresh child per input gives every input the same
// start and leaves nothing behind. The child's coverage counters are copied
// back to the fuzzer, so the search is guided as if the code had run in
// place.
//
// The children are forked by a fork server, itself forked from the fuzzer at
// its start (LLVMFuzzerInitialize): the cost of a fork grows with the memory
// of the process that forks, and the fuzzer's grows with its corpus and the
// sanitizers' tables while the server's stays as it was at the start.
//
// The child works in a private directory (its current directory, also
// TMPDIR), writes its standard error into a memory file and is killed when it
// passes the time or memory limit. A sanitizer report, an internal error (the
// targets redirect the programs' internal-error routines to
// internal_error_found), a fatal signal, an exit status other than 0 and 1, a
// timeout or the memory limit is a finding: the
// captured messages are printed and the fuzzer is stopped with abort(), so
// libFuzzer saves the input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct child_limits {
  int seconds = 30;       // wall-clock time per input
  long memory_mb = 5120;  // resident memory per input
  long file_mb = 1024;    // size of each file written (larger: EFBIG)
};

// What a child runs: the program's main on the words of its command line
// (changeable, as argv is); returns the exit status.
using child_main_function = int (*)(std::vector<std::string>& words);

// The limits, from FUZZ_CHILD_SECONDS, FUZZ_CHILD_MEMORY_MB and
// FUZZ_CHILD_FILE_MB when set.
child_limits limits_from_environment();

// The private working directory of this fuzzer process (made on first use,
// removed at exit).
const std::string& work_directory();

// Writes a file into the working directory (replacing it).
void write_work_file(std::string_view name, std::string_view contents, bool executable = false);

// Starts the fork server whose children run `main`; called once, from
// LLVMFuzzerInitialize, before the fuzzer has grown.
void start_fork_server(child_main_function main);

// Runs the server's `main` on `words` in a child process; its return value
// (or the status given to exit()) is the child's exit status, which is
// returned. The child's standard input and output are /dev/null. Aborts on a
// finding.
int run_in_child(const std::vector<std::string>& words, const child_limits& limits);

// Ends a child that reached one of the program's internal errors.
[[noreturn]] void internal_error_found(const char* what);

}  // namespace fuzz
