// The stream cache: at most ten streams open, least recently used closed
// first, closed streams reopened at their saved position.
#include "objlib/cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "objlib/dax.h"
#include "test_support.h"

using namespace test_support;

namespace {

class cache_test : public testing::Test {
 protected:
  ~cache_test() override {
    for (dax_handle* h : handles) dax_release(h);
  }

  // Opens n more handles on files f<i>, writing "<i>-" into each (i counts
  // on from the handles already open).
  void open_files(int n) {
    for (int k = 0; k < n; ++k) {
      std::size_t i = names.size();
      names.push_back(dir.file("f" + std::to_string(i)));
      dax_handle* h = dax_create_output(names.back().c_str(), "coff-m68k");
      ASSERT_NE(h, nullptr);
      handles.push_back(h);
      std::string tag = std::to_string(i) + "-";
      ASSERT_EQ(dax_put_bytes(tag.data(), 1, tag.size(), h), tag.size());
    }
  }

  // Walks the ring from the head and checks its links and count.
  void check_ring() {
    int n = 0;
    dax_handle* head = dax_cache_head();
    if (head) {
      dax_handle* p = head;
      do {
        EXPECT_NE(p->stream, nullptr);
        EXPECT_EQ(p->lru_next->lru_prev, p);
        p = p->lru_next;
        ++n;
      } while (p != head && n <= 100);
    }
    EXPECT_EQ(n, dax_cache_open_count());
    EXPECT_LE(n, dax_cache_limit);
  }

  scratch_dir dir;
  std::vector<std::string> names;
  std::vector<dax_handle*> handles;
};

TEST_F(cache_test, the_eleventh_open_closes_the_least_recently_used) {
  open_files(10);
  EXPECT_EQ(dax_cache_open_count(), 10);
  for (dax_handle* h : handles) EXPECT_NE(h->stream, nullptr);
  open_files(1);  // handle 10
  EXPECT_EQ(dax_cache_open_count(), 10);
  EXPECT_EQ(handles[0]->stream, nullptr);
  EXPECT_EQ(handles[0]->saved_position, 2);  // after "0-"
  for (int i = 1; i <= 10; ++i) EXPECT_NE(handles[i]->stream, nullptr) << i;
  check_ring();

  // Writing again reopens it for update at its saved position; now handle 1
  // is the least recently used and goes.
  ASSERT_EQ(dax_put_bytes("more", 1, 4, handles[0]), 4u);
  EXPECT_NE(handles[0]->stream, nullptr);
  EXPECT_EQ(dax_cache_head(), handles[0]);
  EXPECT_EQ(handles[1]->stream, nullptr);
  EXPECT_EQ(dax_cache_open_count(), 10);
  check_ring();

  for (dax_handle* h : handles) EXPECT_TRUE(dax_release(h));
  handles.clear();
  EXPECT_EQ(dax_cache_open_count(), 0);
  EXPECT_EQ(read_text(names[0]), "0-more");
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(read_text(names[i]), std::to_string(i) + "-");
}

TEST_F(cache_test, use_makes_a_stream_recent) {
  open_files(10);
  EXPECT_EQ(dax_position(handles[0]), 2);  // handle 0 becomes the most recent
  EXPECT_EQ(dax_cache_head(), handles[0]);
  open_files(1);
  EXPECT_NE(handles[0]->stream, nullptr);
  EXPECT_EQ(handles[1]->stream, nullptr);
  check_ring();
}

TEST_F(cache_test, releasing_a_closed_handle_does_not_reopen_it) {
  open_files(11);
  ASSERT_EQ(handles[0]->stream, nullptr);
  EXPECT_TRUE(dax_release(handles[0]));
  handles.erase(handles.begin());
  EXPECT_EQ(dax_cache_open_count(), 10);
  for (dax_handle* h : handles) EXPECT_NE(h->stream, nullptr);  // nobody else was closed
  EXPECT_EQ(read_text(names[0]), "0-");
  check_ring();
}

TEST_F(cache_test, a_move_by_zero_does_not_touch_a_closed_stream) {
  open_files(11);
  dax_handle* h = handles[0];
  ASSERT_EQ(h->stream, nullptr);
  EXPECT_EQ(dax_move_to(h, 0, 1), 0);
  EXPECT_EQ(h->stream, nullptr);
  EXPECT_NE(handles[1]->stream, nullptr);
  // Any other move reopens it at the saved position first.
  EXPECT_EQ(dax_move_to(h, -1, 1), 0);
  EXPECT_NE(h->stream, nullptr);
  EXPECT_EQ(dax_position(h), 1);
  EXPECT_EQ(handles[1]->stream, nullptr);
  check_ring();
}

TEST_F(cache_test, a_file_removed_meanwhile_is_created_again) {
  open_files(11);
  ASSERT_EQ(handles[0]->stream, nullptr);
  std::filesystem::remove(names[0]);
  ASSERT_EQ(dax_put_bytes("x", 1, 1, handles[0]), 1u);
  EXPECT_TRUE(dax_release(handles[0]));
  handles.erase(handles.begin());
  EXPECT_EQ(read_text(names[0]), std::string("\0\0x", 3));
}

TEST_F(cache_test, many_handles_written_in_turn_keep_their_contents) {
  constexpr int count = 37;
  open_files(count);
  std::vector<std::string> expected;
  for (int i = 0; i < count; ++i) expected.push_back(std::to_string(i) + "-");
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < count; ++i) {
      // Every other round goes backwards so that both ends of the ring close.
      int k = round % 2 ? count - 1 - i : i;
      char c = static_cast<char>('a' + (k * 7 + round) % 26);
      ASSERT_EQ(dax_put_bytes(&c, 1, 1, handles[k]), 1u);
      expected[k] += c;
      ASSERT_LE(dax_cache_open_count(), dax_cache_limit);
    }
    check_ring();
  }
  // Rewrite the first byte of each through a seek from the start.
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(dax_move_to(handles[i], 0, 0), 0);
    ASSERT_EQ(dax_put_bytes("#", 1, 1, handles[i]), 1u);
    expected[i][0] = '#';
  }
  for (dax_handle* h : handles) EXPECT_TRUE(dax_release(h));
  handles.clear();
  EXPECT_EQ(dax_cache_open_count(), 0);
  EXPECT_EQ(dax_cache_head(), nullptr);
  for (int i = 0; i < count; ++i) EXPECT_EQ(read_text(names[i]), expected[i]) << i;
}

TEST_F(cache_test, read_handles_share_the_limit) {
  open_files(5);
  std::vector<dax_handle*> readers;
  for (int i = 0; i < 8; ++i) {
    dax_handle* r = dax_open_input(names[i % 5].c_str(), "coff-m68k");
    ASSERT_NE(r, nullptr);
    readers.push_back(r);
  }
  EXPECT_EQ(dax_cache_open_count(), 10);
  // The three oldest writers were closed to make room.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(handles[i]->stream, nullptr);
  unsigned char b[2];
  ASSERT_EQ(dax_get_bytes(b, 1, 2, readers[0]), 2u);
  EXPECT_EQ(b[0], '0');
  check_ring();
  for (dax_handle* r : readers) EXPECT_TRUE(dax_release(r));
}

}  // namespace
