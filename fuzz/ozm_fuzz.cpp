// Fuzz target: the assembler on source text. The first byte of an input
// chooses the options (MRI mode, register names without %, listing, local
// symbols, no scrubbing, processor); the rest is the source, written to
// "in.s" in the working directory, so `.include "in.s"` makes an include
// chain. Each input runs in its own child process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/core/ozm.h"
#include "fuzz/fork_runner.h"

// The assembler's internal-error routines, redirected at link time: reaching
// one is a finding.
extern "C" {
[[noreturn]] void __wrap__Z14internal_abortPKciS0_(const char* source, int line, const char*) {
  fuzz::internal_error_found((std::string(source) + " line " + std::to_string(line)).c_str());
}
[[noreturn]] void __wrap__Z23internal_assert_failurePKciS0_(const char* source, int line, const char*) {
  fuzz::internal_error_found((std::string("assertion, ") + source + " line " + std::to_string(line)).c_str());
}
}

namespace {

constexpr const char* processors[] = {nullptr,    "-m68000", "-m68010", "-m68030",
                                      "-m68040",  "-m68060", "-mcpu32", "-mno-68881"};

std::vector<std::string> command_line(unsigned char choice) {
  std::vector<std::string> words{"ozm"};
  if (choice & 0x01) words.emplace_back("-M");
  if (choice & 0x02) words.emplace_back("--register-prefix-optional");
  if (choice & 0x04) words.emplace_back("-a");
  if (choice & 0x08) words.emplace_back("-L");
  if (choice & 0x10) words.emplace_back("-f");
  if (const char* cpu = processors[choice >> 5]) words.emplace_back(cpu);
  words.insert(words.end(), {"-I", ".", "-o", "out.o", "in.s"});
  return words;
}

int run_assembler(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return ozm_main(static_cast<int>(argv.size() - 1), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_fork_server(run_assembler);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::child_limits limits = fuzz::limits_from_environment();
  if (size == 0) return 0;
  std::vector<std::string> words = command_line(data[0]);
  fuzz::write_work_file("in.s", std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  fuzz::run_in_child(words, limits);
  return 0;
}
