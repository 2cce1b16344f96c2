// The handle's memory pool: zero-filled, aligned blocks from chunks of the
// page size less 32 bytes, all released together.
#include "objlib/pool.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Counts down the calls that may still succeed: at 1 the next call is served and the one after it
// gets null.
int allocations_left = -1;  // -1: no limit
int live_chunks = 0;

void* counting_allocate(std::size_t size) {
  // A refused call returns before the count is raised, so live_chunks covers only requests passed
  // on to malloc.
  if (allocations_left == 0) return nullptr;
  if (allocations_left > 0) --allocations_left;
  ++live_chunks;
  return std::malloc(size);
}

void counting_free(void* p) {
  --live_chunks;
  std::free(p);
}

class pool_test : public testing::Test {
 protected:
  // The counters are globals that outlive each test, so they are reset before the pool can
  // allocate through the hooks.
  pool_test() {
    allocations_left = -1;
    live_chunks = 0;
    dax_set_allocator(&counting_allocate, &counting_free);
  }
  ~pool_test() override { dax_set_allocator(nullptr, nullptr); }
};

TEST_F(pool_test, chunk_size_is_the_page_size_less_32) {
  long page = sysconf(_SC_PAGESIZE);
  // If sysconf reports failure with -1, the expected size is 2048 - 32 = 2016; a 4096-byte page
  // gives 4064.
  EXPECT_EQ(dax_pool::chunk_size(), static_cast<std::size_t>(page > 0 ? page : 2048) - 32);
}

TEST_F(pool_test, blocks_are_zeroed_aligned_and_distinct) {
  dax_pool pool;
  ASSERT_TRUE(pool.begin());
  EXPECT_EQ(live_chunks, 1);
  unsigned char* previous = nullptr;
  for (std::size_t size : {1u, 3u, 24u, 100u, 7u}) {
    auto* block = static_cast<unsigned char*>(pool.allocate(size));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0u);
    // Earlier blocks were filled with 0xff, so a block overlapping one of them fails this zero
    // check.
    for (std::size_t i = 0; i < size; ++i) EXPECT_EQ(block[i], 0) << size;
    std::memset(block, 0xff, size);  // must not reach any other block
    EXPECT_NE(block, previous);
    previous = block;
  }
  EXPECT_EQ(live_chunks, 1);  // all fit in the first chunk
  pool.release();
  EXPECT_EQ(live_chunks, 0);
}

TEST_F(pool_test, large_and_many_requests_take_new_chunks) {
  {
    dax_pool pool;
    ASSERT_TRUE(pool.begin());
    auto* big = static_cast<unsigned char*>(pool.allocate(3 * dax_pool::chunk_size()));
    ASSERT_NE(big, nullptr);
    // Touches the last requested byte, so the block must really span all three chunk sizes.
    big[3 * dax_pool::chunk_size() - 1] = 1;
    // With 4096-byte pages a chunk holds at most 63 such blocks (4064 / 64), so 1000 need at least
    // 16 chunks.
    for (int i = 0; i < 1000; ++i) ASSERT_NE(pool.allocate(64), nullptr);
    EXPECT_GT(live_chunks, 2);
  }
  EXPECT_EQ(live_chunks, 0);  // the destructor releases everything
}

TEST_F(pool_test, a_refusing_allocator_fails_the_request_only) {
  dax_pool pool;
  allocations_left = 0;
  EXPECT_FALSE(pool.begin());
  EXPECT_FALSE(pool.started());
  // The same pool must be able to start after a failed begin(), which uses up the one permitted
  // allocation.
  allocations_left = 1;
  ASSERT_TRUE(pool.begin());
  EXPECT_EQ(pool.allocate(2 * dax_pool::chunk_size()), nullptr);
  EXPECT_NE(pool.allocate(16), nullptr);  // still room in the first chunk
  // Rounding the largest size_t up to the alignment would wrap to 0, which must not pass as a
  // small request.
  EXPECT_EQ(pool.allocate(static_cast<std::size_t>(-1)), nullptr);
}

}  // namespace
