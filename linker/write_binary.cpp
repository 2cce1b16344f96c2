/*
 * Flattens the loadable pieces into one image whose byte 0 is the lowest load address. The image
 * comes back empty when nothing loads or an error has been reported.
 */
#include "linker/write_binary.h"

#include <algorithm>

#include "linker/diag.h"
#include "linker/load_image.h"

file_image write_binary(const link_context& ctx) {
  std::vector<image_piece> pieces = load_image(ctx);
  file_image out;
  if (pieces.empty() || diag_error_count()) return out;
  const std::uint64_t base = pieces.front().address;
  std::uint64_t end = base;
  for (const image_piece& p : pieces) end = std::max<std::uint64_t>(end, p.address + p.bytes.size());
  // Two small pieces far apart, say at 0 and 0x80000000, would otherwise be joined by 2 GiB of
  // fill.
  if (end - base > (std::uint64_t{1} << 30)) {
    diag_error("the binary image would be %llu bytes (from 0x%08llx to 0x%08llx); check the load addresses",
               static_cast<unsigned long long>(end - base), static_cast<unsigned long long>(base),
               static_cast<unsigned long long>(end));
    return out;
  }
  // The pieces are in address order and do not overlap.
  for (const image_piece& p : pieces) {
    // With base 0x1000, a piece at 0x1100 starts at image offset 0x100.
    out.pad_to(static_cast<std::size_t>(p.address - base), static_cast<unsigned char>(ctx.options.gap_fill));
    out.append_view(p.bytes);
  }
  return out;
}
