#include "assembler/core/hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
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

TEST(hash, hash_code_reference_values) {
  // Worked out with a separate implementation of the mixing steps: the
  // length, each 8-byte little-endian word and the final partial word are
  // multiplied in, then h ^= h >> 29, h *= 0xbf58476d1ce4e5b9, h ^= h >> 32.
  struct {
    std::string_view key;
    std::uint32_t code;
    std::uint32_t home;  // in a new table of 2048 slots
  } const cases[] = {
      {std::string_view(""), 0xea3d3dfc, 1532},
      {"a", 0x63e3b38c, 908},
      {"\xff", 0x8d99fb7a, 890},  // a byte above 127 counts as itself
      {"abcdefgh", 0xcb41c030, 48},   // one whole word, an empty tail
      {"abcdefghi", 0x848bcaa1, 673}, // a word and a one-byte tail
      {"L0", 0x99836054, 84},
      {"L1", 0x311e5623, 1571},
      // Every length of a last partial word, which is read in pieces.
      {"abc", 0x03db0942, 322},
      {"%d0", 0x20c40fc4, 1988},
      {"\xfe\x80\x01\x7f", 0xc0f77d93, 1427},
      {"movel", 0x65f0985c, 92},
      {"L99999", 0x41d9a8c8, 200},
      {"abcdefg", 0x332e6393, 915},
      {"fmovemx_longer", 0xc3a5f874, 116},  // a word and a six-byte tail
  };
  hash_table t;
  for (const auto& c : cases) {
    EXPECT_EQ(hash_code(c.key), c.code) << c.key;
    EXPECT_EQ(t.home_slot(c.key), c.home) << c.key;
  }
  // The code does not depend on the table's size: growing keeps the low bits.
  auto keys = make_keys(1100, "g");
  for (auto& k : keys) ASSERT_EQ(t.add(k.c_str(), &k), nullptr);
  ASSERT_EQ(t.slot_count(), 4096u);
  EXPECT_EQ(t.home_slot("a"), 0x63e3b38cu & 4095u);
}

// Families of similar names, as compilers and generators write them, spread
// over the table: the walk from a key's home slot to the key stays short.
TEST(hash, similar_names_make_no_long_runs) {
  for (const std::string prefix : {"L", ".L", "sym_", "x", "LBB0_"}) {
    hash_table t;
    auto keys = make_keys(200000, prefix);
    for (auto& k : keys) ASSERT_EQ(t.add(k.c_str(), &k), nullptr);
    std::uint64_t total = 0;
    std::uint32_t longest = 0;
    for (auto& k : keys) {
      long slot = t.slot_of(k);
      ASSERT_GE(slot, 0);
      std::uint32_t distance = (static_cast<std::uint32_t>(slot) - t.home_slot(k)) & t.mask();
      total += distance;
      longest = std::max(longest, distance);
    }
    // With a quarter to a half of the slots in use, random homes give a mean
    // walk below one slot and a longest one of a few dozen.
    EXPECT_LT(static_cast<double>(total) / keys.size(), 1.0) << prefix;
    EXPECT_LT(longest, 100u) << prefix;
  }
}

TEST(hash, keys_of_other_lengths_or_with_a_nul_are_other_keys) {
  hash_table t;
  std::string ab = "ab", abc = "abc";
  int v1 = 1, v2 = 2;
  ASSERT_EQ(t.add(ab.c_str(), &v1), nullptr);
  ASSERT_EQ(t.add(abc.c_str(), &v2), nullptr);
  EXPECT_EQ(t.lookup("ab"), &v1);
  EXPECT_EQ(t.lookup("abc"), &v2);
  EXPECT_EQ(t.lookup(std::string_view("ab\0c", 4)), nullptr);
  EXPECT_EQ(t.lookup(std::string_view("abc", 2)), &v1);  // a prefix as its own key
  EXPECT_EQ(t.lookup(""), nullptr);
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

TEST(hash, pinned_entries_behave_as_the_others) {
  hash_table t;
  auto early = make_keys(300, "%r");
  auto later = make_keys(5000, "L");
  std::vector<int> v(6000);
  for (int i = 0; i < 300; ++i) ASSERT_EQ(t.add(early[i].c_str(), &v[i]), nullptr);
  t.pin_entries();
  EXPECT_EQ(t.pinned(), 300u);
  EXPECT_EQ(t.used(), 300u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(t.add(later[i].c_str(), &v[300 + i]), nullptr);
  EXPECT_EQ(t.used(), 5300u);
  EXPECT_EQ(t.pinned(), 300u);  // later keys go to the main table, which grew
  EXPECT_EQ(t.slot_count(), 16384u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(t.lookup(early[i]), &v[i]);
  for (int i = 0; i < 5000; ++i) EXPECT_EQ(t.lookup(later[i]), &v[300 + i]);
  // A pinned key is present for add, replaced by put, and removed where it
  // is. The pinned version moves with each change to the pinned entries and
  // with nothing else.
  std::uint64_t version = t.pinned_version();
  std::string copy = early[7];
  EXPECT_STREQ(t.add(copy.c_str(), &v[5999]), "exists");
  EXPECT_EQ(t.lookup(early[7]), &v[7]);
  EXPECT_EQ(t.pinned_version(), version);
  void* previous = &v[0];
  EXPECT_EQ(t.put(copy.c_str(), &v[5999], &previous), nullptr);
  EXPECT_EQ(previous, &v[7]);
  EXPECT_NE(t.pinned_version(), version);
  version = t.pinned_version();
  EXPECT_EQ(t.lookup(early[7]), &v[5999]);
  EXPECT_EQ(t.used(), 5300u);
  EXPECT_EQ(t.remove(early[7]), &v[5999]);
  EXPECT_NE(t.pinned_version(), version);
  version = t.pinned_version();
  EXPECT_EQ(t.lookup(early[7]), nullptr);
  EXPECT_EQ(t.remove(early[7]), nullptr);
  EXPECT_EQ(t.used(), 5299u);
  // Added again, it is an ordinary key of the main table.
  EXPECT_EQ(t.add(early[7].c_str(), &v[7]), nullptr);
  EXPECT_EQ(t.lookup(early[7]), &v[7]);
  EXPECT_GE(t.slot_of(early[7]), 0);
  EXPECT_EQ(t.remove(later[0]), &v[300]);
  EXPECT_EQ(t.lookup(later[0]), nullptr);
  EXPECT_EQ(t.put(later[1].c_str(), &v[0], &previous), nullptr);
  EXPECT_EQ(previous, &v[301]);
  EXPECT_EQ(t.pinned_version(), version);  // main-table changes leave it
  std::string fresh = "fresh";
  EXPECT_EQ(t.put(fresh.c_str(), &v[1], &previous), nullptr);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(t.remove(fresh), &v[1]);
  // Another table never has the same version.
  hash_table other;
  other.pin_entries();
  EXPECT_NE(other.pinned_version(), t.pinned_version());
  t.pin_entries();
  EXPECT_NE(t.pinned_version(), version);
  // Every entry is visited once.
  std::size_t visited = 0;
  t.for_each([&](const char*, void*) { ++visited; });
  EXPECT_EQ(visited, t.used());
  EXPECT_EQ(visited, 5299u);
}

// Adding and removing over and over (as the formal parameters of macros
// do) keeps a small table small, and the entries that stay are still found
// and visited in the order they were added.
TEST(hash, long_add_and_remove_churn) {
  hash_table t;
  auto stay = make_keys(10, "keep");
  auto passing = make_keys(20000, "tmp");
  int v = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(t.add(stay[i].c_str(), &stay[i]), nullptr);
    for (int j = 0; j < 2000; ++j) {
      const std::string& k = passing[i * 2000 + j];
      ASSERT_EQ(t.add(k.c_str(), &v), nullptr);
      ASSERT_EQ(t.remove(k), &v);
    }
  }
  EXPECT_EQ(t.used(), 10u);
  EXPECT_EQ(t.slot_count(), 2048u);
  for (auto& k : stay) EXPECT_EQ(t.lookup(k), &k);
  for (auto& k : passing) EXPECT_EQ(t.lookup(k), nullptr);
  std::vector<std::string> order;
  t.for_each([&](const char* k, void*) { order.push_back(k); });
  EXPECT_EQ(order, stay);
  // A removed key can come back.
  ASSERT_EQ(t.add(passing[0].c_str(), &v), nullptr);
  EXPECT_EQ(t.lookup(passing[0]), &v);
  EXPECT_EQ(t.used(), 11u);
}

// The entries lie in blocks of 16, 32, 64 ... entries: every entry just
// before and after a block boundary keeps its value through growth, removal
// and the compaction that follows many removals, and the visiting order
// stays the order of adding.
TEST(hash, entries_across_block_boundaries) {
  hash_entry_store store;
  // Boundaries at 16, 48, 112, 240, ... (16 * (2^k - 1)).
  const std::uint32_t count = 16 * ((1u << 9) - 1) + 5;
  std::vector<std::string> keys = make_keys(static_cast<int>(count), "e");
  for (std::uint32_t i = 0; i < count; ++i)
    ASSERT_TRUE(store.push_back(hash_entry{keys[i].c_str(), &keys[i], i, i}));
  ASSERT_EQ(store.size(), count);
  for (std::uint32_t k = 0; k <= 9; ++k) {
    const std::uint32_t boundary = 16 * ((1u << k) - 1);
    for (std::uint32_t i : {boundary - 1, boundary, boundary + 1}) {
      if (i >= count) continue;
      EXPECT_EQ(store[i].key, keys[i].c_str()) << i;
      EXPECT_EQ(store[i].code, i);
    }
  }
  // Visiting goes block by block: every entry once, in order, with its index.
  std::uint32_t visited = 0;
  store.for_each([&](const hash_entry& e, std::uint32_t index) {
    EXPECT_EQ(index, visited);
    EXPECT_EQ(e.key, keys[visited].c_str());
    ++visited;
  });
  EXPECT_EQ(visited, count);
  // Every third entry removed, then dropped: the rest close up in order.
  for (std::uint32_t i = 0; i < count; i += 3) store[i].key = nullptr;
  store.drop_removed();
  ASSERT_EQ(store.size(), count - (count + 2) / 3);
  std::uint32_t j = 0;
  for (std::uint32_t i = 0; i < count; ++i)
    if (i % 3 != 0) {
      ASSERT_EQ(store[j].key, keys[i].c_str()) << i;
      ++j;
    }
  store.clear();
  EXPECT_EQ(store.size(), 0u);
  ASSERT_TRUE(store.push_back(hash_entry{keys[0].c_str(), nullptr, 0, 0}));
  EXPECT_EQ(store[0].key, keys[0].c_str());

  // The same through the table: many keys, half of them removed (so that the
  // order is compacted), the rest visited in the order they came.
  hash_table t;
  for (std::uint32_t i = 0; i < count; ++i) ASSERT_EQ(t.add(keys[i].c_str(), &keys[i]), nullptr);
  for (std::uint32_t i = 0; i < count; i += 2) ASSERT_EQ(t.remove(keys[i]), &keys[i]);
  std::vector<std::string> order;
  t.for_each([&](const char* k, void* v) {
    EXPECT_EQ(v, static_cast<void*>(&keys[order.size() * 2 + 1]));
    order.push_back(k);
  });
  ASSERT_EQ(order.size(), count / 2);
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], keys[2 * i + 1]);
  for (std::uint32_t i = 1; i < count; i += 2) EXPECT_EQ(t.lookup(keys[i]), &keys[i]);
  for (std::uint32_t i = 0; i < count; i += 2) EXPECT_EQ(t.lookup(keys[i]), nullptr);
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

namespace {

// Slot arrays just below, at and above the size from which they are mapped
// on their own: every slot empty when made, every slot writable, and a move
// hands the slots over.
TEST(hash, slot_arrays_of_every_kind_start_empty) {
  const std::size_t mapped_from = (std::size_t{2} << 20) / sizeof(hash_slot);
  for (std::size_t count : {std::size_t{1}, std::size_t{2049}, mapped_from - 1, mapped_from,
                            mapped_from + 1, 3 * mapped_from + 7}) {
    hash_slot_array slots = hash_slot_array::make(count);
    ASSERT_NE(slots.data(), nullptr) << count;
    ASSERT_EQ(slots.size(), count);
    std::size_t occupied = 0;
    for (std::size_t i = 0; i < count; ++i)
      if (slots.data()[i].code != 0 || slots.data()[i].ref != 0) ++occupied;
    EXPECT_EQ(occupied, 0u) << count;
    slots.data()[0] = hash_slot{1, 2};
    slots.data()[count - 1] = hash_slot{3, 4};
    hash_slot_array moved = std::move(slots);
    EXPECT_EQ(slots.data(), nullptr);
    EXPECT_EQ(slots.size(), 0u);
    ASSERT_EQ(moved.size(), count);
    EXPECT_EQ(moved.data()[count - 1].ref, 4u);
    moved.clear();
    EXPECT_EQ(moved.data()[0].ref, 0u);
    EXPECT_EQ(moved.data()[count - 1].code, 0u);
  }
}

// A table of a few hundred thousand keys: its slot arrays are the mapped
// kind from 2^18 slots on. Every key is found through growth, through
// removals and the re-placing at the same size that many removals bring,
// and after adding again.
TEST(hash, large_table_through_growth_removal_and_re_placing) {
  hash_table t;
  const int count = 300000;
  auto keys = make_keys(count, "L");
  for (int i = 0; i < count; ++i) ASSERT_EQ(t.add(keys[i].c_str(), &keys[i]), nullptr);
  // Half full at most: 300000 keys need 2^20 slots.
  EXPECT_EQ(t.slot_count(), std::size_t{1} << 20);
  for (int i = 0; i < count; ++i) ASSERT_EQ(t.lookup(keys[i]), &keys[i]) << keys[i];
  EXPECT_EQ(t.lookup("L300000"), nullptr);
  // Two of every three removed: more removed than left, so the entries are
  // placed afresh in an array of the same size.
  for (int i = 0; i < count; ++i)
    if (i % 3 != 0) ASSERT_EQ(t.remove(keys[i]), &keys[i]);
  EXPECT_EQ(t.used(), 100000u);
  EXPECT_EQ(t.slot_count(), std::size_t{1} << 20);
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(t.lookup(keys[i]), i % 3 == 0 ? &keys[i] : nullptr) << keys[i];
  for (int i = 1; i < count; i += 3) ASSERT_EQ(t.add(keys[i].c_str(), &keys[0]), nullptr);
  for (int i = 0; i < count; ++i) {
    const void* expected = i % 3 == 0 ? &keys[i] : i % 3 == 1 ? &keys[0] : nullptr;
    ASSERT_EQ(t.lookup(keys[i]), expected) << keys[i];
  }
}

}  // namespace

namespace {

// A large table (where the entries used last are kept beside the slots)
// answers as a plain map does through a long random run of adding,
// replacing, removing and looking up, with keys looked up again right after
// they changed or went, keys that share the low bits of their codes, and
// the entries pinned in the middle of the run.
TEST(hash, large_table_answers_as_a_map_does) {
  auto keys = make_keys(40000, ".L");
  std::vector<int> values(keys.size());
  hash_table t;
  std::unordered_map<std::string, void*> model;
  std::mt19937 random(16);
  auto check = [&](const std::string& k) {
    const std::string copy = k;  // the same text at another address
    auto it = model.find(k);
    ASSERT_EQ(t.lookup(copy), it == model.end() ? nullptr : it->second) << k;
  };
  for (int step = 0; step < 200000; ++step) {
    // Mostly adding at first, so that the table grows past 2^16 slots.
    const std::size_t i = random() % keys.size();
    const std::string& k = keys[i];
    const unsigned op = step < 30000 ? 0 : random() % 8;
    if (op <= 2) {
      const char* r = t.add(k.c_str(), &values[i]);
      ASSERT_EQ(r == nullptr, model.emplace(k, &values[i]).second) << k;
    } else if (op == 3) {
      void* replaced = reinterpret_cast<void*>(&values[(i + 1) % values.size()]);
      ASSERT_EQ(t.put(k.c_str(), replaced), nullptr);
      model[k] = replaced;
    } else if (op == 4) {
      auto it = model.find(k);
      ASSERT_EQ(t.remove(k), it == model.end() ? nullptr : it->second) << k;
      if (it != model.end()) model.erase(it);
    }
    check(k);
    check(keys[(i + 4096) % keys.size()]);
    if (step == 120000) t.pin_entries();
  }
  EXPECT_GE(t.size_log(), 16u);
  EXPECT_EQ(t.used(), model.size());
  for (const std::string& k : keys) check(k);
}

}  // namespace

namespace {

// The one-search form of "look up, and add when absent" leaves a table
// exactly as the two calls do: the same answers, the same entries in the
// same order, every key in the same slot, and the same growth, through a
// random run that also replaces, removes and pins entries (deleted slots are
// offered again) and passes the size where the recent entries are kept.
TEST(hash, find_or_reserve_then_enter_is_lookup_then_add) {
  auto keys = make_keys(50000, "L");
  std::vector<int> values(keys.size());
  hash_table two_calls, one_search;
  std::mt19937 random(5);
  for (int step = 0; step < 160000; ++step) {
    const std::size_t i = random() % keys.size();
    const std::string& k = keys[i];
    const std::string copy = k;  // looked up at another address
    const unsigned op = step < 40000 ? 0 : random() % 6;
    if (op <= 2) {
      void* expected = two_calls.lookup(copy);
      if (!expected) ASSERT_EQ(two_calls.add(k.c_str(), &values[i]), nullptr);
      const hash_table::reservation r = one_search.find_or_reserve(copy);
      ASSERT_EQ(r.found, expected != nullptr) << k;
      if (r.found) {
        ASSERT_EQ(r.value, expected) << k;
      } else {
        ASSERT_EQ(one_search.enter_reserved(r, k.c_str(), &values[i]), nullptr) << k;
      }
    } else if (op == 3) {
      void* replaced = &values[(i + 1) % values.size()];
      ASSERT_EQ(two_calls.put(k.c_str(), replaced), nullptr);
      ASSERT_EQ(one_search.put(k.c_str(), replaced), nullptr);
    } else if (op == 4) {
      ASSERT_EQ(two_calls.remove(k), one_search.remove(k)) << k;
    } else {
      ASSERT_EQ(two_calls.lookup(copy), one_search.lookup(copy)) << k;
    }
    if (step == 20) {
      two_calls.pin_entries();
      one_search.pin_entries();
    }
    ASSERT_EQ(two_calls.size_log(), one_search.size_log()) << step;
    ASSERT_EQ(two_calls.used(), one_search.used()) << step;
  }
  EXPECT_GE(one_search.size_log(), 16u);
  std::vector<std::pair<const char*, void*>> a, b;
  two_calls.for_each([&](const char* key, void* value) { a.emplace_back(key, value); });
  one_search.for_each([&](const char* key, void* value) { b.emplace_back(key, value); });
  EXPECT_EQ(a, b);
  for (const std::string& k : keys) ASSERT_EQ(two_calls.slot_of(k), one_search.slot_of(k)) << k;
}

}  // namespace

namespace {

// Two different keys of the same length with the same hash code: `prefix`
// and a fixed-width number, searched until two codes meet (about 2^16 keys
// are enough for a 32-bit code).
std::pair<std::string, std::string> same_code_pair(const std::string& prefix, int width) {
  std::unordered_map<std::uint32_t, std::string> seen;
  for (long n = 0;; ++n) {
    std::string digits = std::to_string(n);
    if (static_cast<int>(digits.size()) > width) return {};
    std::string key = prefix + std::string(width - digits.size(), '0') + digits;
    auto [it, fresh] = seen.emplace(hash_code(key), key);
    if (!fresh) return {it->second, key};
  }
}

// Keys that only the comparison of their texts tells apart (same code, same
// length), of each length class the comparison treats in its own way (up to
// 8 bytes, up to 16 in two words, longer), differing early or only at the
// end. Neither is found under the other, by each kind of search, in the main
// and the pinned table.
TEST(hash, keys_with_the_same_code_and_length_stay_apart) {
  const struct {
    std::string prefix;
    int width;
  } families[] = {{"", 6}, {"L", 7}, {"", 8}, {"", 9}, {"long_name_", 6}, {"x", 15},
                      {"a_rather_longer_name_", 6}};
  for (const auto& family : families) {
    const auto [a, b] = same_code_pair(family.prefix, family.width);
    ASSERT_FALSE(a.empty()) << family.prefix << family.width;
    ASSERT_NE(a, b);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_EQ(hash_code(a), hash_code(b));
    for (bool pinned : {false, true}) {
      hash_table t;
      int value_a = 1, value_b = 2;
      ASSERT_EQ(t.add(a.c_str(), &value_a), nullptr);
      if (pinned) t.pin_entries();
      const std::string copy_b = b;  // looked up at another address
      EXPECT_EQ(t.lookup(copy_b), nullptr) << a << " " << b;
      const hash_table::reservation r = t.find_or_reserve(copy_b);
      ASSERT_FALSE(r.found) << a << " " << b;
      ASSERT_EQ(t.enter_reserved(r, b.c_str(), &value_b), nullptr);
      EXPECT_EQ(t.lookup(std::string(a)), &value_a);
      EXPECT_EQ(t.lookup(copy_b), &value_b);
      EXPECT_EQ(t.find_or_reserve(std::string(a)).value, &value_a);
      EXPECT_EQ(t.remove(std::string(a)), &value_a);
      EXPECT_EQ(t.lookup(copy_b), &value_b);
      EXPECT_EQ(t.lookup(std::string(a)), nullptr);
    }
  }
}

}  // namespace
