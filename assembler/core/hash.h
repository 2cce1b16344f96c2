// String-keyed hash tables: open addressing with linear probing in a
// power-of-two array plus one guard slot, doubling when half full. The table
// stores the caller's key pointer, not a copy: the key text must stay alive
// and unchanged while the entry exists.
//
// The hash code mixes every byte of the key into all bits of the code, so
// that families of similar names (L0, L1, ... L999999) spread evenly over the
// slots instead of forming long runs under linear probing. Each slot keeps
// the code and the length of its key: a probe compares texts only when both
// match, and growth re-places the keys without hashing them again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

struct hash_slot {
  const char* key = nullptr;  // null: empty; hash_deleted_key: deleted
  void* value = nullptr;
  std::uint32_t code = 0;    // hash_code of the key
  std::uint32_t length = 0;  // bytes in the key text
};

// The key pointer value that marks a deleted slot.
inline const char* const hash_deleted_key = reinterpret_cast<const char*>(1);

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

  // Every live entry: the pinned ones (see pin_entries) in their slot
  // order, then the others in slot order.
  template <typename F>
  void for_each(F&& visit) const {
    if (pinned_) pinned_->for_each(visit);
    for (std::size_t i = 0; i + 1 < slots_.size(); ++i)
      if (slots_[i].key && slots_[i].key != hash_deleted_key) visit(slots_[i].key, slots_[i].value);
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
  // The slot of a present key, in the pinned table or the main one, or null.
  hash_slot* find(std::string_view key, std::uint32_t code) const;
  const char* insert(const char* key, void* value, bool replace);
  const char* insert_coded(const hash_slot& entry, bool replace);
  bool grow();

  std::vector<hash_slot> slots_;  // N slots and the guard (index N), always empty
  unsigned size_log_ = 11;
  std::uint32_t mask_ = 2047;
  std::uint32_t grow_threshold_ = 1024;
  std::uint32_t used_ = 0;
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
