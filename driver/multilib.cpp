/*
 * Chooses a library directory for the switches given, or lists the possible ones, from the text of
 * the multilib spec. parse_entries first cuts the whole text into entries, so a malformed entry
 * late in the text throws even when an earlier one would match. pick_multilib then takes the first
 * entry whose conditions hold, while list_multilibs prints entries without testing any switches.
 * The entries are views into the caller's text, which must outlive them.
 */
#include "driver/multilib.h"

#include "driver/diagnostics.h"

namespace vyr {

namespace {

// This driver has no default switches; a condition naming one would hold.
bool default_switch(std::string_view) { return false; }

bool switch_present(const std::vector<switch_entry>& switches, std::string_view name) {
  for (const switch_entry& s : switches)
    if (s.name == name) return true;
  return false;
}

struct multilib_entry {
  std::string_view directory;
  std::vector<std::string_view> conditions;
};

// Splits the spec into entries; newlines between entries are ignored.
std::vector<multilib_entry> parse_entries(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<multilib_entry> entries;
  size_t p = 0;
  while (p < text.size()) {
    if (text[p] == '\n') {
      ++p;
      continue;
    }
    size_t space = text.find(' ', p);
    // The search starts after the space, so an entry without conditions, as in ". ;", still
    // parses; it then holds for every command line.
    size_t semicolon = space == std::string_view::npos ? space : text.find(';', space + 1);
    if (space == std::string_view::npos || semicolon == std::string_view::npos)
      throw malformed_spec("multilib", "multilib entry without its space or its ;");
    multilib_entry e;
    e.directory = text.substr(p, space - p);
    p = space + 1;
    while (p < semicolon) {
      size_t end = p;
      while (end < semicolon && text[end] != ' ') ++end;
      e.conditions.push_back(text.substr(p, end - p));
      p = end < semicolon ? end + 1 : end;
    }
    p = semicolon + 1;
    entries.push_back(std::move(e));
  }
  return entries;
}

}  // namespace

std::string pick_multilib(std::string_view multilib, const std::vector<switch_entry>& switches) {
  for (const multilib_entry& e : parse_entries(multilib)) {
    bool ok = true;
    for (std::string_view c : e.conditions) {
      bool negated = !c.empty() && c[0] == '!';
      std::string_view name = negated ? c.substr(1) : c;
      if (default_switch(name)) continue;
      // With -m32 given, ". !m32;32 m32;" fails its first entry (present and negated) and yields
      // "32" from the second.
      ok = switch_present(switches, name) != negated;
      if (!ok) break;
    }
    if (ok) return e.directory == "." ? std::string() : std::string(e.directory);
  }
  return std::string();
}

std::string list_multilibs(std::string_view multilib) {
  std::string out;
  std::string_view previous;
  bool have_previous = false;
  for (const multilib_entry& e : parse_entries(multilib)) {
    // Only neighbours with the same directory are merged; the same directory further down is
    // listed again.
    bool skip = have_previous && e.directory == previous;
    previous = e.directory;
    have_previous = true;
    for (std::string_view c : e.conditions)
      if (c.empty() || c[0] != '!') skip = skip || default_switch(c);
    if (skip) continue;
    out += e.directory;
    out += ';';
    for (std::string_view c : e.conditions) {
      if (!c.empty() && c[0] == '!') continue;
      out += '@';
      out += c;
    }
    out += '\n';
  }
  return out;
}

}  // namespace vyr
