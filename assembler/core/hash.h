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

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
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

// The entries of a table in the order they were made, in blocks that never
// move: block k holds 16 << k entries, so a table of a few names stays small,
// a large one is a few dozen blocks, and growing copies nothing (a vector
// would copy every entry at each doubling and, for a moment, hold both
// copies). Blocks are raw memory, written only as entries are added, so the
// pages of the last block are touched as it fills.
class hash_entry_store {
 public:
  hash_entry_store() = default;
  hash_entry_store(const hash_entry_store&) = delete;
  hash_entry_store& operator=(const hash_entry_store&) = delete;
  hash_entry_store(hash_entry_store&&) noexcept = default;
  hash_entry_store& operator=(hash_entry_store&&) noexcept = default;

  std::uint32_t size() const { return size_; }
  hash_entry& operator[](std::uint32_t i) { return at(i); }
  const hash_entry& operator[](std::uint32_t i) const {
    return const_cast<hash_entry_store*>(this)->at(i);
  }
  // False (nothing added) when no memory could be had.
  bool push_back(const hash_entry& entry);
  // Calls visit(entry, index) for every entry in order, block by block.
  template <typename F>
  void for_each(F&& visit) const {
    std::uint32_t index = 0;
    for (std::size_t k = 0; index < size_; ++k) {
      const hash_entry* block = blocks_[k].get();
      const auto end = static_cast<std::uint32_t>(
          std::min<std::uint64_t>(size_, index + (std::uint64_t{1} << (k + first_block_log))));
      for (const hash_entry* e = block; index < end; ++e, ++index) visit(*e, index);
    }
  }
  // Drops every entry (the blocks are released).
  void clear();
  // Drops the removed entries (null key), keeping the order of the others.
  void drop_removed();

 private:
  static constexpr unsigned first_block_log = 4;
  // A block from the heap, or (mapped != 0) mapped on its own.
  struct free_block {
    std::size_t mapped = 0;
    void operator()(hash_entry* block) const;
  };
  hash_entry& at(std::uint32_t i) {
    // Entry i is at p = i + 16 counted over all blocks; block k starts at
    // p = 16 << k. (Counted in 64 bits: p passes 2^32 for the last indexes.)
    const std::uint64_t p = std::uint64_t{i} + (std::uint64_t{1} << first_block_log);
    const unsigned k = static_cast<unsigned>(std::bit_width(p)) - 1 - first_block_log;
    return blocks_[k].get()[p - (std::uint64_t{1} << (k + first_block_log))];
  }

  std::vector<std::unique_ptr<hash_entry, free_block>> blocks_;
  std::uint32_t size_ = 0;
};

// The slot array of a table: `count` slots, all empty when made. A large
// array is fresh zeroed memory from the system, in huge pages where the
// system has them: the slots are read at random, so with small pages nearly
// every probe of a table of a million names would also miss the address
// translation cache.
class hash_slot_array {
 public:
  hash_slot_array() = default;
  hash_slot_array(const hash_slot_array&) = delete;
  hash_slot_array& operator=(const hash_slot_array&) = delete;
  hash_slot_array(hash_slot_array&& other) noexcept { swap(other); }
  hash_slot_array& operator=(hash_slot_array&& other) noexcept {
    hash_slot_array(std::move(other)).swap(*this);
    return *this;
  }
  ~hash_slot_array();

  // An array of `count` empty slots, or an empty one (data() null) when no
  // memory could be had.
  static hash_slot_array make(std::size_t count);
  hash_slot* data() { return slots_; }
  const hash_slot* data() const { return slots_; }
  std::size_t size() const { return count_; }
  // Every slot empty again.
  void clear() { std::fill(slots_, slots_ + count_, hash_slot{}); }
  void swap(hash_slot_array& other) noexcept {
    std::swap(slots_, other.slots_);
    std::swap(count_, other.count_);
    std::swap(mapped_bytes_, other.mapped_bytes_);
  }

 private:
  hash_slot* slots_ = nullptr;
  std::size_t count_ = 0;
  std::size_t mapped_bytes_ = 0;  // 0: from the heap; else the size of the mapping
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
  // With `previous`, also gives the value replaced (nullptr when the key was
  // new).
  const char* put(const char* key, void* value, void** previous = nullptr);
  // The value that was stored, or nullptr when the key is absent.
  void* remove(std::string_view key);

  // A look-up that goes on to enter the key when it is absent, with one
  // search: find_or_reserve gives the present key's value, or reserves the
  // slot the key would take (growing the table first when an insertion is
  // due to), and enter_reserved then fills that slot. Between the two nothing
  // may change the table. The result is that of lookup followed, for an
  // absent key, by add.
  struct reservation {
    bool found = false;
    void* value = nullptr;      // found: the key's value
    hash_slot* slot = nullptr;  // absent: the slot for it (null: no room)
    const char* failure = nullptr;  // absent: "no room" when the table could not grow
    std::uint32_t code = 0;
    std::uint32_t length = 0;
  };
  reservation find_or_reserve(std::string_view key);
  // Enters `key` (text equal to the reserved key, kept alive as for add)
  // with `value` where `r` reserved; nullptr on success or "no room".
  const char* enter_reserved(const reservation& r, const char* key, void* value);

  // Every live entry: the pinned ones (see pin_entries), then the others,
  // each in the order they were added.
  template <typename F>
  void for_each(F&& visit) const {
    if (pinned_) pinned_->for_each(visit);
    entries_.for_each([&](const hash_entry& e, std::uint32_t) {
      if (e.key) visit(e.key, e.value);
    });
  }

  // Moves the entries present now into a small table of their own that every
  // operation searches first; later keys go to the main table. A few names
  // entered at the start and looked up all the time (the register names
  // among the symbols) then stay in cache however large the main table
  // grows. Nothing else changes: each key is in one of the two tables, and
  // adding, replacing and removing find it where it is.
  void pin_entries();
  // A number that changes whenever the pinned entries change (a value
  // replaced, an entry removed, entries pinned) and that no other table has
  // had: an answer found among the pinned entries stays right while this
  // table's number is the same.
  std::uint64_t pinned_version() const { return pinned_version_; }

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
    const hash_entry* entry = nullptr;  // the key's entry when found
  };
  probe_result probe(std::string_view key, std::uint32_t code) const;
  // The entry of a present key in this table alone (not the pinned one), or
  // null: the probe of a lookup, which offers no slot and so need not note
  // deleted slots on the way.
  const hash_entry* find_here(std::string_view key, std::uint32_t code) const;
  hash_entry& entry_of(const hash_slot& slot) { return entries_[slot.ref - 1]; }
  const hash_entry& entry_of(const hash_slot& slot) const { return entries_[slot.ref - 1]; }
  // The entry of a present key, in the pinned table or the main one, or null.
  const hash_entry* find(std::string_view key, std::uint32_t code) const;
  const char* insert(const char* key, void* value, bool replace, void** previous);
  const char* insert_entry(const hash_entry& entry, bool replace, void** previous = nullptr);
  // Makes `entry` (a new key) the entry of the empty or deleted `slot`.
  const char* place(hash_slot* slot, const hash_entry& entry);
  // Places every live entry afresh in an empty slot array of 2^size_log
  // slots, dropping removed entries from the order; false (the table
  // unchanged) when a larger array cannot be had.
  bool rebuild(unsigned size_log);

  hash_slot_array slots_;  // N slots and the guard (index N), always empty
  hash_entry_store entries_;
  unsigned size_log_ = 11;
  std::uint32_t mask_ = 2047;
  std::uint32_t grow_threshold_ = 1024;
  std::uint32_t used_ = 0;
  std::uint32_t removed_ = 0;  // removed entries still in entries_
  std::unique_ptr<hash_table> pinned_;  // null until pin_entries
  // A bit for the top bits of the code of every key pinned so far: a clear
  // bit tells, without searching the pinned table, that a key is not in it.
  // Bits are never cleared (a removed key merely costs a search).
  static constexpr unsigned pinned_filter_log = 12;
  std::array<std::uint64_t, (std::size_t{1} << pinned_filter_log) / 64> pinned_filter_{};
  static std::uint32_t pinned_filter_bit(std::uint32_t code) {
    return code >> (32 - pinned_filter_log);
  }
  bool may_be_pinned(std::uint32_t code) const {
    const std::uint32_t bit = pinned_filter_bit(code);
    return (pinned_filter_[bit / 64] >> (bit % 64)) & 1;
  }
  // The entries found or made last, by the low bits of their codes: a name
  // is mostly used again soon after it was last used (a label referred to
  // near where it is defined), and then a large table answers without
  // reading its slot array, which no cache holds. Made once the table is
  // large; emptied whenever entries move or go (see rebuild, pin_entries,
  // remove).
  struct recent_entry {
    std::uint32_t code = 0;
    const hash_entry* entry = nullptr;
  };
  static constexpr unsigned recent_log = 12;
  std::unique_ptr<recent_entry[]> recent_;
  void forget_recent();
  std::uint64_t pinned_version_;
  void new_pinned_version();
};

// n (up to 8) bytes at p as a little-endian number, whatever the host's
// order (so that hash codes are the same on every host). Names are mostly
// shorter than a word: the bytes are read as two overlapping loads (or three
// single bytes) rather than one at a time; the overlap holds the same bytes
// in both loads, so or-ing them gives each byte once.
inline std::uint64_t little_endian_bytes(const char* p, std::size_t n) {
  auto word = [p](std::size_t at, std::size_t size) {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, p + at, size);
    } else {
      for (std::size_t i = 0; i < size; ++i)
        v |= std::uint64_t{static_cast<unsigned char>(p[at + i])} << (8 * i);
    }
    return v;
  };
  if (n == 8) return word(0, 8);
  if (n >= 4) return word(0, 4) | (word(n - 4, 4) << (8 * (n - 4)));
  if (n == 0) return 0;
  auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return byte(0) | (byte(n / 2) << (8 * (n / 2))) | (byte(n - 1) << (8 * (n - 1)));
}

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
