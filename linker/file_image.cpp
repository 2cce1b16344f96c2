/*
 * Records the output as an ordered list of pieces, with size_ as the running total that fixes
 * where the next piece starts.
 */
#include "linker/file_image.h"

std::vector<unsigned char>& file_image::append(std::vector<unsigned char> bytes) {
  // A deque does not move its elements when it grows at the end, so earlier views and returned
  // references stay valid.
  std::vector<unsigned char>& kept = owned_.emplace_back(std::move(bytes));
  append_view(kept);
  return kept;
}

void file_image::append_view(std::span<const unsigned char> bytes) {
  if (bytes.empty()) return;
  pieces_.push_back({bytes, 0, 0, {}});
  size_ += bytes.size();
}

void file_image::pad_to(std::size_t offset, unsigned char fill) {
  if (offset <= size_) return;
  pieces_.push_back({{}, offset - size_, fill, {}});
  size_ = offset;
}

// The size is counted before `make` runs, so `make` must hand over exactly that many bytes or
// later pieces shift.
void file_image::append_made(std::size_t size, maker make) {
  pieces_.push_back({{}, 0, 0, std::move(make)});
  size_ += size;
}
