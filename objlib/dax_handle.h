// The records of the object-file library: target descriptions, byte-order
// routines and the handle of one open file. Types only; the operations on
// them are in dax.h (handles, targets, positioned I/O) and cache.h (the
// stream cache).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "objlib/pool.h"

struct dax_coff_records;
struct dax_section;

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

