/*
 * Shares a small number of stdio streams among many handles by closing the oldest cacheable one
 * and reopening it on demand. Open handles form a circular list through lru_next and lru_prev;
 * cache_head is the most recent and its lru_prev the oldest. The ring and open_count must change
 * together.
 */
#include "objlib/cache.h"

namespace {

dax_handle* cache_head = nullptr;
int open_count = 0;

// Unlinks a handle from the ring; the head moves on when it is the head.
void ring_remove(dax_handle* h) {
  // A handle that is its own successor is the only member.
  if (h->lru_next == h) {
    cache_head = nullptr;
  } else {
    h->lru_prev->lru_next = h->lru_next;
    h->lru_next->lru_prev = h->lru_prev;
    if (cache_head == h) cache_head = h->lru_next;
  }
  h->lru_prev = h->lru_next = nullptr;
}

// Links a handle in at the head of the ring.
void ring_insert_head(dax_handle* h) {
  if (!cache_head) {
    h->lru_next = h->lru_prev = h;
  } else {
    h->lru_next = cache_head;
    h->lru_prev = cache_head->lru_prev;
    h->lru_prev->lru_next = h;
    h->lru_next->lru_prev = h;
  }
  cache_head = h;
}

// Enters a freshly opened handle in the ring.
void cache_insert(dax_handle* h) {
  if (!h->stream) dax_assertion_failed("cache", 207);
  if (open_count >= dax_cache_limit) dax_cache_close_one();
  ring_insert_head(h);
  ++open_count;
}

}  // namespace

bool dax_cache_close(dax_handle* handle) {
  bool ok = true;
  if (std::fclose(handle->stream) != 0) {
    dax_set_error(dax_error_system_call);
    ok = false;
  }
  // The handle leaves the ring even when fclose fails, because the stream cannot be used
  // afterwards.
  ring_remove(handle);
  handle->stream = nullptr;
  --open_count;
  return ok;
}

bool dax_cache_close_one() {
  if (!cache_head) return true;
  dax_handle* victim = cache_head->lru_prev;
  // Walks from the oldest towards the head, passing over handles not marked cacheable. Reaching
  // the head without a match closes nothing.
  while (!victim->cacheable) {
    if (victim == cache_head) return true;
    victim = victim->lru_prev;
  }
  // Must precede the close; dax_cache_stream seeks back to this position.
  victim->saved_position = static_cast<std::int32_t>(std::ftell(victim->stream));
  return dax_cache_close(victim);
}

std::FILE* dax_cache_open(dax_handle* handle) {
  handle->cacheable = true;
  if (open_count >= dax_cache_limit && !dax_cache_close_one()) return nullptr;
  switch (handle->direction) {
    case dax_not_open:
    case dax_read_direction:
      handle->stream = std::fopen(handle->file_name, "rb");
      break;
    default:
      // Only the first open may truncate. Reopening with "wb" would discard what was written
      // before the cache closed the stream.
      if (handle->opened_once) {
        handle->stream = std::fopen(handle->file_name, "r+b");
        if (!handle->stream) handle->stream = std::fopen(handle->file_name, "w+b");
      } else {
        handle->stream = std::fopen(handle->file_name, "wb");
        handle->opened_once = true;
      }
      break;
  }
  if (handle->stream) cache_insert(handle);
  return handle->stream;
}

std::FILE* dax_cache_stream(dax_handle* handle) {
  if (handle == cache_head) return handle->stream;
  dax_handle* owner = handle->archive ? handle->archive : handle;
  if (owner == cache_head) return owner->stream;
  if (owner->stream) {
    ring_remove(owner);
    ring_insert_head(owner);
    return owner->stream;
  }
  if (!dax_cache_open(owner)) return nullptr;
  if (std::fseek(owner->stream, owner->saved_position, SEEK_SET) != 0) return nullptr;
  return owner->stream;
}

int dax_cache_open_count() { return open_count; }

dax_handle* dax_cache_head() { return cache_head; }
