// Growable memory pools: records are taken from blocks and are never freed
// one by one; the blocks go when the pool itself goes (at the end of the
// run). The last object of a pool may still grow at the pool's end: the
// "open object". Frag bytes are such open objects, so frag code checks
// room() first and never lets one move.
//
// Where a block ends decides where the frag code starts a new frag, and
// that is visible (two labels in one frag have a difference known at once),
// so block sizes follow a fixed rule of the block size and the request
// alone. The blocks themselves are cut one after the other from large
// chunks: few calls of the allocation routine, and the records of a pool
// lie together in memory, in the order they were made.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

class memory_pool {
 public:
  // Records hold host pointers, so the default alignment is that of the
  // host's most demanding scalar type.
  static constexpr std::size_t default_alignment = alignof(std::max_align_t);

  memory_pool() = default;
  memory_pool(std::size_t block_size, std::size_t alignment) { begin(block_size, alignment); }
  memory_pool(const memory_pool&) = delete;
  memory_pool& operator=(const memory_pool&) = delete;
  // A pool moved from is left empty (its next object starts a new chunk).
  memory_pool(memory_pool&& other) noexcept { swap(other); }
  memory_pool& operator=(memory_pool&& other) noexcept {
    memory_pool taken(std::move(other));
    swap(taken);
    return *this;
  }
  void swap(memory_pool& other) noexcept;

  // Sets the block size and the alignment (a power of two) of finished
  // objects. Blocks already obtained stay.
  void begin(std::size_t block_size, std::size_t alignment);

  // Bytes the open object can still grow by without moving.
  std::size_t room() const { return static_cast<std::size_t>(limit_ - next_free_); }
  // Grows the open object by n bytes (contents undefined). When the room is
  // too small, a new block is obtained and the open object is copied there.
  void grow(std::size_t n);
  void grow(const void* data, std::size_t n);
  // Grows the open object by n bytes in place; n must not exceed room().
  char* advance(std::size_t n) {
    char* at = next_free_;
    next_free_ += n;
    return at;
  }

  char* object_base() const { return object_base_; }
  std::size_t object_size() const { return static_cast<std::size_t>(next_free_ - object_base_); }
  char* next_free() const { return next_free_; }

  // Closes the open object and returns its start; the end is rounded up to
  // the alignment (not beyond the block's end).
  void* finish();
  // n bytes as a finished object; `allocate_unaligned` leaves the end where
  // it is, so the next open object starts right after these bytes.
  void* allocate(std::size_t n);
  void* allocate_unaligned(std::size_t n);

  std::size_t block_size() const { return block_size_; }
  void set_block_size(std::size_t size) { block_size_ = size; }
  std::size_t alignment() const { return alignment_; }

 private:
  // A chunk from the heap, or (mapped != 0) mapped on its own.
  struct chunk {
    char* base;
    std::size_t mapped;
    chunk(char* b, std::size_t m) : base(b), mapped(m) {}
    chunk(const chunk&) = delete;
    chunk& operator=(const chunk&) = delete;
    chunk(chunk&& other) noexcept : base(other.base), mapped(other.mapped) { other.base = nullptr; }
    chunk& operator=(chunk&&) = delete;
    ~chunk();
  };
  void new_block(std::size_t at_least);
  // size bytes starting on a multiple of default_alignment, as the
  // allocation routine would give them.
  char* take_block(std::size_t size);

  std::vector<chunk> chunks_;
  char* chunk_next_ = nullptr;
  char* chunk_limit_ = nullptr;
  char* chunk_populated_ = nullptr;  // end of the pages made present ahead
  std::size_t next_chunk_size_ = 0;
  std::size_t block_size_ = 5000;
  std::size_t alignment_ = default_alignment;
  char* object_base_ = nullptr;
  char* next_free_ = nullptr;
  char* limit_ = nullptr;
};

// The pool of symbol names, symbol records and fixups.
extern memory_pool notes_pool;
