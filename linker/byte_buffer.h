// A growing big-endian byte buffer for the writers.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct byte_buffer {
  std::vector<unsigned char> bytes;

  std::size_t size() const { return bytes.size(); }
  void u8(unsigned v) { bytes.push_back(static_cast<unsigned char>(v)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v & 0xffff);
  }
  void append(const unsigned char* p, std::size_t n) { bytes.insert(bytes.end(), p, p + n); }
  void text(std::string_view s) { bytes.insert(bytes.end(), s.begin(), s.end()); }
  void pad_to(std::size_t offset, unsigned char fill = 0) {
    if (bytes.size() < offset) bytes.resize(offset, fill);
  }
  void align(std::size_t alignment) { pad_to((bytes.size() + alignment - 1) / alignment * alignment); }
  void put32(std::size_t at, std::uint32_t v) {
    for (int i = 3; i >= 0; --i) {
      bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v);
      v >>= 8;
    }
  }
};

// A string table: NUL-separated names, the offset of each handed out once.
struct string_table {
  std::vector<unsigned char> bytes{0};
  std::uint32_t add(std::string_view s) {
    std::uint32_t at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return at;
  }
};

// A COFF string table: a 32-bit length word (counting itself), then the
// names; offsets count from the start of the length word.
struct string_table_coff {
  std::vector<unsigned char> bytes{0, 0, 0, 0};
  std::uint32_t add(std::string_view s) {
    std::uint32_t at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return at;
  }
  void finish() {
    std::uint32_t n = static_cast<std::uint32_t>(bytes.size());
    for (int i = 3; i >= 0; --i) {
      bytes[static_cast<std::size_t>(i)] = static_cast<unsigned char>(n);
      n >>= 8;
    }
  }
};
