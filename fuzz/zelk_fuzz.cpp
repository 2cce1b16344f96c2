// Fuzz target: the linker on a script, objects and archives. The first byte
// of an input chooses the options (output format, -r, --gc-sections, the
// map, -N, -s, -x); the rest is split at the separator below into a linker
// script (the first part; none when it is empty) and up to eight input files,
// written as in1.o, in2.o... (libN.a for a part that starts as an archive)
// and given in that order. Each input runs in its own child process.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fork_runner.h"

int zelk_main(int argc, char** argv);  // the linker's main(), renamed in this build

namespace {

constexpr std::string_view separator = "\n%%zelk%%\n";
constexpr const char* formats[] = {nullptr, "coff-m68k", "srec", "binary"};

std::vector<std::string> prepare(const std::uint8_t* data, std::size_t size) {
  unsigned char choice = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = rest.find(separator);
    parts.push_back(rest.substr(0, at));
    if (at == std::string_view::npos || parts.size() == 9) break;
    rest = rest.substr(at + separator.size());
  }

  std::vector<std::string> words{"zelk", "-o", "out", "-L", "."};
  if (const char* format = formats[choice & 3]) words.insert(words.end(), {"--oformat", format});
  if (choice & 0x04) words.emplace_back("-r");
  if (choice & 0x08) words.emplace_back("--gc-sections");
  if (choice & 0x10) words.insert(words.end(), {"-Map", "out.map"});
  if (choice & 0x20) words.emplace_back("-N");
  if (choice & 0x40) words.emplace_back("-s");
  if (choice & 0x80) words.emplace_back("-x");
  if (!parts[0].empty()) {
    fuzz::write_work_file("script.ld", parts[0]);
    words.insert(words.end(), {"-T", "script.ld"});
  }
  for (std::size_t i = 1; i < parts.size(); ++i) {
    bool archive = parts[i].substr(0, 8) == "!<arch>\n";
    std::string name = (archive ? "lib" : "in") + std::to_string(i) + (archive ? ".a" : ".o");
    fuzz::write_work_file(name, parts[i]);
    words.push_back(name);
  }
  return words;
}

int run_linker(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  return zelk_main(static_cast<int>(argv.size() - 1), argv.data());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::start_fork_server(run_linker);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::child_limits limits = fuzz::limits_from_environment();
  if (size == 0) return 0;
  std::vector<std::string> words = prepare(data, size);
  fuzz::run_in_child(words, limits);
  return 0;
}
