// The object-file library: one handle per open file, the list of target
// descriptions selected by name, positioned reads and writes through the
// stream cache, and the process-wide last-error code with its fixed messages.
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

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "objlib/pool.h"

struct dax_coff_records;
struct dax_section;

// Last-error codes; the index into the message table.
enum dax_error_code : int {
  dax_error_none = 0,
  dax_error_system_call = 1,
  dax_error_invalid_target = 2,
  dax_error_wrong_format = 3,
  dax_error_invalid_operation = 4,
  dax_error_no_memory = 5,
  dax_error_no_symbols = 6,
  dax_error_no_armap = 7,
  dax_error_no_more_archived_files = 8,
  dax_error_malformed_archive = 9,
  dax_error_file_not_recognized = 10,
  dax_error_file_ambiguously_recognized = 11,
  dax_error_no_contents = 12,
  dax_error_nonrepresentable_section = 13,
  dax_error_no_debug_section = 14,
  dax_error_bad_value = 15,
  dax_error_file_truncated = 16,
  dax_error_file_too_big = 17,
  dax_error_invalid_error_code = 18,
};

enum dax_format : int { dax_unknown = 0, dax_object = 1, dax_archive = 2, dax_core = 3 };

enum dax_direction : int {
  dax_not_open = 0,
  dax_read_direction = 1,
  dax_write_direction = 2,
  dax_both_direction = 3,
};

enum dax_flavour : int { dax_flavour_unknown = 0, dax_flavour_coff = 2 };

enum class dax_endian { big, little, unknown };

// One set of byte-order routines, in the library's fixed order.
struct dax_byte_order_ops {
  std::uint64_t (*get_64)(const unsigned char*);
  std::int64_t (*get_signed_64)(const unsigned char*);
  void (*put_64)(std::uint64_t, unsigned char*);
  std::uint32_t (*get_32)(const unsigned char*);
  std::int32_t (*get_signed_32)(const unsigned char*);
  void (*put_32)(std::uint32_t, unsigned char*);
  std::uint16_t (*get_16)(const unsigned char*);
  std::int16_t (*get_signed_16)(const unsigned char*);
  void (*put_16)(std::uint16_t, unsigned char*);
};

struct dax_handle;

// Format initialisers, indexed by dax_format.
using dax_format_initialiser = bool (*)(dax_handle*);

// Read-only description of one supported target.
struct dax_target {
  const char* name;
  dax_flavour flavour;
  dax_endian data_order;
  dax_endian header_order;
  const dax_byte_order_ops* data_ops;
  const dax_byte_order_ops* header_ops;
  std::array<dax_format_initialiser, 4> set_format;
  const dax_coff_records* coff_records;
};

// Architecture record of a handle.
struct dax_arch_info {
  const char* arch_name;
  const char* printable_name;
};
extern const dax_arch_info dax_unknown_arch;

// The COFF target's private record, created by its object-format initialiser.
struct dax_coff_private {
  std::int32_t symbol_table_position;
  std::uint32_t symbol_count;
  std::uint16_t file_flags;
};

// One open file. Handles that own a stream come from dax_create_output or
// dax_open_input and are freed by dax_release. A default-constructed handle
// with only its target set (dax_lookup_target) serves to encode or decode
// records in memory.
struct dax_handle {
  const char* file_name = nullptr;  // caller's text, not copied
  const dax_target* target = nullptr;
  std::FILE* stream = nullptr;  // null while the cache has it closed
  bool cacheable = false;
  bool target_defaulted = false;
  dax_handle* lru_prev = nullptr;
  dax_handle* lru_next = nullptr;
  std::int32_t saved_position = 0;
  bool opened_once = false;
  int format = dax_unknown;
  int direction = dax_not_open;
  unsigned flags = 0;
  std::int32_t origin = 0;
  dax_handle* archive = nullptr;
  dax_section* sections = nullptr;
  unsigned section_count = 0;
  const dax_arch_info* arch_info = &dax_unknown_arch;
  void* private_data = nullptr;
  void* user_data = nullptr;
  dax_pool pool;

  dax_handle() = default;
  dax_handle(const dax_handle&) = delete;
  dax_handle& operator=(const dax_handle&) = delete;
  // Closes a stream still open (and unlinks it from the cache).
  ~dax_handle();
};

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

dax_error_code dax_last_error();
void dax_set_error(dax_error_code code);

// The message of a code; code 1 gives the system's text for errno.
const char* dax_error_text(int code);

// Prints the current error on standard error, prefixed by `text` when it is
// non-empty.
void dax_report_error(const char* text);

// Reporting routine for the library's internal messages; the default prints
// "<program>: " (when a name is registered), the message and a newline on
// standard error.
using dax_error_handler_fn = void (*)(const char* format, std::va_list args);
// Installs `handler` (null: the default) and returns the previous one.
dax_error_handler_fn dax_set_error_handler(dax_error_handler_fn handler);
[[gnu::format(printf, 1, 2)]] void dax_error_handler(const char* format, ...);
void dax_set_program_name(const char* name);

// Reports an internal inconsistency of the library and returns.
void dax_assertion_failed(const char* source, int line);
