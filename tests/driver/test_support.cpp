/*
 * Gives tests a private temporary directory, environment changes that undo themselves, and a
 * driver whose commands are stored instead of started. The recording driver points TMPDIR at its
 * own directory; each spawn then appends the argument list and answers with a chosen status.
 * Afterwards commands() turns random temporary names into stable labels, so that expected command
 * lines can be written down.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vyr_test {

scratch_dir::scratch_dir() {
  std::string templ = (std::filesystem::temp_directory_path() / "vyr-test-XXXXXX").string();
  char* made = mkdtemp(templ.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = made;
  path_ += '/';
}

scratch_dir::~scratch_dir() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string scratch_dir::make_dir(const std::string& relative) const {
  std::filesystem::create_directories(path_ + relative);
  return path_ + relative;
}

std::string scratch_dir::make_file(const std::string& relative, int mode) const {
  std::filesystem::path p = path_ + relative;
  std::filesystem::create_directories(p.parent_path());
  // The unnamed stream is closed when this statement ends, so even a read-only mode such as 0444
  // is set after the contents are written.
  std::ofstream(p) << "x\n";
  chmod(p.c_str(), static_cast<mode_t>(mode));
  return p.string();
}

scoped_env::scoped_env(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) old_ = old;
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

scoped_env::~scoped_env() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

recording_driver::recording_driver() {
  // The member tmpdir has already saved and unset the caller's TMPDIR. Declared after tmp, it is
  // destroyed first and restores the variable before the directory goes.
  setenv("TMPDIR", tmp.path().c_str(), 1);
  st.runner.spawn = [this](bool, const std::string& program, const std::vector<std::string>& argv) {
    recorded.push_back(argv);
    // The first entry for a program wins; a program without one succeeds with 0.
    for (const auto& [name, status] : statuses)
      if (name == program) return status;
    return 0;
  };
  st.tool_version = "5.1.0";
  set_input("foo.c");
}

recording_driver::~recording_driver() { st.temps.remove_temp_files(); }

void recording_driver::add_switch(const std::string& name, std::vector<std::string> args) {
  st.switches.push_back(vyr::switch_entry{name, std::move(args), 0, false});
}

void recording_driver::set_input(const std::string& name, size_t index) {
  if (st.output_names.size() <= index) st.output_names.resize(index + 1);
  st.output_names[index] = name;
  st.set_current_input(index, name);
}

int recording_driver::run(const std::string& spec) { return interp.run_spec(spec); }

std::string recording_driver::label(const std::string& word) const {
  // A path of 21 characters, its final slash included, plus "cc" and six more gives 29.
  bool temp = word.size() == tmp.path().size() + 8 && word.compare(0, tmp.path().size(), tmp.path()) == 0 &&
              word.compare(tmp.path().size(), 2, "cc") == 0;
  if (!temp) return word;
  for (size_t i = 0; i < temp_names_.size(); ++i)
    if (temp_names_[i] == word) return "T" + std::to_string(i + 1);
  // The list outlives the call, so a name keeps its number across label() and commands().
  temp_names_.push_back(word);
  return "T" + std::to_string(temp_names_.size());
}

std::vector<command> recording_driver::commands() const {
  std::vector<command> out;
  for (const command& c : recorded) {
    command labelled;
    for (const std::string& w : c) labelled.push_back(label(w));
    out.push_back(std::move(labelled));
  }
  return out;
}

}  // namespace vyr_test
