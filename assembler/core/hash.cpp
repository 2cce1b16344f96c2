#include "assembler/core/hash.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "assembler/core/page_memory.h"

namespace {

constexpr unsigned initial_size_log = 11;

// Lengths from this value up are kept as this value; such keys are compared
// as NUL-terminated texts.
constexpr std::uint32_t length_cap = 0xffffffff;

std::uint32_t capped_length(std::size_t n) {
  return n < length_cap ? static_cast<std::uint32_t>(n) : length_cap;
}

template <typename T>
T load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// n bytes at a equal to n bytes at b; names are short, so up to 16 bytes are
// compared as two overlapping words without a call.
bool same_bytes(const char* a, const char* b, std::size_t n) {
  if (n >= 8) {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    return ((load<std::uint64_t>(a) ^ load<std::uint64_t>(b)) |
            (load<std::uint64_t>(a + n - 8) ^ load<std::uint64_t>(b + n - 8))) == 0;
  }
  if (n >= 4)
    return ((load<std::uint32_t>(a) ^ load<std::uint32_t>(b)) |
            (load<std::uint32_t>(a + n - 4) ^ load<std::uint32_t>(b + n - 4))) == 0;
  for (std::size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Key text equal to the text of the stored key of `entry` (whose code and
// capped length already match).
[[gnu::always_inline]] inline bool same_key(const hash_entry& entry, std::string_view key) {
  if (entry.key == key.data()) return true;
  if (entry.length < length_cap) return same_bytes(entry.key, key.data(), key.size());
  return std::strncmp(entry.key, key.data(), key.size()) == 0 && entry.key[key.size()] == '\0';
}

}  // namespace

std::uint32_t hash_code(std::string_view key) {
  // Eight bytes at a time, each word multiplied in; the last (partial) word
  // and the length go in the same way, then a final avalanche so that the
  // low bits, which pick the slot, depend on every byte.
  constexpr std::uint64_t k = 0x9fb21c651e98df25;
  const char* p = key.data();
  std::size_t n = key.size();
  std::uint64_t h = 0x243f6a8885a308d3 ^ (static_cast<std::uint64_t>(n) * k);
  for (; n >= 8; p += 8, n -= 8) {
    h = (h ^ little_endian_bytes(p, 8)) * k;
    h ^= h >> 32;
  }
  h = (h ^ little_endian_bytes(p, n)) * k;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9;
  h ^= h >> 32;
  return static_cast<std::uint32_t>(h);
}

// Blocks are freed without running destructors.
static_assert(std::is_trivially_destructible_v<hash_entry>);

void hash_entry_store::free_block::operator()(hash_entry* block) const {
  if (mapped)
    page_memory::unmap(reinterpret_cast<char*>(block), mapped);
  else
    std::free(block);
}

bool hash_entry_store::push_back(const hash_entry& entry) {
  const std::uint64_t p = std::uint64_t{size_} + (std::uint64_t{1} << first_block_log);
  const auto k = static_cast<std::size_t>(std::bit_width(p)) - 1 - first_block_log;
  if (k == blocks_.size()) {
    // Raw memory rather than new[]: the block stays unwritten (and its pages
    // untouched) until entries go there. Large blocks are mapped on their own.
    const std::size_t bytes = (std::size_t{1} << (k + first_block_log)) * sizeof(hash_entry);
    free_block release;
    auto* block = bytes >= page_memory::huge_page_bytes
                      ? reinterpret_cast<hash_entry*>(page_memory::map(bytes, release.mapped))
                      : nullptr;
    if (!block) block = static_cast<hash_entry*>(std::malloc(bytes));
    if (!block) return false;
    try {
      blocks_.emplace_back(block, release);
    } catch (const std::bad_alloc&) {
      release(block);
      return false;
    }
  }
  std::construct_at(&at(size_), entry);
  ++size_;
  return true;
}

void hash_entry_store::clear() {
  blocks_.clear();
  size_ = 0;
}

void hash_entry_store::drop_removed() {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < size_; ++i)
    if (const hash_entry& e = at(i); e.key) at(kept++) = e;
  size_ = kept;
}

// Empty slots are all-zero bytes, so zeroed memory is an array of empty
// slots.
static_assert(std::is_trivially_copyable_v<hash_slot>);

hash_slot_array hash_slot_array::make(std::size_t count) {
  hash_slot_array array;
  if (count > SIZE_MAX / sizeof(hash_slot)) return array;
  const std::size_t bytes = count * sizeof(hash_slot);
  if (bytes >= page_memory::huge_page_bytes) {
    if (char* base = page_memory::map(bytes, array.mapped_bytes_)) {
      array.slots_ = reinterpret_cast<hash_slot*>(base);
      array.count_ = count;
      return array;
    }
  }
  if (void* memory = std::calloc(count, sizeof(hash_slot))) {
    array.slots_ = static_cast<hash_slot*>(memory);
    array.count_ = count;
  }
  return array;
}

hash_slot_array::~hash_slot_array() {
  if (mapped_bytes_) {
    page_memory::unmap(reinterpret_cast<char*>(slots_), mapped_bytes_);
    return;
  }
  std::free(slots_);
}

hash_table::hash_table() : slots_(hash_slot_array::make((std::size_t{1} << initial_size_log) + 1)) {
  if (!slots_.data()) throw std::bad_alloc();
  new_pinned_version();
}

void hash_table::new_pinned_version() {
  static std::atomic<std::uint64_t> last_version{0};
  pinned_version_ = ++last_version;
}

std::uint32_t hash_table::home_slot(std::string_view key) const {
  return hash_code(key) & mask_;
}

// Inline in every caller: find_or_reserve, the hot one, spares the call and
// the second look at the found slot's entry.
[[gnu::always_inline]] inline hash_table::probe_result hash_table::probe(std::string_view key,
                                                                       std::uint32_t code) const {
  auto* slots = const_cast<hash_slot*>(slots_.data());
  hash_slot* guard = slots + mask_ + 1;
  hash_slot* first_deleted = nullptr;
  hash_slot* slot = slots + (code & mask_);
  const std::uint32_t length = capped_length(key.size());
  // Up to the guard, then once more from slot 0.
  for (int round = 0; round < 2; ++round) {
    for (; slot != guard; ++slot) {
      if (slot->ref == 0) return {first_deleted ? first_deleted : slot, false};
      if (slot->ref == hash_deleted_ref) {
        if (!first_deleted) first_deleted = slot;
      } else if (slot->code == code) {
        const hash_entry& e = entry_of(*slot);
        if (e.length == length && same_key(e, key)) return {slot, true, &e};
      }
    }
    slot = slots;
  }
  // Only live and deleted slots: the table is never that full, but a
  // deleted slot can still take the key.
  return {first_deleted, false};
}

[[gnu::always_inline]] inline const hash_entry* hash_table::find_here(std::string_view key,
                                                                       std::uint32_t code) const {
  const hash_slot* slots = slots_.data();
  const std::uint32_t length = capped_length(key.size());
  // At most once round the table: it may hold no empty slot at all (only
  // live and deleted ones).
  for (std::uint32_t i = code & mask_, left = mask_ + 1; left != 0; i = (i + 1) & mask_, --left) {
    const hash_slot& slot = slots[i];
    if (slot.ref == 0) return nullptr;
    // A deleted slot keeps the code it had: the ref tells it apart.
    if (slot.code == code && slot.ref != hash_deleted_ref) {
      const hash_entry& e = entry_of(slot);
      if (e.length == length && same_key(e, key)) return &e;
    }
  }
  return nullptr;
}

const hash_entry* hash_table::find(std::string_view key, std::uint32_t code) const {
  if (may_be_pinned(code))
    if (const hash_entry* e = pinned_->find_here(key, code)) return e;
  if (!recent_) return find_here(key, code);
  recent_entry& recent = recent_[code & ((1u << recent_log) - 1)];
  if (const hash_entry* e = recent.entry;
      e && recent.code == code && e->length == capped_length(key.size()) && same_key(*e, key))
    return e;
  const hash_entry* e = find_here(key, code);
  if (e) recent = {code, e};
  return e;
}

void hash_table::forget_recent() {
  if (recent_) std::fill(recent_.get(), recent_.get() + (std::size_t{1} << recent_log), recent_entry{});
}

void* hash_table::lookup(std::string_view key) const {
  const hash_entry* e = find(key, hash_code(key));
  return e ? e->value : nullptr;
}

const char* hash_table::insert(const char* key, void* value, bool replace, void** previous) {
  std::string_view text(key);
  return insert_entry(hash_entry{key, value, hash_code(text), capped_length(text.size())}, replace,
                      previous);
}

const char* hash_table::insert_entry(const hash_entry& entry, bool replace, void** previous) {
  if (previous) *previous = nullptr;
  std::string_view text = entry.length < length_cap ? std::string_view(entry.key, entry.length)
                                                    : std::string_view(entry.key);
  if (pinned_) {
    probe_result r = pinned_->probe(text, entry.code);
    if (r.found) {
      if (!replace) return "exists";
      void*& value = pinned_->entry_of(*r.slot).value;
      if (previous) *previous = value;
      value = entry.value;
      new_pinned_version();
      return nullptr;
    }
  }
  if (used_ > grow_threshold_) {
    if (!rebuild(size_log_ + 1)) return "no room";
    grow_threshold_ *= 2;
  }
  probe_result r = probe(text, entry.code);
  if (r.found) {
    if (!replace) return "exists";
    void*& value = entry_of(*r.slot).value;
    if (previous) *previous = value;
    value = entry.value;
    return nullptr;
  }
  return place(r.slot, entry);
}

const char* hash_table::place(hash_slot* slot, const hash_entry& entry) {
  if (!slot || entries_.size() >= hash_deleted_ref - 1) return "no room";
  if (!entries_.push_back(entry)) return "no room";
  *slot = hash_slot{entry.code, static_cast<std::uint32_t>(entries_.size())};
  // A name just entered is mostly looked up again soon.
  if (recent_)
    recent_[entry.code & ((1u << recent_log) - 1)] = {entry.code, &entries_[entries_.size() - 1]};
  ++used_;
  return nullptr;
}

hash_table::reservation hash_table::find_or_reserve(std::string_view key) {
  reservation r;
  r.code = hash_code(key);
  r.length = capped_length(key.size());
  // As find: the pinned entries, then the recent ones, then the slots; but
  // the search of the slots is the insertion's, which also notes the slot
  // the key would take.
  const hash_entry* e = may_be_pinned(r.code) ? pinned_->find_here(key, r.code) : nullptr;
  recent_entry* recent = recent_ ? &recent_[r.code & ((1u << recent_log) - 1)] : nullptr;
  if (!e && recent && recent->entry && recent->code == r.code &&
      recent->entry->length == r.length && same_key(*recent->entry, key))
    e = recent->entry;
  if (e) {
    r.found = true;
    r.value = e->value;
    return r;
  }
  probe_result found = probe(key, r.code);
  if (found.found) {
    const hash_entry& entry = *found.entry;
    if (recent) *recent = {r.code, &entry};
    r.found = true;
    r.value = entry.value;
    return r;
  }
  // The growth an insertion makes first (see insert_entry); the key is
  // then searched for again in the larger array.
  if (used_ > grow_threshold_) {
    if (!rebuild(size_log_ + 1)) {
      r.failure = "no room";
      return r;
    }
    grow_threshold_ *= 2;
    found = probe(key, r.code);
  }
  r.slot = found.slot;
  return r;
}

const char* hash_table::enter_reserved(const reservation& r, const char* key, void* value) {
  if (r.failure) return r.failure;
  return place(r.slot, hash_entry{key, value, r.code, r.length});
}

const char* hash_table::add(const char* key, void* value) { return insert(key, value, false, nullptr); }
const char* hash_table::put(const char* key, void* value, void** previous) {
  return insert(key, value, true, previous);
}

void* hash_table::remove(std::string_view key) {
  const std::uint32_t code = hash_code(key);
  hash_table* owner = this;
  probe_result r{nullptr, false};
  if (pinned_) {
    r = pinned_->probe(key, code);
    if (r.found) {
      owner = pinned_.get();
      new_pinned_version();
    }
  }
  if (!r.found) r = probe(key, code);
  if (!r.found) return nullptr;
  hash_entry& e = owner->entry_of(*r.slot);
  if (owner->recent_) {
    recent_entry& recent = owner->recent_[code & ((1u << recent_log) - 1)];
    if (recent.entry == &e) recent = recent_entry{};
  }
  void* value = e.value;
  e = hash_entry{};
  r.slot->ref = hash_deleted_ref;
  --owner->used_;
  // Removed entries are dropped from the order once they outnumber the live
  // ones, so that adding and removing over and over takes no growing memory.
  if (++owner->removed_ > owner->used_ + 1024) owner->rebuild(owner->size_log_);  // no larger: cannot fail
  return value;
}

void hash_table::pin_entries() {
  if (!pinned_) pinned_ = std::make_unique<hash_table>();
  new_pinned_version();
  for (std::uint32_t i = 0; i < entries_.size(); ++i)
    if (const hash_entry& e = entries_[i]; e.key) {
      pinned_->insert_entry(e, false);
      const std::uint32_t bit = pinned_filter_bit(e.code);
      pinned_filter_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  entries_.clear();
  forget_recent();
  removed_ = 0;
  used_ = 0;
  slots_.clear();
}

long hash_table::slot_of(std::string_view key) const {
  probe_result r = probe(key, hash_code(key));
  return r.found ? static_cast<long>(r.slot - slots_.data()) : -1;
}

bool hash_table::rebuild(unsigned size_log) {
  const std::size_t count = (std::size_t{1} << size_log) + 1;
  if (count != slots_.size()) {
    hash_slot_array fresh = hash_slot_array::make(count);
    if (!fresh.data()) return false;
    slots_.swap(fresh);
  } else {
    slots_.clear();
  }
  if (removed_) {
    entries_.drop_removed();
    removed_ = 0;
  }
  forget_recent();
  // From 2^16 slots (half a megabyte) on, the slot array no longer stays in
  // the nearer caches: recent entries are kept beside it (if that memory
  // cannot be had, the table works without them).
  if (size_log >= 16 && !recent_)
    recent_.reset(new (std::nothrow) recent_entry[std::size_t{1} << recent_log]());
  size_log_ = size_log;
  mask_ = static_cast<std::uint32_t>(count - 2);
  // Every key is distinct and the array has no deleted slot: each entry goes
  // to the first empty slot from its home.
  hash_slot* guard = slots_.data() + mask_ + 1;
  entries_.for_each([&](const hash_entry& e, std::uint32_t i) {
    hash_slot* slot = slots_.data() + (e.code & mask_);
    while (slot->ref) {
      if (++slot == guard) slot = slots_.data();
    }
    *slot = hash_slot{e.code, i + 1};
  });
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
