// The object-file library: one handle per open file, the list of target
// descriptions selected by name, positioned reads and writes through the
// stream cache. The records are in dax_handle.h, the last-error code in
// dax_errors.h.
//
// The library never stops the program: failing operations return a failure
// result and set the last-error code, which the caller reports.
//
// Writing path of the assembler:
//   dax_handle* h = dax_create_output(name, "coff-m68k");   // null on failure
//   dax_choose_format(h, dax_object);
//   dax_move_to / dax_position / dax_put_bytes ...
//   dax_release(h);                                         // false: close failed
#pragma once

#include <cstddef>
#include <cstdint>

#include "objlib/dax_errors.h"
#include "objlib/dax_handle.h"

// The targets, in search order; the first is the default.
const dax_target* const* dax_target_list(std::size_t* count);

// Creates a handle for writing `file_name` (created or truncated) with the
// named target (null: "ZEBTARGET", then the default). Null on failure, with
// the last error set (1 system, 2 unknown target, 5 memory).
dax_handle* dax_create_output(const char* file_name, const char* target_name);

// Creates a handle for reading an existing file. Null on failure, as above.
dax_handle* dax_open_input(const char* file_name, const char* target_name);

// Sets the handle's format and runs the target's initialiser for it.
bool dax_choose_format(dax_handle* handle, int format);

// Writes size * count bytes at the current position; returns the bytes
// written (fewer on failure, with last error 1).
std::size_t dax_put_bytes(const void* buffer, std::size_t size, std::size_t count,
                          dax_handle* handle);

// Reads size * count bytes from the current position; returns the bytes read
// (fewer at the end of the file, last error 16, or on failure, last error 1).
std::size_t dax_get_bytes(void* buffer, std::size_t size, std::size_t count,
                          dax_handle* handle);

// whence 0: from the start of the file; 1: from the current position.
// Returns 0 on success.
int dax_move_to(dax_handle* handle, std::int32_t position, int whence);

// The current position, or -1 on failure.
std::int32_t dax_position(dax_handle* handle);

// Closes the stream if it is open and frees the handle. False when the close
// failed (last error 1); the handle is gone in both cases.
bool dax_release(dax_handle* handle);

// Chooses the target by name (null: "ZEBTARGET"; none or "default": the
// first target) and records it in the handle. Null, last error 2, if unknown.
const dax_target* dax_lookup_target(const char* target_name, dax_handle* handle);
