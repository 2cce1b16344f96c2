/*
 * Finds and reads the input files and fills the context's object list and symbol table. The loader
 * walks the input items in order; load_path tells by content whether a file is an archive, an
 * object or a script, and a nested script sends its own items back through process. Archives are
 * scanned against the symbol table as it stands at that moment, so an archive serves references
 * made before it, not those of later objects. Errors are reported as they occur, and the global
 * error count decides the result.
 */
#include "linker/loader.h"

#include <filesystem>
#include <unordered_set>

#include "linker/archive.h"
#include "linker/diag.h"
#include "linker/object_reader.h"

namespace {

class loader {
 public:
  explicit loader(link_context& ctx) : ctx_(ctx) {}

  bool run(const std::vector<input_item>& items) {
    // Names given as undefined count as strong references, so scan_group takes archive members for
    // them even if no object mentions them.
    for (const std::string& name : ctx_.options.undefined) {
      symbol* s = ctx_.symbols.intern(ctx_.symbols.keep_name(name));
      s->referenced = s->strong_ref = true;
    }
    process(items);
    // INPUT and GROUP files of the scripts come after the command line's.
    std::vector<input_item> script_items = ctx_.script.inputs;
    process(script_items);
    return diag_error_count() == 0;
  }

 private:
  // The group list is local to the call. Archives named by a script inside a group are therefore
  // scanned on their own and do not join the outer group.
  void process(const std::vector<input_item>& items) {
    std::vector<archive*> group;
    bool in_group = false;
    for (const input_item& item : items) {
      switch (item.what) {
        case input_item::kind::group_start:
          in_group = true;
          group.clear();
          break;
        case input_item::kind::group_end:
          in_group = false;
          // Group members are only collected until here, because the scan has to see all of them
          // together.
          scan_group(group);
          group.clear();
          break;
        case input_item::kind::file:
        case input_item::kind::library: {
          std::string path = item.what == input_item::kind::library ? find_library(item.name)
                                                                    : find_file(item.name);
          if (path.empty()) {
            if (item.what == input_item::kind::library) {
              // The insert succeeds only the first time, so a library named repeatedly gives one
              // error.
              if (missing_libraries_.insert(item.name).second)
                diag_error("cannot find -l%s", item.name.c_str());
            }
            else {
              diag_error("cannot find %s: No such file or directory", item.name.c_str());
            }
            break;
          }
          archive* ar = load_path(path);
          // Null means there is nothing to scan: an object or script that is already dealt with,
          // or a failure that is already reported.
          if (!ar) break;
          if (in_group) {
            group.push_back(ar);
          } else {
            // An archive outside a group is scanned at once, as a group of one.
            std::vector<archive*> single{ar};
            scan_group(single);
          }
          break;
        }
      }
    }
  }

  // Command-line directories come before the script's, so they win when both hold the file.
  std::vector<std::string> search_dirs() const {
    std::vector<std::string> dirs = ctx_.options.library_dirs;
    dirs.insert(dirs.end(), ctx_.script.search_dirs.begin(), ctx_.script.search_dirs.end());
    return dirs;
  }

  std::string find_library(const std::string& name) {
    std::error_code ec;
    // A leading colon asks for an exact file name: ":crt.a" looks for DIR/crt.a, while "c" looks
    // for DIR/libc.a.
    if (name.starts_with(":")) {
      for (const std::string& dir : search_dirs()) {
        std::string p = dir + "/" + name.substr(1);
        if (std::filesystem::is_regular_file(p, ec)) return p;
      }
      return {};
    }
    for (const std::string& dir : search_dirs()) {
      std::string p = dir + "/lib" + name + ".a";
      if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
  }

  // The name is tried as given first. Only a name without a slash goes on to the search list; an
  // empty result means not found.
  std::string find_file(const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(name, ec)) return name;
    // Script INPUT files may also be found on the search list.
    if (name.find('/') == std::string::npos)
      for (const std::string& dir : search_dirs()) {
        std::string p = dir + "/" + name;
        if (std::filesystem::is_regular_file(p, ec)) return p;
      }
    return {};
  }

  // Loads an object or reads an archive (returned for scanning) or a script.
  archive* load_path(const std::string& path) {
    // The tests run from the most specific to the loosest: archive and COFF by their leading
    // bytes, then ELF for a clear message, and last the script, which has no signature.
    std::vector<unsigned char> image;
    std::string error;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      diag_error("%s: is a directory", path.c_str());
      return nullptr;
    }
    if (!read_whole_file(path, image, error)) {
      diag_error("cannot open %s: %s", path.c_str(), error.c_str());
      return nullptr;
    }
    if (ctx_.options.trace) std::printf("%s\n", path.c_str());
    if (is_archive_image(image)) {
      auto ar = std::make_unique<archive>();
      ar->path = path;
      ar->image = std::move(image);
      if (!parse_archive(*ar, error)) {
        diag_error("%s: damaged archive: %s", path.c_str(), error.c_str());
        return nullptr;
      }
      // An archive without a symbol index gets one built here, since scan_group looks only at the
      // index.
      if (!ar->has_index && !build_index(*ar)) return nullptr;
      archives_.push_back(std::move(ar));
      return archives_.back().get();
    }
    if (is_coff_image(image)) {
      load_object(make_object(path, std::move(image)));
      return nullptr;
    }
    if (image.size() >= 4 && image[0] == 0x7f && image[1] == 'E' && image[2] == 'L' &&
        image[3] == 'F') {
      diag_error("%s: file format not recognized (ELF objects are not read; the assembler writes COFF)",
                 path.c_str());
      return nullptr;
    }
    // Anything else is read as a linker script.
    std::string text(image.begin(), image.end());
    // Control bytes other than newline, tab, carriage return and form feed mark a binary file,
    // which would give only confusing syntax errors in the script parser.
    bool printable = true;
    for (unsigned char c : image)
      if (c == 0 || (c < 0x20 && c != '\n' && c != '\t' && c != '\r' && c != '\f')) {
        printable = false;
        break;
      }
    if (!printable) {
      diag_error("%s: file format not recognized", path.c_str());
      return nullptr;
    }
    link_script nested;
    // The script is parsed apart from the main one so that its contents can be checked first; only
    // its inputs are used. It starts with the known search directories.
    nested.search_dirs = ctx_.script.search_dirs;
    if (!parse_script(text, path, nested, ctx_.options.library_dirs)) return nullptr;
    if (nested.has_sections || !nested.regions.empty() || !nested.statements.empty()) {
      diag_error("%s: a script given as an input may only name files (INPUT, GROUP)", path.c_str());
      return nullptr;
    }
    // A script that names itself would recurse without end. Sixteen levels are accepted, and the
    // seventeenth is an error.
    if (++script_depth_ > 16) {
      diag_error("%s: input scripts nested too deeply", path.c_str());
      return nullptr;
    }
    process(nested.inputs);
    --script_depth_;
    return nullptr;
  }

  std::string member_name(const archive& ar, const archive_member& m) const {
    return ar.path + "(" + m.name + ")";
  }

  // Copies the member's bytes, since make_object takes over the image it is given while the
  // archive keeps its own.
  std::vector<unsigned char> member_image(const archive& ar, const archive_member& m) const {
    return {ar.image.begin() + static_cast<std::ptrdiff_t>(m.data_offset),
            ar.image.begin() + static_cast<std::ptrdiff_t>(m.data_offset + m.size)};
  }

  // Without an index, every member's external definitions are read.
  bool build_index(archive& ar) {
    for (std::size_t i = 0; i < ar.members.size(); ++i) {
      archive_member& m = ar.members[i];
      // The decoded object is kept in the member, so take_member need not decode it a second time.
      m.decoded = make_object(member_name(ar, m), member_image(ar, m));
      if (!m.decoded) return false;
      for (std::string_view name : defined_externals(*m.decoded)) ar.index.push_back({name, i});
    }
    return true;
  }

  void load_object(std::unique_ptr<object_file> file) {
    if (!file) return;
    // Externals enter the global table only here, when the object really joins the link; decoding
    // a member for the index leaves the table alone.
    enter_externals(*file, ctx_.symbols);
    ctx_.objects.push_back(std::move(file));
  }

  bool take_member(archive& ar, std::size_t index) {
    archive_member& m = ar.members[index];
    // Marked before loading, so that other index entries for the same member skip it.
    m.loaded = true;
    if (ctx_.options.trace) std::printf("%s\n", member_name(ar, m).c_str());
    // Set only if build_index decoded the member; otherwise it is decoded now.
    std::unique_ptr<object_file> file = std::move(m.decoded);
    if (!file) file = make_object(member_name(ar, m), member_image(ar, m));
    if (!file) return false;
    load_object(std::move(file));
    return true;
  }

  // Takes members for undefined symbols until a pass over every archive of
  // the group takes nothing.
  void scan_group(const std::vector<archive*>& group) {
    bool changed = true;
    while (changed && diag_error_count() == 0) {
      changed = false;
      for (archive* ar : group) {
        bool again = true;
        while (again && diag_error_count() == 0) {
          // A member just taken may need a symbol whose index entry was already passed, so the
          // index is read again until a full pass takes nothing.
          again = false;
          for (const archive_symbol& entry : ar->index) {
            if (ar->members[entry.member].loaded) continue;
            const symbol* s = ctx_.symbols.find(entry.name);
            // A member is taken only for a strong reference: a weak one may stay undefined, and a
            // common symbol is already past the undefined state.
            if (!s || s->kind != symbol_kind::undefined || !s->strong_ref) continue;
            if (!take_member(*ar, entry.member)) return;
            again = changed = true;
          }
        }
      }
      // A single archive is exhausted by the inner loop. In a group, a member of the second
      // archive may need the first again, so the outer loop repeats.
      if (group.size() < 2) break;
    }
  }

  link_context& ctx_;
  std::vector<std::unique_ptr<archive>> archives_;
  std::unordered_set<std::string> missing_libraries_;  // each reported once
  int script_depth_ = 0;
};

}  // namespace

bool load_scripts(link_context& ctx) {
  bool ok = true;
  // A script that fails does not stop the loop, so the errors of all scripts are reported in one
  // run.
  for (const std::string& path : ctx.options.scripts)
    if (!parse_script_file(path, ctx.script, ctx.options.library_dirs)) ok = false;
  return ok;
}

bool load_inputs(link_context& ctx) {
  loader l(ctx);
  return l.run(ctx.options.inputs);
}
