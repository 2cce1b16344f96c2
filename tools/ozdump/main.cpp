// ozdump: prints a decoded view of COFF objects of the m68k target.
//
//   ozdump [-t] [-h] [-s] [-r] [-l] [-y] [-S] FILE...
//
// The view options choose the parts printed (none: all); -t leaves out the
// time stamp so that outputs compare across runs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "objlib/coff_reader.h"
#include "tools/ozdump/coff_dump.h"

namespace {

constexpr const char* program = "ozdump";

void usage(std::FILE* out) {
  std::fprintf(out, "usage: %s [-t]", program);
  for (const dump_view& view : dump_views()) std::fprintf(out, " [-%c]", view.option);
  std::fprintf(out, " FILE...\n");
}

void help() {
  usage(stdout);
  std::printf("Prints a decoded view of COFF objects for the m68k.\n");
  std::printf("  -t  leave out the time stamp\n");
  for (const dump_view& view : dump_views())
    std::printf("  -%c  %s\n", view.option, view.description);
  std::printf("Without view options every part is printed.\n");
}

const dump_view* find_view(char option) {
  for (const dump_view& view : dump_views())
    if (view.option == option) return &view;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  dump_settings settings;
  std::vector<const dump_view*> chosen;
  std::vector<const char*> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (options_done || arg[0] != '-' || arg[1] == '\0') {
      files.push_back(arg);
      continue;
    }
    if (std::strcmp(arg, "--") == 0) {
      options_done = true;
      continue;
    }
    if (std::strcmp(arg, "--help") == 0) {
      help();
      return 0;
    }
    for (const char* p = arg + 1; *p; ++p) {
      if (*p == 't') {
        settings.show_time_stamp = false;
      } else if (const dump_view* view = find_view(*p)) {
        chosen.push_back(view);
      } else {
        std::fprintf(stderr, "%s: unknown option '-%c'\n", program, *p);
        usage(stderr);
        return 1;
      }
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "%s: no input file\n", program);
    usage(stderr);
    return 1;
  }

  // Views are printed in their fixed order, whatever the order of the options.
  std::vector<const dump_view*> shown;
  for (const dump_view& view : dump_views()) {
    bool wanted = chosen.empty();
    for (const dump_view* c : chosen) wanted = wanted || c == &view;
    if (wanted) shown.push_back(&view);
  }

  int status = 0;
  for (const char* file : files) {
    coff_object object;
    std::string message;
    if (!coff_read_file(file, object, message)) {
      std::fprintf(stderr, "%s: %s: %s\n", program, file, message.c_str());
      status = 1;
      continue;
    }
    if (files.size() > 1) std::printf("%s:\n", file);
    for (const dump_view* view : shown) view->print(stdout, object, settings);
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: error writing the output\n", program);
    status = 1;
  }
  return status;
}
