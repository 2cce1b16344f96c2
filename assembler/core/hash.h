// String-keyed hash tables: open addressing with linear probing in a
// power-of-two array plus one guard slot, doubling when half full. The table
// stores the caller's key pointer, not a copy: the key text must stay alive
// and unchanged while the entry exists.
//
// The hash code mixes every byte of the key into all bits of the code, so
// that families of similar names (L0, L1, ... L999999) spread evenly over the
// slots instead of forming long runs under linear probing. The entries
// (key, value, code and length) are kept in the order they were made; a slot
// holds only an entry's code and its place in that order. So the slot array
// is small (8 bytes a slot), a probe reads key texts only when the code
// matches, entries made one after the other lie together in memory, and
// growth re-places the entries without hashing them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct hash_slot {
  std::uint32_t code = 0;  // hash_code of the entry's key
  std::uint32_t ref = 0;   // 0: empty; hash_deleted_ref: deleted; else entry index + 1
};

// The ref that marks a deleted slot.
inline constexpr std::uint32_t hash_deleted_ref = 0xffffffff;

struct hash_entry {
  const char* key = nullptr;  // null: removed
  void* value = nullptr;
  std::uint32_t code = 0;
  std::uint32_t length = 0;  // bytes in the key text (capped, see hash.cpp)
};

class hash_table {
 public:
  hash_table();

  void* lookup(std::string_view key) const;
  // nullptr on success, "exists" when the key is present (value left), "no
  // room" when the table could not grow.
  const char* add(const char* key, void* value);
  // Inserts, or replaces the value of a present key (its stored key pointer
  // stays); nullptr on success, "no room" when the table could not grow.
  const char* put(const char* key, void* value);
  // The value that was stored, or nullptr when the key is absent.
  void* remove(std::string_view key);

  // Every live entry: the pinned ones (see pin_entries), then the others,
  // each in the order they were added.
  template <typename F>
  void for_each(F&& visit) const {
    if (pinned_) pinned_->for_each(visit);
    for (const hash_entry& e : entries_)
      if (e.key) visit(e.key, e.value);
  }

  // Moves the entries present now into a small table of their own that every
  // operation searches first; later keys go to the main table. A few names
  // entered at the start and looked up all the time (the register names
  // among the symbols) then stay in cache however large the main table
  // grows. Nothing else changes: each key is in one of the two tables, and
  // adding, replacing and removing find it where it is.
  void pin_entries();

  // Inspection, for tests and statistics. Sizes and slots are those of the
  // main table; used counts the pinned entries too.
  unsigned size_log() const { return size_log_; }
  std::uint32_t mask() const { return mask_; }
  std::uint32_t grow_threshold() const { return grow_threshold_; }
  std::uint32_t used() const { return used_ + (pinned_ ? pinned_->used() : 0); }
  std::uint32_t pinned() const { return pinned_ ? pinned_->used() : 0; }
  std::size_t slot_count() const { return slots_.size() - 1; }  // without the guard
  // The slot index the hash of key gives at the current size.
  std::uint32_t home_slot(std::string_view key) const;
  // Slot holding key, or -1.
  long slot_of(std::string_view key) const;

 private:
  struct probe_result {
    hash_slot* slot;  // the key's slot, or the slot offered for it
    bool found;
  };
  probe_result probe(std::string_view key, std::uint32_t code) const;
  hash_entry& entry_of(const hash_slot& slot) { return entries_[slot.ref - 1]; }
  const hash_entry& entry_of(const hash_slot& slot) const { return entries_[slot.ref - 1]; }
  // The entry of a present key, in the pinned table or the main one, or null.
  const hash_entry* find(std::string_view key, std::uint32_t code) const;
  const char* insert(const char* key, void* value, bool replace);
  const char* insert_entry(const hash_entry& entry, bool replace);
  // Places every live entry afresh in an empty slot array of 2^size_log
  // slots, dropping removed entries from the order; false (the table
  // unchanged) when a larger array cannot be had.
  bool rebuild(unsigned size_log);

  std::vector<hash_slot> slots_;  // N slots and the guard (index N), always empty
  std::vector<hash_entry> entries_;
  unsigned size_log_ = 11;
  std::uint32_t mask_ = 2047;
  std::uint32_t grow_threshold_ = 1024;
  std::uint32_t used_ = 0;
  std::uint32_t removed_ = 0;  // removed entries still in entries_
  std::unique_ptr<hash_table> pinned_;  // null until pin_entries
};

// The hash code of a key (the same at every table size; the slot index is
// its low bits).
std::uint32_t hash_code(std::string_view key);

// The operations under their table-wide names.
std::unique_ptr<hash_table> hash_create();
void hash_destroy(std::unique_ptr<hash_table>& table);
void* hash_lookup(const hash_table* table, std::string_view key);
const char* hash_add(hash_table* table, const char* key, void* value);
const char* hash_put(hash_table* table, const char* key, void* value);
void* hash_remove(hash_table* table, std::string_view key);
