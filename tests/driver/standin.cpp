// A stand-in for the outside programs the driver starts (vorp, zorn,
// zornik, zornet, zelk, and ozm where the real assembler is not wanted).
// Installed under each of those names. Every call appends one line to the
// log file: the program's name and its arguments. Temporary file names
// (ccXXXXXX in $TMPDIR) are written as T1, T2, ... in order of first
// appearance across the calls of one test, so logs can be compared exactly.
//
// Environment:
//   STANDIN_LOG     log file (default "tools.log" in the current directory)
//   STANDIN_ENV     when set, also log COLLECT_VYR, COLLECT_VYR_OPTIONS,
//                   COMPILER_PATH and LIBRARY_PATH after the line
//   STANDIN_FAIL    "NAME" or "NAME:WORD": NAME exits with status
//                   STANDIN_STATUS (default 1), with WORD only when one of
//                   its arguments equals WORD; the output file is written
//                   first, so the driver's deletion on failure shows
//   STANDIN_SIGNAL  "NAME": NAME kills itself with SIGKILL
//
// Output: the file after "-o" gets one line naming the program and its
// input. vorp writes its second file argument; with only one it copies the
// input to standard output.
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string base_name(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : fallback;
}

bool is_temp_name(const std::string& word, const std::string& tmpdir) {
  if (tmpdir.empty()) return false;
  std::string dir = tmpdir;
  if (dir.back() != '/') dir += '/';
  return word.size() == dir.size() + 8 && word.compare(0, dir.size(), dir) == 0 &&
         word.compare(dir.size(), 2, "cc") == 0;
}

// Temporary names seen so far in this test, kept next to the log.
class temp_names {
 public:
  explicit temp_names(std::string path) : path_(std::move(path)) {
    std::ifstream in(path_);
    std::string name;
    while (std::getline(in, name)) names_.push_back(name);
  }
  std::string label(const std::string& word) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == word) return "T" + std::to_string(i + 1);
    names_.push_back(word);
    std::ofstream(path_, std::ios::app) << word << "\n";
    return "T" + std::to_string(names_.size());
  }

 private:
  std::string path_;
  std::vector<std::string> names_;
};

std::string quoted(const std::string& word) {
  if (!word.empty() && word.find_first_of(" \t'") == std::string::npos) return word;
  return "'" + word + "'";
}

// Options of vorp whose next word is not a file argument.
const std::set<std::string> vorp_arg_options = {
    "-isystem", "-iprefix", "-include", "-imacros", "-idirafter", "-iwithprefix",
    "-iwithprefixbefore", "-MD", "-MMD", "-o", "-D", "-U", "-I", "-A"};

}  // namespace

int main(int argc, char** argv) {
  std::string program = base_name(argv[0]);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string log = env_or("STANDIN_LOG", "tools.log");
  std::string tmpdir = env_or("TMPDIR", "");

  temp_names names(log + ".names");
  std::ostringstream line;
  line << program;
  for (const std::string& a : args) line << ' ' << (is_temp_name(a, tmpdir) ? names.label(a) : quoted(a));
  line << '\n';
  if (std::getenv("STANDIN_ENV") != nullptr) {
    for (const char* v : {"COLLECT_VYR", "COLLECT_VYR_OPTIONS", "COMPILER_PATH", "LIBRARY_PATH"}) {
      const char* value = std::getenv(v);
      line << "  " << v << (value != nullptr ? std::string("=") + value : std::string(" unset")) << '\n';
    }
  }
  std::ofstream(log, std::ios::app) << line.str();

  if (env_or("STANDIN_SIGNAL", "") == program) std::raise(SIGKILL);

  std::string output;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "-o" && i + 1 < args.size()) {
      output = args[++i];
    } else if (program == "vorp" && vorp_arg_options.count(args[i]) != 0) {
      ++i;
    } else if (args[i].empty() || args[i][0] != '-') {
      files.push_back(args[i]);
    }
  }
  if (program == "vorp" && output.empty()) {
    if (files.size() >= 2) {
      output = files[1];
    } else if (!files.empty()) {
      std::ifstream in(files[0]);
      std::cout << in.rdbuf();
    }
  }
  if (!output.empty()) {
    std::ofstream out(output);
    std::string input = files.empty() ? std::string("-") : files[0];
    out << program << " output for " << (is_temp_name(input, tmpdir) ? names.label(input) : base_name(input)) << "\n";
  }

  std::string fail = env_or("STANDIN_FAIL", "");
  if (!fail.empty()) {
    std::string who = fail.substr(0, fail.find(':'));
    bool on_word = fail.find(':') != std::string::npos;
    std::string word = on_word ? fail.substr(fail.find(':') + 1) : "";
    bool matches = !on_word;
    for (const std::string& a : args) matches = matches || a == word;
    if (who == program && matches) return std::atoi(env_or("STANDIN_STATUS", "1").c_str());
  }
  return 0;
}
