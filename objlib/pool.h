// Memory pool of a handle: records are taken from chunks and never freed one
// by one; the whole pool is released when the handle is closed.
#pragma once

#include <cstddef>

// Memory of the library's pools comes from this pair (default malloc/free).
// An allocator that returns null makes the asking operation fail with the
// library's "Memory exhausted" code.
using dax_allocate_fn = void* (*)(std::size_t);
using dax_free_fn = void (*)(void*);
// Null arguments restore the defaults.
void dax_set_allocator(dax_allocate_fn allocate, dax_free_fn release);

class dax_pool {
 public:
  dax_pool() = default;
  dax_pool(const dax_pool&) = delete;
  dax_pool& operator=(const dax_pool&) = delete;
  ~dax_pool() { release(); }

  // Obtains the first chunk; false when the allocator refuses.
  bool begin();
  // A zero-filled block aligned for any object; null when the allocator
  // refuses (the pool stays usable).
  void* allocate(std::size_t size);
  // Frees every chunk.
  void release();
  bool started() const { return last_ != nullptr; }

  // Usable size of an ordinary chunk: the system page size less 32 bytes
  // (2048 less 32 when the system reports no page size); computed once.
  static std::size_t chunk_size();

 private:
  struct chunk;
  static std::size_t header_size();
  chunk* new_chunk(std::size_t payload);

  chunk* last_ = nullptr;
  std::size_t used_ = 0;  // bytes taken from the last chunk's payload
};
