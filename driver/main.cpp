/*
 * Hands the arguments to vyr_main, supplying a name when there are none.
 */
#include <string>
#include <vector>

#include "driver/vyr.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("vyr");
  return vyr::vyr_main(args);
}
