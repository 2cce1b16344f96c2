/*
 * Collects output sections into pieces sorted by load address. A piece only views its section's
 * contents, so the relocation pass must have filled them, and they must not change while pieces
 * are in use.
 */
#include "linker/load_image.h"

#include <algorithm>

#include "linker/diag.h"

std::vector<image_piece> load_image(const link_context& ctx) {
  std::vector<image_piece> pieces;
  for (const auto& o : ctx.outputs) {
    if (!o->allocated() || !o->has_contents() || o->size == 0) continue;
    pieces.push_back({o->load_address, o->contents, o.get()});
  }
  std::stable_sort(pieces.begin(), pieces.end(),
                   [](const image_piece& a, const image_piece& b) { return a.address < b.address; });
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const image_piece& a = pieces[i - 1];
    const image_piece& b = pieces[i];
    // In sorted order, checking neighbours is enough to learn whether anything overlaps. The sum
    // is 64-bit, so an end at 0x100000000 does not wrap to 0.
    if (std::uint64_t{a.address} + a.bytes.size() > b.address)
      diag_error("section %s (load address 0x%08x) overlaps section %s (load address 0x%08x)",
                 b.section->name.c_str(), b.address, a.section->name.c_str(), a.address);
  }
  return pieces;
}
