/*
 * Keeps ordered lists of directory prefixes and finds files on them; the first hit in list order
 * wins. -B prefixes go in at the front and environment elements at the back, so the order of the
 * calls that fill a list decides which file is found. search_path_list and join_path_list take an
 * entry's subdirectories in the same order, so an exported path keeps the driver's own order. A
 * successful lookup through a -B entry sets its flag, so report_unused_prefixes must run after the
 * lookups.
 */
#include "driver/search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "driver/diagnostics.h"

namespace vyr {

void add_path_prefix(search_list& list, std::string_view prefix, bool at_front, int machine_mode,
                     std::shared_ptr<bool> used_flag) {
  if (prefix.size() > list.longest) list.longest = prefix.size();
  if (used_flag) *used_flag = false;
  search_dir d{std::string(prefix), machine_mode, std::move(used_flag)};
  if (at_front)
    list.entries.push_front(std::move(d));
  else
    list.entries.push_back(std::move(d));
}

void add_env_path(search_list& list, std::string_view value) {
  size_t start = 0;
  for (;;) {
    size_t end = value.find(path_separator, start);
    std::string_view element = value.substr(start, end == std::string_view::npos ? end : end - start);
    // "a;;b/" adds "a/", "./" and "b/"; an empty value adds a single "./".
    std::string dir = element.empty() ? std::string("./") : std::string(element);
    if (dir.back() != '/') dir += '/';
    add_path_prefix(list, dir, false, 0);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

void add_b_prefix(search_state& s, std::string_view p) {
  auto flag = std::make_shared<bool>(false);
  // One flag serves both lists, so finding a program under the prefix also counts as use of its
  // start-file entry. The include entries carry no flag and are never reported.
  add_path_prefix(s.exec, p, true, 0, flag);
  add_path_prefix(s.startfile, p, true, 0, flag);
  add_path_prefix(s.include, std::string(p) + "include", true, 0);
  // A prefix "[dir/]stageN/" also names the include directory next to it.
  size_t len = p.size();
  // For "x/stage2/" the character before "stage2/" is a slash, so "x/include" is added as well,
  // ahead of "x/stage2/include".
  if ((len == 7 || (len > 7 && p[len - 8] == '/')) && p.substr(len - 7, 5) == "stage" &&
      p[len - 2] >= '0' && p[len - 2] <= '9' && p[len - 1] == '/') {
    add_path_prefix(s.include, std::string(p.substr(0, len - 7)) + "include", true, 0);
  }
}

namespace {

bool accessible(const std::string& path, access_mode mode) {
  if (mode == access_mode::read) return access(path.c_str(), R_OK) == 0;
  // A directory has execute permission but is no program.
  struct stat info {};
  return access(path.c_str(), X_OK) == 0 && stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Tries dir+name+suffix (when there is a suffix), then dir+name.
std::optional<std::string> try_candidates(const std::string& dir, std::string_view name,
                                          std::string_view suffix, access_mode mode) {
  // Plain concatenation: a prefix without a trailing slash acts as the beginning of the file name,
  // so "/t/x-" and "as" give "/t/x-as".
  std::string path = dir;
  path += name;
  if (!suffix.empty()) {
    std::string with_suffix = path + std::string(suffix);
    if (accessible(with_suffix, mode)) return with_suffix;
  }
  if (accessible(path, mode)) return path;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> search_path_list(const search_state& s, const search_list& list,
                                            std::string_view name, access_mode mode) {
  std::string_view suffix = mode == access_mode::execute ? ".exe" : "";
  // An absolute name bypasses the lists: no suffix is tried and no -B prefix is marked as used.
  if (!name.empty() && name[0] == '/') {
    std::string path(name);
    if (accessible(path, mode)) return path;
    return std::nullopt;
  }
  for (const search_dir& d : list.entries) {
    std::optional<std::string> found;
    // The machine subdirectory comes before the bare prefix of the same entry, but an earlier
    // entry still beats a later one.
    if (!s.machine_subdir.empty()) found = try_candidates(d.prefix + s.machine_subdir, name, suffix, mode);
    if (!found && !s.machine_only_subdir.empty() && d.machine_mode == 2)
      found = try_candidates(d.prefix + s.machine_only_subdir, name, suffix, mode);
    if (!found && d.machine_mode == 0) found = try_candidates(d.prefix, name, suffix, mode);
    if (found) {
      if (d.used_flag) *d.used_flag = true;
      return found;
    }
  }
  return std::nullopt;
}

std::string find_startfile(const search_state& s, std::string_view name) {
  // The whole list is searched for the multilib variant first, so a variant under the last prefix
  // beats a plain file under the first.
  if (!s.multilib_subdir.empty()) {
    std::string sub = s.multilib_subdir + "/" + std::string(name);
    if (auto found = search_path_list(s, s.startfile, sub, access_mode::read)) return *found;
  }
  if (auto found = search_path_list(s, s.startfile, name, access_mode::read)) return *found;
  return std::string(name);
}

bool is_linker_dir(std::string_view prefix, std::string_view subdir) {
  std::string path(prefix);
  path += subdir;
  if (path.empty() || path.back() != '/') path += '/';
  path += '.';
  // Only these two exact paths are excluded; a multilib directory below them, such as "/lib/m/.",
  // still qualifies.
  if (path == "/lib/." || path == "/usr/lib/.") return false;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string join_path_list(const search_state& s, const search_list& list, std::string_view lead_text) {
  std::string out(lead_text);
  bool first = true;
  auto add = [&](const std::string& prefix, const std::string& sub) {
    // With lead_text "V=" and prefixes "a/" and "b/" the result is "V=a/;b/"; the first element
    // gets no separator.
    if (!first) out += path_separator;
    first = false;
    out += prefix;
    out += sub;
  };
  for (const search_dir& d : list.entries) {
    if (!s.machine_subdir.empty()) add(d.prefix, s.machine_subdir);
    if (!s.machine_only_subdir.empty() && d.machine_mode == 2) add(d.prefix, s.machine_only_subdir);
    if (d.machine_mode == 0) add(d.prefix, "");
  }
  return out;
}

std::string locate_install_prefix(std::string_view exe_path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // Reading the /proc link yields the resolved path; an explicit exe_path is used as given,
  // without resolving links.
  fs::path exe = exe_path.empty() ? fs::read_symlink("/proc/self/exe", ec) : fs::path(exe_path);
  if (ec || exe.empty()) return {};
  if (exe.is_relative()) exe = fs::absolute(exe, ec);
  if (ec) return {};
  fs::path bin_dir = exe.parent_path();
  fs::path prefix = bin_dir.parent_path();
  // "/opt/v/bin/cc" gives "/opt/v/". For "/cc" the parent of "/" is "/" itself, so there is no
  // directory above and the result is empty.
  if (prefix.empty() || bin_dir == prefix) return {};
  std::string text = prefix.string();
  if (text.back() != '/') text += '/';
  return text;
}

void put_environment(std::string_view assignment) {
  auto eq = assignment.find('=');
  // Text without "=" is taken whole as the name and gets an empty value.
  std::string name(assignment.substr(0, eq));
  std::string value(eq == std::string_view::npos ? std::string_view() : assignment.substr(eq + 1));
  if (setenv(name.c_str(), value.c_str(), 1) != 0) driver_fatal("virtual memory exhausted");
}

void export_path_list(const search_state& s, const search_list& list, std::string_view variable_text) {
  put_environment(join_path_list(s, list, variable_text));
}

void report_unused_prefixes(search_list& list) {
  for (search_dir& d : list.entries) {
    // Setting the flag after the message keeps the other list that shares it from reporting the
    // same prefix again.
    if (d.used_flag && !*d.used_flag) {
      driver_error("file path prefix `%s' never used", d.prefix);
      *d.used_flag = true;
    }
  }
}

}  // namespace vyr
