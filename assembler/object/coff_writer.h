// The COFF object writer: at the end of the run it joins and relaxes the
// sections, gives them addresses, orders and numbers the symbol table, turns
// variable parts into bytes, folds the fixups into the contents or into
// relocations, and writes the whole object through the object-file library.
#pragma once

#include <cstdint>

#include "assembler/core/fixups.h"
#include "assembler/core/frags.h"

// What the writer needs from the target. The 680x0 operations are installed
// from the start (m68k_writer_target); the frag conversion comes from the
// target's relaxation module.
struct writer_target {
  // Address a pc-relative field is counted from.
  std::int32_t (*pcrel_base)(const fixup* f) = nullptr;
  // Stores the folded value in the field and checks its range.
  void (*apply_fix)(fixup* f, std::int32_t value) = nullptr;
  // COFF size of a machine-dependent frag's variable part.
  std::int32_t (*coff_size_machdep)(const frag* f) = nullptr;
  // Relocation type of a fixup that needs one.
  std::uint16_t (*reloc_type)(const fixup* f) = nullptr;
};
void coff_writer_set_target(const writer_target& target);

// Turns the settled variable part of a machine-dependent frag into fixed
// bytes (may create fixups in the current segment). Without one, a
// machine-dependent frag at output time is an internal error.
using frag_converter = void (*)(frag* f, segment seg);
void coff_writer_set_frag_converter(frag_converter convert);

// Writes the whole object file named by settings.output_file_name. Called
// once, at the end of an error-free run. A file that cannot be created or
// written ends the run ("FATAL: Can't create %s", "FATAL: Can't write %s").
void emit_object_file();
// Releases the object file's handle ("FATAL: Can't close %s\n" and status 1
// on failure). Nothing happens when no object was written.
void output_close(const char* file_name);
// Releases the handle without a message, for an object that is to be removed.
void output_discard();

// Size of a segment's frag chain (address just past its last frag); stored
// as the section's size.
std::uint32_t size_section(unsigned seg);
