#include "assembler/core/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The size a new block gets: the block size, or an eighth more than the
// grown open object plus 100 bytes when that is larger.
std::size_t rule(std::size_t block_size, std::size_t open_size) {
  return std::max(block_size, open_size + open_size / 8 + 100);
}

bool aligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

// Block sizes follow the rule alone, whatever the chunk a block is cut
// from: the room of a new block is its size less what the open object
// brought along. Requests from tiny to larger than any chunk, so blocks
// come from the first small chunks, the mapped ones and chunks of their own.
TEST(pool_test, block_room_follows_the_rule_across_chunks) {
  struct request {
    std::size_t block_size;
    std::size_t open;  // bytes of the open object that move to a new block
    std::size_t beyond;  // then grown past the new block's room by this much
  };
  const request table[] = {
      {5000, 1, 1},         {5000, 5000, 5000},     {5000, 4000, 2000}, {5000, 7, 20000},
      {100, 3, 7},          {4096, 1, 4095},        {5000, 16, 70000},  {5000, 1, 3u << 20},
      {5000, 10, 9u << 20}, {64, 200, 65536 - 100}, {5000, 1, 1},
  };
  memory_pool pool(5000, memory_pool::default_alignment);
  for (const request& r : table) {
    SCOPED_TRACE(testing::Message() << r.block_size << " " << r.open << " " << r.beyond);
    pool.set_block_size(r.block_size);
    // Use up the block to its last byte, so the next bytes need a new one.
    pool.grow(pool.room());
    pool.finish();
    ASSERT_EQ(pool.room(), 0u);

    std::string bytes(r.open, '\0');
    for (std::size_t i = 0; i < r.open; ++i) bytes[i] = static_cast<char>('a' + i % 26);
    pool.grow(bytes.data(), bytes.size());
    EXPECT_TRUE(aligned(pool.object_base(), memory_pool::default_alignment));
    EXPECT_EQ(pool.room(), rule(r.block_size, r.open) - r.open);

    const std::size_t size = r.open + pool.room() + r.beyond;
    pool.grow(pool.room() + r.beyond);
    EXPECT_TRUE(aligned(pool.object_base(), memory_pool::default_alignment));
    EXPECT_EQ(pool.object_size(), size);
    EXPECT_EQ(pool.room(), rule(r.block_size, size) - size);
    EXPECT_EQ(std::string(pool.object_base(), r.open), bytes);
    pool.finish();
  }
}

// Finished objects never move and keep their bytes while later blocks are
// taken from the same and from new chunks.
TEST(pool_test, finished_objects_stay_put) {
  memory_pool pool(5000, memory_pool::default_alignment);
  struct kept {
    const char* at;
    std::string text;
  };
  std::vector<kept> objects;
  for (int i = 0; i < 20000; ++i) {
    const std::string text =
        "object " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x');
    char* at = static_cast<char*>(pool.allocate(text.size()));
    std::memcpy(at, text.data(), text.size());
    EXPECT_TRUE(aligned(at, memory_pool::default_alignment));
    objects.push_back({at, text});
    if (i % 1000 == 0) pool.allocate(std::size_t{1} << 20);  // now and then a large one
  }
  for (const kept& k : objects) ASSERT_EQ(std::string(k.at, k.text.size()), k.text);
}

// allocate_unaligned leaves the next open object right after its bytes;
// finish rounds the end up to the alignment but never past the block.
TEST(pool_test, unaligned_records_and_finish) {
  memory_pool pool(1000, 16);
  char* a = static_cast<char*>(pool.allocate_unaligned(24));
  EXPECT_EQ(pool.object_base(), a + 24);
  pool.grow(3);
  pool.finish();
  EXPECT_EQ(pool.next_free(), a + 32);
  // Fill the block to its last byte: finish stays at the end.
  pool.grow(pool.room());
  char* end = pool.next_free();
  pool.finish();
  EXPECT_EQ(pool.next_free(), end);
  EXPECT_EQ(pool.room(), 0u);
}

// A move hands over the blocks and the open object; the pool moved from is
// empty and takes new blocks of its own.
TEST(pool_test, move_hands_over_everything) {
  memory_pool first(256, memory_pool::default_alignment);
  char* kept = static_cast<char*>(first.allocate(5));
  std::memcpy(kept, "kept", 5);
  first.grow("open", 4);
  memory_pool second(std::move(first));
  EXPECT_STREQ(kept, "kept");
  EXPECT_EQ(std::string(second.object_base(), second.object_size()), "open");
  EXPECT_EQ(first.room(), 0u);
  EXPECT_EQ(first.object_size(), 0u);
  first.set_block_size(256);
  char* fresh = static_cast<char*>(first.allocate(3));
  EXPECT_EQ(first.room(), 256u - 16u);  // a block of its own: 3 bytes rounded up to 16
  EXPECT_TRUE(fresh < kept || fresh >= kept + 256);

  memory_pool third(64, 16);
  third.allocate(10);
  third = std::move(second);
  EXPECT_EQ(std::string(third.object_base(), third.object_size()), "open");
  EXPECT_STREQ(kept, "kept");
}

}  // namespace
