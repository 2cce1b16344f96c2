/*
 * A string-keyed hash table with open addressing: a key goes into the first free slot at or after
 * its home slot, wrapping at the end. Lookups, insertions and removals all go through probe, and
 * grow doubles the slots when insert finds too many in use. The table stores the caller's key
 * pointer, not a copy, so key text must stay unchanged while it is in the table.
 */
#include "assembler/core/hash.h"

#include <cstring>
#include <new>

namespace {

constexpr unsigned initial_size_log = 11;

// Key text equal to the stored key text.
bool same_key(const char* stored, std::string_view key) {
  // Even for the same pointer the end is checked, because the view may cover just the start of the
  // stored text: "ab" must not match "abc".
  if (stored == key.data()) return stored[key.size()] == '\0';
  return std::strncmp(stored, key.data(), key.size()) == 0 && stored[key.size()] == '\0';
}

}  // namespace

std::int32_t hash_code(std::string_view key, unsigned size_log) {
  // Bytes count as signed 8-bit values; arithmetic wraps at 32 bits.
  std::uint32_t h = 0;
  // The shift depends on the table size, so a key's code changes when the table grows. size_log
  // must be at least 3.
  const unsigned shift = size_log - 3;
  for (char ch : key) {
    auto c = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(ch)));
    h += c;
    auto shifted = static_cast<std::uint32_t>(static_cast<std::int32_t>(h) >> shift);
    // For "a" (97) and size_log 11 the shift is 8: h becomes 97, then 0 + 776 + 97 = 873.
    h = shifted + h * 8 + c;
  }
  return static_cast<std::int32_t>(h);
}

// The extra slot is the guard that ends a scan; it never holds a key.
hash_table::hash_table() : slots_((std::size_t{1} << initial_size_log) + 1) {}

std::uint32_t hash_table::home_slot(std::string_view key) const {
  return static_cast<std::uint32_t>(hash_code(key, size_log_)) & mask_;
}

hash_table::probe_result hash_table::probe(std::string_view key) const {
  auto* slots = const_cast<hash_slot*>(slots_.data());
  hash_slot* guard = slots + mask_ + 1;
  hash_slot* first_deleted = nullptr;
  hash_slot* slot = slots + home_slot(key);
  // Up to the guard, then once more from slot 0.
  for (int round = 0; round < 2; ++round) {
    for (; slot != guard; ++slot) {
      if (!slot->key) return {first_deleted ? first_deleted : slot, false};
      if (slot->key == hash_deleted_key) {
        // The search goes on past a deleted slot, since the key may lie further along; only an
        // empty slot proves it absent.
        if (!first_deleted) first_deleted = slot;
      } else if (same_key(slot->key, key)) {
        return {slot, true};
      }
    }
    slot = slots;
  }
  // Only live and deleted slots: the table is never that full, but a
  // deleted slot can still take the key.
  return {first_deleted, false};
}

void* hash_table::lookup(std::string_view key) const {
  probe_result r = probe(key);
  // A key stored with a null value looks the same as a missing key.
  return r.found ? r.slot->value : nullptr;
}

const char* hash_table::insert(const char* key, void* value, bool replace) {
  // Growing comes before probing because it moves the slots and would invalidate the result.
  if (used_ > grow_threshold_ && !grow()) return "no room";
  probe_result r = probe(key);
  if (r.found) {
    if (!replace) return "exists";
    // The key pointer stored first is kept; only the value changes.
    r.slot->value = value;
    return nullptr;
  }
  if (!r.slot) return "no room";
  r.slot->key = key;
  r.slot->value = value;
  ++used_;
  return nullptr;
}

const char* hash_table::add(const char* key, void* value) { return insert(key, value, false); }
const char* hash_table::put(const char* key, void* value) { return insert(key, value, true); }

void* hash_table::remove(std::string_view key) {
  probe_result r = probe(key);
  if (!r.found) return nullptr;
  void* value = r.slot->value;
  // Emptying the slot instead would end probes early and hide keys placed beyond it.
  r.slot->key = hash_deleted_key;
  r.slot->value = nullptr;
  --used_;
  return value;
}

long hash_table::slot_of(std::string_view key) const {
  probe_result r = probe(key);
  return r.found ? static_cast<long>(r.slot - slots_.data()) : -1;
}

bool hash_table::grow() {
  std::vector<hash_slot> old;
  try {
    // Allocated before anything changes, so a failure leaves the table intact. With 2048 slots,
    // this makes 4096 plus the guard.
    old.assign(std::size_t{2} * (mask_ + 1) + 1, hash_slot{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  old.swap(slots_);
  mask_ = 2 * mask_ + 1;
  // Must be updated together with mask_ before the keys are probed again, as home_slot uses both.
  ++size_log_;
  grow_threshold_ *= 2;
  used_ = 0;
  for (std::size_t i = 0; i + 1 < old.size(); ++i) {
    const hash_slot& s = old[i];
    // Deleted markers are dropped here, so the new table starts without them.
    if (!s.key || s.key == hash_deleted_key) continue;
    probe_result r = probe(s.key);
    r.slot->key = s.key;
    r.slot->value = s.value;
    ++used_;
  }
  return true;
}

std::unique_ptr<hash_table> hash_create() { return std::make_unique<hash_table>(); }
void hash_destroy(std::unique_ptr<hash_table>& table) { table.reset(); }
void* hash_lookup(const hash_table* table, std::string_view key) { return table->lookup(key); }
const char* hash_add(hash_table* table, const char* key, void* value) {
  return table->add(key, value);
}
const char* hash_put(hash_table* table, const char* key, void* value) {
  return table->put(key, value);
}
void* hash_remove(hash_table* table, std::string_view key) { return table->remove(key); }
