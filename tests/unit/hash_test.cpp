#include "assembler/core/hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys owned by the test for as long as the table lives.
std::vector<std::string> make_keys(int count, const std::string& prefix) {
  std::vector<std::string> keys;
  keys.reserve(count);
  for (int i = 0; i < count; ++i) keys.push_back(prefix + std::to_string(i));
  return keys;
}

// Keys (from a generated set) whose home slot in a fresh table is `slot`.
std::vector<std::string> keys_with_home(const hash_table& t, std::uint32_t slot, int wanted) {
  std::vector<std::string> found;
  for (int i = 0; found.size() < static_cast<std::size_t>(wanted) && i < 2000000; ++i) {
    std::string k = "k" + std::to_string(i);
    if (t.home_slot(k) == slot) found.push_back(k);
  }
  return found;
}

TEST(hash, hash_code_by_hand) {
  hash_table t;
  // Size 2^11: h = h + c; h = (h >> 8) + h * 8 + c per byte.
  EXPECT_EQ(t.home_slot("a"), 873u);  // 97 -> 0 + 776 + 97
  // Bytes above 127 count as negative: 0xff is -1 -> -1 + -8 + -1 = -10.
  EXPECT_EQ(hash_code("\xff", 11), -10);
  EXPECT_EQ(t.home_slot("\xff"), 2038u);
  EXPECT_EQ(hash_code("\x80", 11), -1153);  // -1 - 1024 - 128
  EXPECT_EQ(t.home_slot("\x80"), 895u);
  // The shift depends on the size: 2^12 shifts by 9.
  EXPECT_EQ(hash_code("ab", 12), ((((97 >> 9) + 97 * 8 + 97) + 98) >> 9) +
                                     (((97 >> 9) + 97 * 8 + 97) + 98) * 8 + 98);
}

TEST(hash, growth_after_half_full) {
  hash_table t;
  auto keys = make_keys(1026, "sym");
  EXPECT_EQ(t.slot_count(), 2048u);
  EXPECT_EQ(t.grow_threshold(), 1024u);
  for (int i = 0; i < 1025; ++i) ASSERT_EQ(t.add(keys[i].c_str(), &keys[i]), nullptr);
  EXPECT_EQ(t.slot_count(), 2048u);
  EXPECT_EQ(t.used(), 1025u);
  ASSERT_EQ(t.add(keys[1025].c_str(), &keys[1025]), nullptr);
  EXPECT_EQ(t.slot_count(), 4096u);
  EXPECT_EQ(t.mask(), 4095u);
  EXPECT_EQ(t.size_log(), 12u);
  EXPECT_EQ(t.grow_threshold(), 2048u);
  EXPECT_EQ(t.used(), 1026u);
  for (auto& k : keys) {
    // A different pointer with equal text finds the entry too.
    std::string copy = k;
    EXPECT_EQ(t.lookup(copy), &k);
  }
}

TEST(hash, add_put_and_remove_results) {
  hash_table t;
  int one = 1, two = 2;
  std::string key = "alpha", same_text = "alpha";
  EXPECT_EQ(t.add(key.c_str(), &one), nullptr);
  EXPECT_STREQ(t.add(same_text.c_str(), &two), "exists");
  EXPECT_EQ(t.lookup("alpha"), &one);
  EXPECT_EQ(t.put(same_text.c_str(), &two), nullptr);
  EXPECT_EQ(t.lookup("alpha"), &two);
  EXPECT_EQ(t.used(), 1u);
  // The stored key pointer is the first one.
  const char* stored = nullptr;
  t.for_each([&](const char* k, void*) { stored = k; });
  EXPECT_EQ(stored, key.c_str());
  EXPECT_EQ(t.lookup("alph"), nullptr);
  EXPECT_EQ(t.lookup("alphab"), nullptr);
  EXPECT_EQ(t.remove("alpha"), &two);
  EXPECT_EQ(t.remove("alpha"), nullptr);
  EXPECT_EQ(t.lookup("alpha"), nullptr);
  EXPECT_EQ(t.used(), 0u);
}

TEST(hash, collisions_survive_deletion_and_deleted_slot_is_reused) {
  hash_table t;
  auto keys = keys_with_home(t, 100, 4);
  ASSERT_EQ(keys.size(), 4u);
  int v[4] = {0, 1, 2, 3};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(t.add(keys[i].c_str(), &v[i]), nullptr);
  EXPECT_EQ(t.slot_of(keys[0]), 100);
  EXPECT_EQ(t.slot_of(keys[1]), 101);
  EXPECT_EQ(t.slot_of(keys[2]), 102);
  EXPECT_EQ(t.remove(keys[1]), &v[1]);
  // The key behind the deleted slot is still found.
  EXPECT_EQ(t.lookup(keys[2]), &v[2]);
  EXPECT_EQ(t.slot_of(keys[2]), 102);
  // A new key with the same home takes the deleted slot.
  ASSERT_EQ(t.add(keys[3].c_str(), &v[3]), nullptr);
  EXPECT_EQ(t.slot_of(keys[3]), 101);
  // Re-adding a present key behind a deleted slot is still "exists".
  EXPECT_EQ(t.remove(keys[3]), &v[3]);
  EXPECT_STREQ(t.add(keys[2].c_str(), &v[0]), "exists");
}

TEST(hash, probe_wraps_past_the_guard) {
  hash_table t;
  auto keys = keys_with_home(t, 2047, 3);
  ASSERT_EQ(keys.size(), 3u);
  int v[3] = {};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(t.add(keys[i].c_str(), &v[i]), nullptr);
  EXPECT_EQ(t.slot_of(keys[0]), 2047);
  EXPECT_EQ(t.slot_of(keys[1]), 0);
  EXPECT_EQ(t.slot_of(keys[2]), 1);
  EXPECT_EQ(t.lookup(keys[2]), &v[2]);
  EXPECT_EQ(t.remove(keys[1]), &v[1]);
  EXPECT_EQ(t.lookup(keys[2]), &v[2]);
}

TEST(hash, free_function_interface) {
  auto table = hash_create();
  int v = 7;
  EXPECT_EQ(hash_add(table.get(), "x", &v), nullptr);
  EXPECT_EQ(hash_lookup(table.get(), "x"), &v);
  EXPECT_EQ(hash_put(table.get(), "y", &v), nullptr);
  EXPECT_EQ(hash_remove(table.get(), "y"), &v);
  hash_destroy(table);
  EXPECT_EQ(table, nullptr);
}

}  // namespace
