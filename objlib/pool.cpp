/*
 * Hands out zeroed blocks by advancing an offset through chunks that are linked newest first.
 * allocate cuts from the newest chunk and asks new_chunk for another when the rest is too small;
 * the tail left in the older chunk is not used again. release follows the links back and frees
 * every chunk.
 */
#include "objlib/pool.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

dax_allocate_fn pool_allocate = &std::malloc;
dax_free_fn pool_free = &std::free;

constexpr std::size_t pool_alignment = alignof(std::max_align_t);

constexpr std::size_t round_up(std::size_t n) {
  return (n + pool_alignment - 1) & ~(pool_alignment - 1);
}

}  // namespace

void dax_set_allocator(dax_allocate_fn allocate, dax_free_fn release) {
  pool_allocate = allocate ? allocate : &std::malloc;
  pool_free = release ? release : &std::free;
}

// A chunk is its header followed by `capacity` bytes of payload.
struct dax_pool::chunk {
  chunk* previous;
  std::size_t capacity;
  dax_free_fn release;  // the routine matching the allocator that made it
};


// Payload starts after the header, aligned for any object.
std::size_t dax_pool::header_size() { return round_up(sizeof(chunk)); }

std::size_t dax_pool::chunk_size() {
  static const std::size_t size = [] {
    long page = sysconf(_SC_PAGESIZE);
    return static_cast<std::size_t>(page > 0 ? page : 2048) - 32;
  }();
  return size;
}

dax_pool::chunk* dax_pool::new_chunk(std::size_t payload) {
  if (payload > static_cast<std::size_t>(-1) - header_size()) return nullptr;
  void* memory = pool_allocate(header_size() + payload);
  // last_ and used_ change only after this point, so a refusal leaves the current chunk in use.
  if (!memory) return nullptr;
  auto* c = ::new (memory) chunk{last_, payload, pool_free};
  last_ = c;
  used_ = 0;
  return c;
}

bool dax_pool::begin() {
  if (last_) return true;
  return new_chunk(round_up(chunk_size())) != nullptr;
}

void* dax_pool::allocate(std::size_t size) {
  // With an alignment of 16, a request for 0 bytes takes 16 and one for 17 takes 32. A size near
  // the maximum wraps to a small need and is refused.
  std::size_t need = round_up(size == 0 ? 1 : size);
  if (need < size) return nullptr;  // wrapped around
  if (!last_ || last_->capacity - used_ < need) {
    std::size_t payload = need > chunk_size() ? need : round_up(chunk_size());
    if (!new_chunk(payload)) return nullptr;
  }
  unsigned char* base = reinterpret_cast<unsigned char*>(last_) + header_size();
  void* block = base + used_;
  used_ += need;
  std::memset(block, 0, need);
  return block;
}

void dax_pool::release() {
  while (last_) {
    chunk* c = last_;
    last_ = c->previous;
    // Copied out first, since the chunk that holds it is destroyed before the call.
    dax_free_fn release = c->release;
    c->~chunk();
    release(c);
  }
  used_ = 0;
}
