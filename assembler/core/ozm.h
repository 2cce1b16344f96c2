// Entry of the assembler: command line, initialisation, the assembly pass and
// the end-of-run decision.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

int ozm_main(int argc, char** argv);

// Parses the command line into the run settings; returns the file-name list:
// element 0 is the program name, then the file names in order, "-" replaced
// by the empty name (standard input).
std::vector<std::string> parse_args(int argc, char** argv);

// --defsym NAME=VALUE, in command-line order; the symbols are created once
// the symbol table is ready.
struct defsym_request {
  std::string name;
  std::int32_t value;
};
extern std::vector<defsym_request> defsym_requests;
