// The disassembly listing of ozdump -d: every code section of an image, one
// line per instruction (or data word), written so that ozm reads the
// listing back as source: address and bytes stand in a comment before the
// statement; labels, line numbers, relocations and branch targets are
// labels and comments.
#pragma once

#include <cstdio>

#include "tools/ozdump/code_image.h"
#include "tools/ozdump/disasm.h"

void print_disassembly(std::FILE* out, const code_image& image, const disasm_config& config);
