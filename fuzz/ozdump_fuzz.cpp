// Fuzz target: the COFF reader and every view of ozdump on one file image.
// The reader keeps no state between files, so inputs run in place.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "objlib/coff_reader.h"
#include "objlib/dax.h"
#include "tools/ozdump/coff_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::FILE* out = std::fopen("/dev/null", "w");
  static dax_handle handle;
  static const bool target_set = dax_lookup_target("coff-m68k", &handle) != nullptr;
  if (!target_set) return 0;
  coff_object object;
  std::string message;
  if (!coff_decode_object(&handle, std::vector<unsigned char>(data, data + size), object, message)) return 0;
  dump_settings settings;
  for (bool stamp : {true, false}) {
    settings.show_time_stamp = stamp;
    for (const dump_view& view : dump_views()) view.print(out, object, settings);
  }
  // The lookups a linker makes beside the views.
  for (const coff_symbol_data& symbol : object.symbols) {
    object.symbol_name(symbol.entry);
    object.symbol_at(symbol.index);
  }
  for (const coff_section_data& section : object.sections)
    for (const coff_reloc& reloc : section.relocations) object.symbol_at(static_cast<std::uint32_t>(reloc.symbol_index));
  return 0;
}
