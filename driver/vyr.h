// The compiler driver's main flow: scan the command line, load the specs,
// compile each input with its language's specs, link, clean up.
#pragma once

#include <string>
#include <vector>

namespace vyr {

// The driver's version; the build may set VYR_VERSION.
const std::string& driver_version();

// Runs the driver on a command line (argv[0] first) and returns the exit
// status. Ends the process only through a termination signal.
int vyr_main(const std::vector<std::string>& argv);

}  // namespace vyr
