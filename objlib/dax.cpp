/*
 * Opens object files through the stream cache, ties each handle to a target description, and
 * reads, writes and seeks at 32-bit positions. A handle is built in stages under a unique_ptr, so
 * a failure at any stage destroys the partial handle and returns null. Transfers get their stream
 * from the cache through stream_for, because the handle's own pointer is null while the cache has
 * the file closed. Failures leave a reason in the process-wide last-error code, which success does
 * not clear.
 */
#include "objlib/dax.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>

#include "objlib/byte_order.h"
#include "objlib/cache.h"
#include "objlib/coff_records.h"

const dax_arch_info dax_unknown_arch = {"unknown", "unknown"};

namespace {

// Source names and lines that identify the library's internal checks.
constexpr const char* libdax_source = "libdax";
constexpr int move_to_whence_check_line = 567;

// Format initialisers of the COFF target.
bool coff_invalid_format(dax_handle*) {
  dax_set_error(dax_error_invalid_operation);
  return false;
}

// The record is value-initialised in the handle's pool, so its fields start at zero and it goes
// when the pool does; nothing may free it separately.
bool coff_make_object(dax_handle* handle) {
  void* memory = handle->pool.allocate(sizeof(dax_coff_private));
  if (!memory) {
    dax_set_error(dax_error_no_memory);
    return false;
  }
  handle->private_data = ::new (memory) dax_coff_private{};
  return true;
}

const dax_target coff_m68k_target = {
    "coff-m68k",
    dax_flavour_coff,
    dax_endian::big,
    dax_endian::big,
    &dax_big_endian_ops,
    &dax_big_endian_ops,
    // unknown, object, archive (no archive support in this library), core
    {&coff_invalid_format, &coff_make_object, &coff_invalid_format, &coff_invalid_format},
    &dax_coff_m68k_records,
};

// The targets in search order; the first is the default. The library's other
// formats are not part of this build, so naming one is an unknown target.
constexpr const dax_target* target_list[] = {&coff_m68k_target};

// Creates a handle for `direction` and opens its file through the cache.
dax_handle* open_handle(const char* file_name, const char* target_name, int direction) {
  dax_set_error(dax_error_system_call);
  std::unique_ptr<dax_handle> handle;
  try {
    handle = std::make_unique<dax_handle>();
  } catch (const std::bad_alloc&) {
    dax_set_error(dax_error_no_memory);
    return nullptr;
  }
  if (!handle->pool.begin()) {
    dax_set_error(dax_error_no_memory);
    return nullptr;
  }
  // An unknown target is reported before a null file name, and before any file is opened or
  // truncated.
  if (!dax_lookup_target(target_name, handle.get())) return nullptr;
  if (!file_name) {
    dax_set_error(dax_error_bad_value);
    return nullptr;
  }
  handle->file_name = file_name;
  handle->direction = direction;
  if (!dax_cache_open(handle.get())) {
    dax_set_error(dax_error_system_call);
    return nullptr;  // the pool goes with the handle
  }
  return handle.release();
}

std::FILE* stream_for(dax_handle* handle) {
  if (!handle) {
    dax_set_error(dax_error_bad_value);
    return nullptr;
  }
  std::FILE* stream = dax_cache_stream(handle);
  if (!stream) dax_set_error(dax_error_system_call);
  return stream;
}

// size * count, or false when the product does not fit.
bool byte_count(std::size_t size, std::size_t count, std::size_t& total) {
  // Dividing detects an overflow that the product itself would hide; the zero test keeps the
  // division defined. With a 32-bit size_t, 65536 * 65536 would wrap to 0, but 65536 exceeds
  // 4294967295 / 65536 = 65535 and is refused.
  if (count != 0 && size > std::numeric_limits<std::size_t>::max() / count) {
    dax_set_error(dax_error_bad_value);
    return false;
  }
  total = size * count;
  return true;
}

}  // namespace

// Runs before the pool member is destroyed. A failed close cannot be returned from here, so
// dax_release closes the stream itself first.
dax_handle::~dax_handle() {
  if (stream) dax_cache_close(this);
}

const dax_target* const* dax_target_list(std::size_t* count) {
  if (count) *count = std::size(target_list);
  return target_list;
}

// The handle may be null for a plain lookup. An unknown name leaves the handle's previous target
// in place, though target_defaulted is already false by then.
const dax_target* dax_lookup_target(const char* target_name, dax_handle* handle) {
  if (!target_name) target_name = std::getenv("ZEBTARGET");
  const dax_target* chosen = nullptr;
  if (!target_name || std::string_view(target_name) == "default") {
    if (handle) handle->target_defaulted = true;
    chosen = target_list[0];
  } else {
    if (handle) handle->target_defaulted = false;
    for (const dax_target* t : target_list) {
      if (std::strcmp(t->name, target_name) == 0) {
        chosen = t;
        break;
      }
    }
    if (!chosen) {
      dax_set_error(dax_error_invalid_target);
      return nullptr;
    }
  }
  if (handle) handle->target = chosen;
  return chosen;
}

dax_handle* dax_create_output(const char* file_name, const char* target_name) {
  return open_handle(file_name, target_name, dax_write_direction);
}

dax_handle* dax_open_input(const char* file_name, const char* target_name) {
  return open_handle(file_name, target_name, dax_read_direction);
}

bool dax_choose_format(dax_handle* handle, int format) {
  if (!handle || handle->direction == dax_read_direction ||
      handle->direction == dax_both_direction || format < 0 || format > dax_core) {
    dax_set_error(dax_error_invalid_operation);
    return false;
  }
  // A format is set only once: repeating it succeeds without running the initialiser again, and a
  // different one returns false without touching the last error.
  if (handle->format != dax_unknown) return handle->format == format;
  // Stored before the initialiser runs and put back to dax_unknown if that fails, so another
  // choice can follow.
  handle->format = format;
  if (!handle->target->set_format[static_cast<std::size_t>(format)](handle)) {
    handle->format = dax_unknown;
    return false;
  }
  return true;
}

std::size_t dax_put_bytes(const void* buffer, std::size_t size, std::size_t count,
                          dax_handle* handle) {
  std::size_t total = 0;
  if (!byte_count(size, count, total)) return 0;
  std::FILE* stream = stream_for(handle);
  if (!stream) return 0;
  // An item size of 1 makes fwrite count bytes: with size 4 and count 3, a write cut off after 10
  // bytes returns 10, not 2 items.
  std::size_t written = std::fwrite(buffer, 1, total, stream);
  if (written != total) {
    // A short count from the stream is reported as a full device.
    errno = ENOSPC;
    dax_set_error(dax_error_system_call);
  }
  return written;
}

std::size_t dax_get_bytes(void* buffer, std::size_t size, std::size_t count,
                          dax_handle* handle) {
  std::size_t total = 0;
  if (!byte_count(size, count, total)) return 0;
  std::FILE* stream = stream_for(handle);
  if (!stream) return 0;
  std::size_t got = std::fread(buffer, 1, total, stream);
  if (got != total)
    dax_set_error(std::ferror(stream) ? dax_error_system_call : dax_error_file_truncated);
  return got;
}

int dax_move_to(dax_handle* handle, std::int32_t position, int whence) {
  if (whence != 0 && whence != 1) dax_assertion_failed(libdax_source, move_to_whence_check_line);
  if (whence == 1 && position == 0) return 0;
  std::FILE* stream = stream_for(handle);
  if (!stream) return -1;
  long target = position;
  // An archive member's positions count from its origin: with origin 68, position 20 seeks to 88,
  // and dax_position subtracts the 68 again.
  if (whence == 0 && handle->archive) target += handle->origin;
  int origin = whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : -1;
  int result = std::fseek(stream, target, origin);
  if (result != 0) {
    int saved_errno = errno;
    // Refreshes saved_position after the failed seek. The call can change both errno and the last
    // error, so errno is restored and the code set afterwards.
    dax_position(handle);
    errno = saved_errno;
    dax_set_error(dax_error_system_call);
  }
  return result;
}

std::int32_t dax_position(dax_handle* handle) {
  std::FILE* stream = stream_for(handle);
  if (!stream) return -1;
  long position = std::ftell(stream);
  if (position < 0) {
    dax_set_error(dax_error_system_call);
    return -1;
  }
  if (handle->archive) position -= handle->origin;
  if (position > std::numeric_limits<std::int32_t>::max()) {
    // Positions are 32-bit; a larger one cannot be represented.
    dax_set_error(dax_error_file_too_big);
    return -1;
  }
  handle->saved_position = static_cast<std::int32_t>(position);
  return handle->saved_position;
}

bool dax_release(dax_handle* handle) {
  if (!handle) return true;
  std::unique_ptr<dax_handle> owned(handle);
  bool ok = true;
  // Closing before the destructor would do it lets a failure reach the caller; the handle is freed
  // on return either way.
  if (owned->stream) ok = dax_cache_close(owned.get());
  owned->pool.release();
  return ok;
}
