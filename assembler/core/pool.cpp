#include "assembler/core/pool.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "assembler/core/messages.h"
#include "assembler/core/page_memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

memory_pool notes_pool;

namespace {

char* align_up(char* p, std::size_t alignment, char* limit) {
  auto value = reinterpret_cast<std::uintptr_t>(p);
  // With alignment 4, address 13 becomes (13 + 3) & ~3 = 16.
  auto aligned = (value + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
  char* result = p + (aligned - value);
  // Stopping at the limit leaves no room, so the next non-empty growth opens a new block.
  return result > limit ? limit : result;
}

// Chunks start small, so a short run takes little memory, and double up to
// the largest size; a larger block gets a chunk of its own.
constexpr std::size_t first_chunk_size = std::size_t{64} << 10;
constexpr std::size_t largest_chunk_size = std::size_t{8} << 20;
// In large chunks the pages are made present ahead of use, this many bytes
// at a time: one system call instead of a page fault for every page.
constexpr std::size_t populate_step = std::size_t{1} << 20;
constexpr std::size_t page_size = 4096;

// Makes the whole pages of [from, to) present and writable where the host
// can; only a hint, so a refusal changes nothing.
void populate(char* from, char* to) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const auto first = (reinterpret_cast<std::uintptr_t>(from) + page_size - 1) & ~(page_size - 1);
  const auto last = reinterpret_cast<std::uintptr_t>(to) & ~(page_size - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace

memory_pool::chunk::~chunk() {
  if (mapped)
    page_memory::unmap(base, mapped);
  else
    std::free(base);
}

char* memory_pool::take_block(std::size_t size) {
  constexpr std::size_t unit = default_alignment;
  const std::size_t rounded = (size + unit - 1) / unit * unit;
  if (static_cast<std::size_t>(chunk_limit_ - chunk_next_) < rounded) {
    next_chunk_size_ = next_chunk_size_ ? std::min(2 * next_chunk_size_, largest_chunk_size)
                                        : first_chunk_size;
    const std::size_t chunk_size = std::max(next_chunk_size_, rounded);
    // Large chunks are mapped on their own, on huge pages where the host
    // has them; the rest come from the heap.
    std::size_t mapped = 0;
    char* base = chunk_size >= page_memory::huge_page_bytes ? page_memory::map(chunk_size, mapped)
                                                            : nullptr;
    if (!base) base = static_cast<char*>(xmalloc(chunk_size));
    chunks_.emplace_back(base, mapped);
    chunk_next_ = base;
    chunk_limit_ = base + chunk_size;
    // Small chunks are not worth it (and a short run stays small).
    chunk_populated_ = chunk_size >= populate_step ? base : chunk_limit_;
  }
  char* block = chunk_next_;
  chunk_next_ += rounded;
  if (chunk_next_ > chunk_populated_) {
    const auto left = static_cast<std::size_t>(chunk_limit_ - chunk_next_);
    char* to = chunk_next_ + std::min(populate_step, left);
    populate(chunk_populated_, to);
    chunk_populated_ = to;
  }
  return block;
}

void memory_pool::swap(memory_pool& other) noexcept {
  std::swap(chunks_, other.chunks_);
  std::swap(chunk_next_, other.chunk_next_);
  std::swap(chunk_limit_, other.chunk_limit_);
  std::swap(chunk_populated_, other.chunk_populated_);
  std::swap(next_chunk_size_, other.next_chunk_size_);
  std::swap(block_size_, other.block_size_);
  std::swap(alignment_, other.alignment_);
  std::swap(object_base_, other.object_base_);
  std::swap(next_free_, other.next_free_);
  std::swap(limit_, other.limit_);
}

void memory_pool::begin(std::size_t block_size, std::size_t alignment) {
  block_size_ = block_size;
  alignment_ = alignment ? alignment : 1;
}

void memory_pool::new_block(std::size_t at_least) {
  // At least the block size, and an eighth more than the grown object plus
  // some slack, so an object that keeps growing is not copied too often.
  std::size_t size = std::max(block_size_, at_least + at_least / 8 + 100);
  char* block = take_block(size);
  std::size_t open = object_size();
  if (open) std::memcpy(block, object_base_, open);
  object_base_ = block;
  next_free_ = block + open;
  limit_ = block + size;
}

void memory_pool::grow(std::size_t n) {
  if (room() < n) new_block(object_size() + n);
  next_free_ += n;
}

void memory_pool::grow(const void* data, std::size_t n) {
  if (room() < n) new_block(object_size() + n);
  // Skipped for zero bytes, when both pointers may be null.
  if (n) std::memcpy(next_free_, data, n);
  next_free_ += n;
}

void* memory_pool::finish() {
  char* base = object_base_;
  next_free_ = align_up(next_free_, alignment_, limit_);
  object_base_ = next_free_;
  return base;
}

void* memory_pool::allocate(std::size_t n) {
  grow(n);
  return finish();
}

void* memory_pool::allocate_unaligned(std::size_t n) {
  grow(n);
  char* base = object_base_;
  object_base_ = next_free_;
  return base;
}
