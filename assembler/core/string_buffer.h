// A growable byte string whose capacity is always a power of two. Storage
// blocks are recycled per size class and never handed back to the system, so
// the many short-lived texts of macro expansion cost no allocation after the
// first few.
#pragma once

#include <cstddef>
#include <string_view>

class string_buffer {
 public:
  // Size classes range from 0 (1 byte) to 27 (128 MiB); a new buffer has
  // class 5. A longer text comes only from a runaway input (a huge .rept, a
  // recursive macro that doubles its argument) and is a fatal error.
  static constexpr int initial_size_class = 5;
  static constexpr int largest_size_class = 27;
  static constexpr std::size_t max_size = (std::size_t{1} << largest_size_class) - 1;

  // The fatal error for a text longer than max_size.
  [[noreturn]] static void report_too_long();

  string_buffer();
  ~string_buffer();
  string_buffer(string_buffer&& other) noexcept;
  string_buffer& operator=(string_buffer&& other) noexcept;
  string_buffer(const string_buffer&) = delete;
  string_buffer& operator=(const string_buffer&) = delete;

  // The bytes; not NUL-terminated unless terminate() was called.
  char* data() { return text_; }
  const char* data() const { return text_; }
  std::size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  int size_class() const { return size_class_; }
  std::size_t capacity() const { return std::size_t{1} << size_class_; }
  std::string_view view() const { return {text_, length_}; }
  char& operator[](std::size_t index) { return text_[index]; }
  char operator[](std::size_t index) const { return text_[index]; }

  void clear() { length_ = 0; }
  // Cuts the text back to `length` bytes (no-op when it is not shorter).
  void truncate(std::size_t length);
  void append(char c);
  void append(std::string_view text);
  void append(const char* text) { append(std::string_view(text)); }
  void append(const string_buffer& other) { append(other.view()); }
  // Appends a NUL that is not counted in size() and returns the text.
  char* terminate();

  // Index of the first byte at or after `index` that is neither a blank nor a
  // tab (size() when there is none).
  std::size_t skip_blanks(std::size_t index) const;
  // Skips blanks, at most one ",", then blanks again.
  std::size_t skip_separator(std::size_t index) const;

  // Number of recycled blocks waiting in the free list of a size class (for
  // tests and statistics).
  static std::size_t free_blocks(int size_class);

 private:
  // Makes room for `extra` more bytes (moving to a larger class when
  // length + extra would reach the capacity).
  void reserve_more(std::size_t extra);
  void release();

  char* text_ = nullptr;
  std::size_t length_ = 0;
  int size_class_ = initial_size_class;
};
