// The stream cache: a ring of the handles whose streams are open, most
// recently used first. At most dax_cache_limit streams are open at once; a
// further open closes the least recently used cacheable stream, which is
// reopened (at its saved position) the next time its handle is used.
#pragma once

#include <cstdio>

#include "objlib/dax_errors.h"
#include "objlib/dax_handle.h"

inline constexpr int dax_cache_limit = 10;

// Opens the handle's file for its direction and enters it in the ring.
// Null on failure.
std::FILE* dax_cache_open(dax_handle* handle);

// The stream to use for an operation on `handle` (an archive member uses its
// archive's stream): moves the handle to the head of the ring, reopening the
// stream and restoring its position if the cache had closed it. Null when
// reopening fails.
std::FILE* dax_cache_stream(dax_handle* handle);

// Closes the handle's stream and takes it out of the ring. False (last error
// 1) when the stream reported a failure on closing.
bool dax_cache_close(dax_handle* handle);

// Closes the least recently used cacheable stream, remembering its position.
// True when nothing needed closing.
bool dax_cache_close_one();

// Number of streams open, and the most recently used handle (null if none).
int dax_cache_open_count();
dax_handle* dax_cache_head();
