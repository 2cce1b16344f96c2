// Helpers shared by the library's tests: expected bytes built field by field
// (most significant byte first, independently of the library's routines), a
// scratch directory, file contents, and a capture of the library's error
// handler.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "objlib/dax.h"

namespace test_support {

using bytes = std::vector<unsigned char>;

// Builds big-endian byte strings field by field.
struct packer {
  bytes out;
  packer& u8(unsigned v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    return *this;
  }
  packer& u16(unsigned v) { return u8(v >> 8).u8(v); }
  packer& u32(std::uint32_t v) { return u16(v >> 16).u16(v & 0xffff); }
  // `text` padded with NULs to `width` bytes.
  packer& name(std::string_view text, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) u8(i < text.size() ? text[i] : 0);
    return *this;
  }
  packer& zeros(std::size_t n) {
    out.insert(out.end(), n, 0);
    return *this;
  }
  packer& append(const bytes& b) {
    out.insert(out.end(), b.begin(), b.end());
    return *this;
  }
};

// A fresh directory for one test, removed afterwards.
class scratch_dir {
 public:
  scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "objlib-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  ~scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(std::string_view name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline bytes read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string read_text(const std::string& path) {
  bytes b = read_file(path);
  return std::string(b.begin(), b.end());
}

inline void write_file(const std::string& path, const bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Collects the messages sent to the library's error handler while alive.
class handler_capture {
 public:
  handler_capture() { previous_ = dax_set_error_handler(&collect); messages().clear(); }
  ~handler_capture() { dax_set_error_handler(previous_); }
  static std::vector<std::string>& messages() {
    static std::vector<std::string> list;
    return list;
  }

 private:
  static void collect(const char* format, std::va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    messages().push_back(text);
  }
  dax_error_handler_fn previous_;
};

}  // namespace test_support
