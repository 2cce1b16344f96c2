// zelk: the linker of the tool chain.
#include <cstdarg>
#include <cstdio>
#include <new>

#include "linker/context.h"
#include "linker/default_layout.h"
#include "linker/diag.h"
#include "linker/layout.h"
#include "linker/link.h"
#include "linker/options.h"
#include "linker/output_file.h"
#include "objlib/dax.h"

namespace {

// The library's own messages are not printed: the linker reports the
// failure in its words.
void quiet_library(const char*, std::va_list) {}

}  // namespace

int main(int argc, char** argv) {
  dax_set_error_handler(quiet_library);
  link_options options;
  switch (parse_options(argc, argv, options)) {
    case option_action::fail:
      return 1;
    case option_action::help:
      print_help();
      return 0;
    case option_action::version:
      print_version();
      return 0;
    case option_action::link:
      break;
  }
  if (options.verbose) print_version();
  if (options.inputs.empty() && options.scripts.empty()) {
    if (options.verbose) return 0;
    diag_error("no input files");
    return 1;
  }
  try {
    return run_link(options) ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // The output was never renamed into place; an old one is removed.
    remove_output_file(options.output);
    diag_error("out of memory");
    return 1;
  }
}
