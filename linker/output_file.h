// Writing the output: into a new temporary file next to the target, renamed
// over it only when complete, so no partial output is ever left behind.
#pragma once

#include <string>

#include "linker/file_image.h"

// Writes `bytes` as `path`. `executable`: mode 0777 less the umask, else
// 0666 less the umask. False (message printed) on failure.
bool write_output_file(const std::string& path, const file_image& bytes,
                       bool executable);

// Removes an old output of a failed link.
void remove_output_file(const std::string& path);
