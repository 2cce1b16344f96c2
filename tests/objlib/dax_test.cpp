// The library's handle, target list, positioned writes and last-error codes.
#include "objlib/dax.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "objlib/cache.h"
#include "objlib/coff_records.h"
#include "test_support.h"

using namespace test_support;

namespace {

// Sets or clears an environment variable for one test.
class env_override {
 public:
  // The old value is copied into a string before setenv runs, because the text getenv points at
  // may change with a later setenv or unsetenv. The comma makes both assignments depend on the if.
  env_override(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  // had_ tells a variable that was not set at all from one that was set to nothing; restoring from
  // saved_ alone would leave the first kind defined.
  ~env_override() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string saved_;
  bool had_ = false;
};

TEST(target_lookup, names_select_targets_and_the_default_flag) {
  // Without this, the null row would pick up whatever ZEBTARGET holds in the shell that runs the
  // tests instead of the built-in default.
  env_override no_env("ZEBTARGET", nullptr);
  struct row {
    const char* name;
    bool found;
    bool defaulted;
  };
  const row rows[] = {
      {"default", true, true},   {"coff-m68k", true, false}, {nullptr, true, true},
      {"COFF-M68K", false, false}, {"defaultx", false, false}, {"srec", false, false},
      {"", false, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name ? r.name : "(null)");
    dax_handle handle;
    handle.target_defaulted = !r.defaulted;  // must be changed by a successful lookup
    // Cleared so that the success rows show the lookup leaving the code alone and the failure rows
    // show this very lookup setting it.
    dax_set_error(dax_error_none);
    const dax_target* t = dax_lookup_target(r.name, &handle);
    if (r.found) {
      ASSERT_NE(t, nullptr);
      EXPECT_STREQ(t->name, "coff-m68k");
      EXPECT_EQ(handle.target, t);
      EXPECT_EQ(handle.target_defaulted, r.defaulted);
      EXPECT_EQ(dax_last_error(), dax_error_none);
    } else {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(dax_last_error(), dax_error_invalid_target);
    }
  }
}

TEST(target_lookup, a_missing_name_is_taken_from_zebtarget) {
  {
    env_override env("ZEBTARGET", "coff-m68k");
    dax_handle handle;
    // Starts true because a target named in the environment counts as chosen, so the lookup has to
    // clear the flag.
    handle.target_defaulted = true;
    ASSERT_NE(dax_lookup_target(nullptr, &handle), nullptr);
    EXPECT_FALSE(handle.target_defaulted);
  }
  {
    // The flag depends on which name was used, not on where it came from: "coff-m68k" in the
    // variable clears it above, "default" sets it here.
    env_override env("ZEBTARGET", "default");
    dax_handle handle;
    ASSERT_NE(dax_lookup_target(nullptr, &handle), nullptr);
    EXPECT_TRUE(handle.target_defaulted);
  }
  {
    // An unknown name in the variable is an error; the lookup does not fall back to the default
    // target.
    env_override env("ZEBTARGET", "tekhex-nonesuch");
    dax_handle handle;
    EXPECT_EQ(dax_lookup_target(nullptr, &handle), nullptr);
    EXPECT_EQ(dax_last_error(), dax_error_invalid_target);
  }
  {
    // A name given by the caller wins over the environment.
    env_override env("ZEBTARGET", "bogus");
    dax_handle handle;
    EXPECT_NE(dax_lookup_target("coff-m68k", &handle), nullptr);
  }
}

TEST(target_list, coff_m68k_is_first_and_big_endian) {
  std::size_t count = 0;
  const dax_target* const* list = dax_target_list(&count);
  ASSERT_GE(count, 1u);
  const dax_target& t = *list[0];
  EXPECT_STREQ(t.name, "coff-m68k");
  EXPECT_EQ(t.flavour, 2);
  EXPECT_EQ(t.data_order, dax_endian::big);
  EXPECT_EQ(t.header_order, dax_endian::big);
  EXPECT_EQ(t.coff_records, &dax_coff_m68k_records);
  for (const dax_byte_order_ops* ops : {t.data_ops, t.header_ops}) {
    unsigned char b[8] = {};
    ops->put_32(0x12345678, b);
    EXPECT_EQ(bytes(b, b + 4), (bytes{0x12, 0x34, 0x56, 0x78}));
    EXPECT_EQ(ops->get_32(b), 0x12345678u);
    // Signed and unsigned reads of the same two bytes differ: ff fe is 65534 from get_16 and 65534
    // - 65536 = -2 from get_signed_16.
    ops->put_16(0xfffe, b);
    EXPECT_EQ(bytes(b, b + 2), (bytes{0xff, 0xfe}));
    EXPECT_EQ(ops->get_signed_16(b), -2);
    EXPECT_EQ(ops->get_16(b), 0xfffe);
    ops->put_64(0x0102030405060708ull, b);
    EXPECT_EQ(bytes(b, b + 8), (bytes{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ops->get_64(b), 0x0102030405060708ull);
    const unsigned char minus_one[8] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(ops->get_signed_32(minus_one), -1);
    EXPECT_EQ(ops->get_signed_64(minus_one), -1);
  }
}

TEST(error_text, every_code_has_its_fixed_message) {
  // The index is the error code, so the order of the entries matters. A new code needs its text at
  // its own position, and the loop bound of 18 has to grow with the table.
  const char* expected[] = {
      "No error",
      nullptr,  // code 1: the system's text
      "Invalid dax target",
      "File in wrong format",
      "Invalid operation",
      "Memory exhausted",
      "No symbols",
      "Archive has no index; run ranlib to add one",
      "No more archived files",
      "Malformed archive",
      "File format not recognized",
      "File format is ambiguous",
      "Section has no contents",
      "Nonrepresentable section on output",
      "Symbol needs debug section which does not exist",
      "Bad value",
      "File truncated",
      "File too big",
  };
  for (int code = 0; code < 18; ++code) {
    if (!expected[code]) continue;
    EXPECT_STREQ(dax_error_text(code), expected[code]) << code;
  }
  for (int code : {18, 25, 1000, -1})
    EXPECT_STREQ(dax_error_text(code), "#<Invalid error code>") << code;
  // Code 1 has no text of its own: the message follows errno at the time of the call, so errno is
  // set right before it.
  errno = ENOENT;
  EXPECT_STREQ(dax_error_text(1), std::strerror(ENOENT));
}

TEST(error_report, prefix_and_system_text) {
  struct row {
    dax_error_code code;
    const char* text;
    const char* expected;
  };
  const std::string enoent = std::strerror(ENOENT);
  const row rows[] = {
      {dax_error_invalid_target, "ozm", "ozm: Invalid dax target\n"},
      {dax_error_invalid_target, "", "Invalid dax target\n"},
      {dax_error_invalid_target, nullptr, "Invalid dax target\n"},
      {dax_error_file_truncated, "a.o", "a.o: File truncated\n"},
  };
  for (const row& r : rows) {
    dax_set_error(r.code);
    testing::internal::CaptureStderr();
    dax_report_error(r.text);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), r.expected);
  }
  dax_set_error(dax_error_system_call);
  errno = ENOENT;
  testing::internal::CaptureStderr();
  dax_report_error("x.o");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "x.o: " + enoent + "\n");
  // errno is set afresh because the capture and report calls since the last setting are free to
  // change it.
  errno = ENOENT;
  testing::internal::CaptureStderr();
  dax_report_error("");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), enoent + "\n");
}

TEST(error_handler, default_prints_the_message_and_a_newline) {
  testing::internal::CaptureStderr();
  dax_assertion_failed("cache", 207);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "dax assertion fail cache:207\n");

  // The program name belongs to the library and not to a handle, so the test sets it back to null
  // at the end; a name left behind would prefix the messages that other tests compare.
  dax_set_program_name("prog");
  testing::internal::CaptureStderr();
  dax_error_handler("%s: reloc overflow: 0x%lx > 0xffff", "a.o", 0x10000ul);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "prog: a.o: reloc overflow: 0x10000 > 0xffff\n");
  dax_set_program_name(nullptr);
}

TEST(error_handler, can_be_replaced_and_restored) {
  {
    // The capture lasts for this block only. Leaving it has to bring the default handler back,
    // which the stderr check below proves. The captured text has no newline because the default
    // handler adds that when printing.
    handler_capture capture;
    dax_assertion_failed("libdax", 567);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0], "dax assertion fail libdax:567");
  }
  testing::internal::CaptureStderr();
  dax_assertion_failed("x", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "dax assertion fail x:1\n");
}

TEST(create_output, makes_an_empty_file_and_writes_nothing_itself) {
  scratch_dir dir;
  std::string path = dir.file("out.o");
  dax_set_error(dax_error_none);
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  // Creation presets the system-call error, and nothing resets it.
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
  // Two char pointers are compared by address here, so path must stay alive and unchanged until
  // the handle is released.
  EXPECT_EQ(h->file_name, path.c_str());  // the caller's text, not a copy
  EXPECT_STREQ(h->target->name, "coff-m68k");
  EXPECT_FALSE(h->target_defaulted);
  EXPECT_EQ(h->direction, dax_write_direction);
  EXPECT_EQ(h->format, dax_unknown);
  EXPECT_EQ(h->arch_info, &dax_unknown_arch);
  EXPECT_STREQ(h->arch_info->arch_name, "unknown");
  EXPECT_NE(h->stream, nullptr);
  EXPECT_TRUE(h->cacheable);
  EXPECT_TRUE(h->opened_once);
  EXPECT_EQ(h->origin, 0);
  EXPECT_EQ(h->archive, nullptr);
  EXPECT_EQ(h->flags, 0u);
  EXPECT_EQ(h->private_data, nullptr);
  EXPECT_EQ(h->user_data, nullptr);
  EXPECT_EQ(dax_cache_head(), h);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Choosing a format only sets up memory: the file size is still 0 after release has closed the
  // stream and flushed anything pending.
  EXPECT_TRUE(dax_choose_format(h, dax_object));
  EXPECT_TRUE(dax_release(h));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_EQ(dax_cache_open_count(), 0);
}

TEST(create_output, truncates_an_existing_file) {
  scratch_dir dir;
  std::string path = dir.file("old.o");
  write_file(path, bytes(100, 0x55));
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(dax_release(h));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(create_output, failures_set_their_codes) {
  scratch_dir dir;
  // Unknown target: the file is never opened.
  std::string path = dir.file("never.o");
  // The target is looked up before the file is opened, so a misspelt target cannot create or
  // truncate a file.
  EXPECT_EQ(dax_create_output(path.c_str(), "COFF-M68K"), nullptr);
  EXPECT_EQ(dax_last_error(), dax_error_invalid_target);
  EXPECT_FALSE(std::filesystem::exists(path));

  // The directory does not exist: the system's reason is reported.
  std::string missing = dir.file("no/such/dir/x.o");
  EXPECT_EQ(dax_create_output(missing.c_str(), "coff-m68k"), nullptr);
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
  // Capturing stderr does file work of its own that may change errno, so the value left by the
  // failed open is saved and put back before the report reads it.
  int saved = errno;
  testing::internal::CaptureStderr();
  errno = saved;
  dax_report_error(missing.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            missing + ": " + std::strerror(ENOENT) + "\n");
  EXPECT_EQ(dax_cache_open_count(), 0);

  // The pool cannot be started.
  dax_set_allocator([](std::size_t) -> void* { return nullptr; }, nullptr);
  // With an allocator that returns null for every request, creation fails before the file is
  // opened, which the exists check below confirms.
  EXPECT_EQ(dax_create_output(path.c_str(), "coff-m68k"), nullptr);
  EXPECT_EQ(dax_last_error(), dax_error_no_memory);
  // The allocator applies to the whole library, so it has to be reset here; left in place, it
  // would make handle creation fail in later tests.
  dax_set_allocator(nullptr, nullptr);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(choose_format, only_object_is_valid_for_coff) {
  scratch_dir dir;
  std::string path = dir.file("f.o");
  struct row {
    int format;
    bool ok;
  };
  const row rows[] = {{dax_unknown, false}, {dax_object, true}, {dax_archive, false},
                      {dax_core, false},    {4, false},         {-1, false}};
  for (const row& r : rows) {
    SCOPED_TRACE(r.format);
    dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
    ASSERT_NE(h, nullptr);
    // Creation leaves the system-call error set, so it is cleared here; otherwise the success row
    // could not show that choosing a format raises no error.
    dax_set_error(dax_error_none);
    EXPECT_EQ(dax_choose_format(h, r.format), r.ok);
    if (r.ok) {
      EXPECT_EQ(h->format, dax_object);
      ASSERT_NE(h->private_data, nullptr);
      const auto* priv = static_cast<const dax_coff_private*>(h->private_data);
      EXPECT_EQ(priv->symbol_count, 0u);  // zero-filled
      EXPECT_EQ(dax_last_error(), dax_error_none);
    } else {
      EXPECT_EQ(h->format, dax_unknown);
      EXPECT_EQ(dax_last_error(), dax_error_invalid_operation);
    }
    EXPECT_TRUE(dax_release(h));
  }
}

TEST(choose_format, a_set_format_is_only_compared) {
  scratch_dir dir;
  std::string path = dir.file("f.o");
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_TRUE(dax_choose_format(h, dax_object));
  void* priv = h->private_data;
  dax_set_error(dax_error_none);
  EXPECT_TRUE(dax_choose_format(h, dax_object));
  EXPECT_EQ(h->private_data, priv);  // not initialised again
  // A mismatch with a format already set returns false without an error code, unlike the refusals
  // in the test above, so a caller cannot learn the reason from dax_last_error.
  EXPECT_FALSE(dax_choose_format(h, dax_core));
  EXPECT_EQ(h->format, dax_object);
  EXPECT_EQ(dax_last_error(), dax_error_none);
  EXPECT_TRUE(dax_release(h));

  // Read handles cannot choose a format.
  dax_handle* r = dax_open_input(path.c_str(), "coff-m68k");
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(dax_choose_format(r, dax_object));
  EXPECT_EQ(dax_last_error(), dax_error_invalid_operation);
  EXPECT_TRUE(dax_release(r));
}

TEST(positioned_io, writes_land_where_the_position_says) {
  scratch_dir dir;
  std::string path = dir.file("io.o");
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(dax_put_bytes("abcdef", 1, 6, h), 6u);
  EXPECT_EQ(dax_position(h), 6);
  EXPECT_EQ(h->saved_position, 6);
  EXPECT_EQ(dax_move_to(h, 2, 0), 0);
  // The return value counts bytes, not items: 2 * 1 = 2. The file now holds "abXYef" and the
  // position is 4.
  EXPECT_EQ(dax_put_bytes("XY", 2, 1, h), 2u);  // size 2, count 1
  EXPECT_EQ(dax_move_to(h, 0, 1), 0);
  EXPECT_EQ(dax_position(h), 4);
  // Whence 1 counts from the current position: 4 - 1 = 3, so "Z" replaces the "Y" and gives
  // "abXZef".
  EXPECT_EQ(dax_move_to(h, -1, 1), 0);
  EXPECT_EQ(dax_put_bytes("Z", 1, 1, h), 1u);
  EXPECT_EQ(dax_move_to(h, 10, 0), 0);  // past the end: the gap reads as zeros
  EXPECT_EQ(dax_put_bytes("!", 1, 1, h), 1u);
  EXPECT_TRUE(dax_release(h));
  // The length is passed because the expected text contains NUL bytes: six letters, four zeros at
  // offsets 6 to 9, and "!" at offset 10 make 11.
  EXPECT_EQ(read_text(path), std::string("abXZef\0\0\0\0!", 11));
}

TEST(positioned_io, whence_2_is_reported_and_still_seeks) {
  scratch_dir dir;
  std::string path = dir.file("end.o");
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  dax_put_bytes("12345", 1, 5, h);
  // Moves back to the start, so that the position 5 checked at the end can only come from the seek
  // with whence 2.
  dax_move_to(h, 0, 0);
  {
    handler_capture capture;
    EXPECT_EQ(dax_move_to(h, 0, 2), 0);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_EQ(capture.messages()[0], "dax assertion fail libdax:567");
  }
  EXPECT_EQ(dax_position(h), 5);
  EXPECT_TRUE(dax_release(h));
}

TEST(positioned_io, a_failed_seek_sets_the_error_and_keeps_the_position) {
  scratch_dir dir;
  std::string path = dir.file("seek.o");
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  dax_put_bytes("abc", 1, 3, h);
  dax_set_error(dax_error_none);
  // An offset of -10 from the start lies before the file. The stream and saved_position must still
  // agree on 3 afterwards, or a later write would land in the wrong place.
  EXPECT_NE(dax_move_to(h, -10, 0), 0);
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
  EXPECT_EQ(h->saved_position, 3);
  EXPECT_EQ(dax_position(h), 3);
  EXPECT_TRUE(dax_release(h));
}

TEST(positioned_io, short_writes_and_failed_closes_report_a_system_error) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // A write larger than the stream's buffer reaches the device and comes up
  // short.
  dax_handle* h = dax_create_output("/dev/full", "coff-m68k");
  ASSERT_NE(h, nullptr);
  bytes big(1 << 20, 0x42);
  dax_set_error(dax_error_none);
  std::size_t written = dax_put_bytes(big.data(), 1, big.size(), h);
  EXPECT_LT(written, big.size());
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
  // /dev/full refuses data with ENOSPC. errno must still hold that reason after dax_put_bytes
  // returns, because the text for a system-call error is taken from it.
  EXPECT_EQ(errno, ENOSPC);
  dax_release(h);

  // A small write stays in the buffer; closing flushes it and fails.
  h = dax_create_output("/dev/full", "coff-m68k");
  ASSERT_NE(h, nullptr);
  // Success here only means that the stream's buffer took the byte. The loss shows up in the
  // result of dax_release, so a writer has to check that result too.
  EXPECT_EQ(dax_put_bytes("x", 1, 1, h), 1u);
  dax_set_error(dax_error_none);
  EXPECT_FALSE(dax_release(h));
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
  EXPECT_EQ(dax_cache_open_count(), 0);
}

TEST(positioned_io, an_impossible_byte_count_is_refused) {
  scratch_dir dir;
  std::string path = dir.file("big.o");
  dax_handle* h = dax_create_output(path.c_str(), "coff-m68k");
  ASSERT_NE(h, nullptr);
  // 2^40 times 2^40 is 2^80, which wraps to 0 in a 64-bit size_t; an unchecked product would look
  // like an empty write and raise no error.
  EXPECT_EQ(dax_put_bytes("x", std::size_t{1} << 40, std::size_t{1} << 40, h), 0u);
  EXPECT_EQ(dax_last_error(), dax_error_bad_value);
  EXPECT_TRUE(dax_release(h));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

TEST(read_handle, reads_back_and_reports_the_end_as_truncation) {
  scratch_dir dir;
  std::string path = dir.file("in.o");
  write_file(path, bytes{1, 2, 3, 4, 5});
  dax_handle* h = dax_open_input(path.c_str(), nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->direction, dax_read_direction);
  unsigned char buffer[8] = {};
  EXPECT_EQ(dax_move_to(h, 1, 0), 0);
  EXPECT_EQ(dax_get_bytes(buffer, 1, 2, h), 2u);
  EXPECT_EQ(buffer[0], 2);
  EXPECT_EQ(buffer[1], 3);
  // Eight bytes are asked for but only 4 and 5 are left. The call returns the 2 bytes it did read
  // and also sets the truncation error, so callers must compare the count.
  EXPECT_EQ(dax_get_bytes(buffer, 1, 8, h), 2u);
  EXPECT_EQ(dax_last_error(), dax_error_file_truncated);
  EXPECT_TRUE(dax_release(h));

  std::string missing = dir.file("missing.o");
  EXPECT_EQ(dax_open_input(missing.c_str(), nullptr), nullptr);
  EXPECT_EQ(dax_last_error(), dax_error_system_call);
}

TEST(release, a_null_handle_is_nothing_to_do) { EXPECT_TRUE(dax_release(nullptr)); }

}  // namespace
