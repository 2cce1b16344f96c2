// zelk: the linker of the tool chain.
#include <cstdio>

#include "linker/context.h"
#include "linker/default_layout.h"
#include "linker/diag.h"
#include "linker/layout.h"
#include "linker/link.h"
#include "linker/options.h"

int main(int argc, char** argv) {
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
  if (options.inputs.empty()) {
    if (options.verbose) return 0;
    diag_error("no input files");
    return 1;
  }
  return run_link(options) ? 0 : 1;
}
