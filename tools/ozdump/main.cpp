// ozdump: prints a decoded view of COFF objects of the m68k target.
//
//   ozdump [-t] [-h] [-s] [-r] [-l] [-y] [-S] FILE...
//   ozdump -d [--syntax=mit|motorola] [--cpu=LIST] [--start=ADDRESS] FILE...
//
// The view options choose the parts printed (none: all); -t leaves out the
// time stamp so that outputs compare across runs. -d disassembles the code
// sections of COFF and ELF files, S-records and (with --start) raw
// binaries.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "objlib/coff_reader.h"
#include "tools/ozdump/code_image.h"
#include "tools/ozdump/coff_dump.h"
#include "tools/ozdump/disasm.h"
#include "tools/ozdump/disasm_listing.h"

namespace {

constexpr const char* program = "ozdump";

// The view letters come from dump_views(), so a view added there shows up here and in the help
// without a change.
void usage(std::FILE* out) {
  std::fprintf(out, "usage: %s [-t]", program);
  for (const dump_view& view : dump_views()) std::fprintf(out, " [-%c]", view.option);
  std::fprintf(out, " FILE...\n");
  std::fprintf(out, "       %s -d [--syntax=mit|motorola] [--cpu=LIST] [--start=ADDRESS] FILE...\n", program);
}

void help() {
  usage(stdout);
  std::printf("Prints a decoded view of COFF objects for the m68k.\n");
  std::printf("  -t  leave out the time stamp\n");
  for (const dump_view& view : dump_views())
    std::printf("  -%c  %s\n", view.option, view.description);
  std::printf("Without view options every part is printed.\n");
  std::printf("  -d  disassemble the code sections (COFF, ELF, S-records, raw binary)\n");
  std::printf("  --syntax=mit|motorola  operand syntax of the disassembly (default motorola)\n");
  std::printf("  --cpu=LIST  processors, as for ozm -m: 68000 ... 68060, cpu32, 68881, 68851,\n"
              "              no-68881, no-68851, comma-separated (default 68020 with 68881 and 68851)\n");
  std::printf("  --start=ADDRESS  the file is a raw binary loaded at ADDRESS\n");
}

// An address: decimal, 0x hexadecimal or 0 octal, at most 32 bits.
bool parse_address(const char* text, std::uint32_t& value) {
  // strtoull itself would accept a sign or leading space, so these are turned away first, as is
  // the empty string.
  if (!*text || *text == '-' || *text == '+' || *text == ' ') return false;
  char* end = nullptr;
  // strtoull sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  // Base 0 lets the prefix decide: "10" is 10, "0x10" is 16 and "010" is 8. Trailing characters
  // leave *end non-zero and fail the test below.
  const unsigned long long v = std::strtoull(text, &end, 0);
  if (errno || *end || v > 0xffffffffull) return false;
  value = static_cast<std::uint32_t>(v);
  return true;
}

// Returns a pointer to the view itself, or null for an unknown letter. main later compares these
// pointers with the addresses of the views, so dump_views() must yield the same objects on every
// call.
const dump_view* find_view(char option) {
  for (const dump_view& view : dump_views())
    if (view.option == option) return &view;
  return nullptr;
}

}  // namespace

// Reads all options before touching a file, so options may follow file names. Usage errors return
// 1 at once; a file that cannot be read is reported and the rest are still processed, with 1
// returned at the end.
int main(int argc, char** argv) {
  dump_settings settings;
  disasm_config disasm;
  bool disassemble = false;
  std::optional<std::uint32_t> binary_start;
  std::string cpu_list;
  std::vector<const dump_view*> chosen;
  std::vector<const char*> files;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // A lone "-" is taken as a file name, as is everything after "--".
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
    const std::string_view text(arg);
    if (text.starts_with("--syntax=")) {
      const std::string_view style = text.substr(9);
      if (style == "mit") {
        disasm.syntax = disasm_syntax::mit;
      } else if (style == "motorola") {
        disasm.syntax = disasm_syntax::motorola;
      } else {
        std::fprintf(stderr, "%s: unknown syntax '%s' (mit or motorola)\n", program, arg + 9);
        return 1;
      }
      continue;
    }
    if (text.starts_with("--cpu=")) {
      // Repeated options add up: --cpu=68030 --cpu=no-68881 gives ",68030,no-68881". The list thus
      // starts with an empty item, which the parser has to accept.
      cpu_list += ",";
      cpu_list += text.substr(6);
      continue;
    }
    if (text.starts_with("--start=")) {
      std::uint32_t start;
      if (!parse_address(arg + 8, start)) {
        std::fprintf(stderr, "%s: bad start address '%s'\n", program, arg + 8);
        return 1;
      }
      binary_start = start;
      continue;
    }
    // Has to stand after the known long options and before the letter loop, which would read the
    // second dash as an option letter.
    if (text.starts_with("--")) {
      std::fprintf(stderr, "%s: unknown option '%s'\n", program, arg);
      usage(stderr);
      return 1;
    }
    // Letters can be combined, as in -td. The letters t and d are tested before the views, so a
    // view using either could not be selected.
    for (const char* p = arg + 1; *p; ++p) {
      if (*p == 't') {
        settings.show_time_stamp = false;
      } else if (*p == 'd') {
        disassemble = true;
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

  {
    std::string error;
    // Runs without -d as well, so a wrong processor name is an error even when only views are
    // printed.
    const std::optional<unsigned> processors = disasm_parse_processors(cpu_list, error);
    if (!processors) {
      std::fprintf(stderr, "%s: %s\n", program, error.c_str());
      return 1;
    }
    disasm.processors = *processors;
  }
  if (!disassemble && binary_start) {
    std::fprintf(stderr, "%s: --start needs -d\n", program);
    return 1;
  }

  // Views are printed in their fixed order, whatever the order of the options.
  std::vector<const dump_view*> shown;
  for (const dump_view& view : dump_views()) {
    // With no view chosen, all are shown, unless -d was given, which then stands alone. A view
    // named twice is still printed once, because the loop runs over the views and not over the
    // options.
    bool wanted = chosen.empty() && !disassemble;
    for (const dump_view* c : chosen) wanted = wanted || c == &view;
    if (wanted) shown.push_back(&view);
  }

  int status = 0;
  for (const char* file : files) {
    // With -d alone the file goes straight to read_code_image, which is how formats other than
    // COFF are accepted. As soon as a view is wanted too, the file must first read as COFF.
    if (disassemble && shown.empty()) {
      code_image image;
      std::string message;
      if (!read_code_image(file, binary_start, image, message)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, file, message.c_str());
        status = 1;
        continue;
      }
      // The file name is written as an assembler comment, so the listing remains source text; the
      // heading for the views below has no such need.
      if (files.size() > 1) std::printf("| %s:\n", file);
      print_disassembly(stdout, image, disasm);
      continue;
    }
    coff_object object;
    std::string message;
    if (!coff_read_file(file, object, message)) {
      std::fprintf(stderr, "%s: %s: %s\n", program, file, message.c_str());
      status = 1;
      continue;
    }
    if (files.size() > 1) std::printf("%s:\n", file);
    for (const dump_view* view : shown) view->print(stdout, object, settings);
    // The disassembly follows the views of the same file, which is read a second time because a
    // code_image is built separately from the coff_object.
    if (disassemble) {
      code_image image;
      std::string message;
      if (!read_code_image(file, std::nullopt, image, message)) {
        std::fprintf(stderr, "%s: %s: %s\n", program, file, message.c_str());
        status = 1;
        continue;
      }
      print_disassembly(stdout, image, disasm);
    }
  }
  // Output is buffered, so a full disk may only show when it is flushed; ferror also catches
  // writes that failed earlier. Either one makes the exit status 1.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: error writing the output\n", program);
    status = 1;
  }
  return status;
}
