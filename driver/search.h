// The three ordered lists of directory prefixes ("exec" for programs,
// "startfile" for start files, libraries and the specs file, "include" for
// the preprocessor), lookup of files on them, and their rendering as search
// paths.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vyr {

// Fixed directories of this target.
inline constexpr std::string_view standard_exec_prefix = "/vyr/lib/";
inline constexpr std::string_view standard_exec_prefix_2 = "/usr/lib/vyr/";
inline constexpr std::string_view standard_startfile_prefix = "/vyr/lib/";
inline constexpr std::string_view host_startfile_prefix_1 = "/lib/";
inline constexpr std::string_view host_startfile_prefix_2 = "/usr/lib/";
inline constexpr std::string_view tooldir_base = "/vyr/";
inline constexpr char path_separator = ';';

struct search_dir {
  std::string prefix;
  // 0: searched directly and with machine_subdir; 1: only with
  // machine_subdir; 2: with machine_subdir and machine_only_subdir.
  int machine_mode = 0;
  // Shared by the program and start-file entries of one -B option; set by a
  // successful lookup through the entry.
  std::shared_ptr<bool> used_flag;
};

struct search_list {
  std::string name;
  std::deque<search_dir> entries;
  size_t longest = 0;
};

enum class access_mode { read, execute };

// Everything file lookup needs.
struct search_state {
  search_list exec{"exec", {}, 0};
  search_list startfile{"startfile", {}, 0};
  search_list include{"include", {}, 0};
  std::string machine_subdir;       // empty: not set
  std::string machine_only_subdir;  // empty: not set
  std::string multilib_subdir;      // empty: none
  std::string env_exec_prefix;      // empty: VYR_EXEC_PREFIX not set
  bool have_env_exec_prefix = false;
  std::string tool_dir;
};

void add_path_prefix(search_list& list, std::string_view prefix, bool at_front, int machine_mode,
                     std::shared_ptr<bool> used_flag = nullptr);

// Adds the elements of a ";"-separated path ("" becomes "./", a missing
// trailing "/" is supplied) at the end of the list, mode 0.
void add_env_path(search_list& list, std::string_view value);

// Adds one -B prefix to the three lists (later -B options come first).
void add_b_prefix(search_state& s, std::string_view prefix);

std::optional<std::string> search_path_list(const search_state& s, const search_list& list,
                                            std::string_view name, access_mode mode);

// The path of a start file or library; the name itself when not found.
std::string find_startfile(const search_state& s, std::string_view name);

// True when prefix+subdir names an existing directory other than the
// linker's own "/lib/" and "/usr/lib/".
bool is_linker_dir(std::string_view prefix, std::string_view subdir);

std::string join_path_list(const search_state& s, const search_list& list, std::string_view lead_text);

void export_path_list(const search_state& s, const search_list& list, std::string_view variable_text);

// Warns once about each -B prefix never used for a lookup.
void report_unused_prefixes(search_list& list);

// The installation prefix P of the running program, found from its own
// executable (/proc/self/exe, symbolic links resolved): the directory above
// the one holding the program, with a trailing "/". Empty when the executable
// cannot be located. `exe_path` overrides the executable's path (tests).
std::string locate_install_prefix(std::string_view exe_path = {});

// Puts "NAME=VALUE" text into the environment of the programs started later.
void put_environment(std::string_view assignment);

}  // namespace vyr
