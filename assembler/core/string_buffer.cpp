#include "assembler/core/string_buffer.h"

#include <array>
#include <cstring>
#include <vector>

#include "assembler/core/messages.h"

namespace {

using free_list_array = std::array<std::vector<char*>, string_buffer::largest_size_class + 1>;

// Released blocks, one list per size class; they live until the process
// ends. The lists are never destroyed: buffers owned by other static objects
// (the input layer's expansion texts, say) still release their blocks into
// them while the program exits, after a fatal error too.
free_list_array& free_lists() {
  union immortal {
    immortal() : lists() {}
    ~immortal() {}
    free_list_array lists;
  };
  static immortal holder;
  return holder.lists;
}

char* take_block(int size_class) {
  auto& list = free_lists()[size_class];
  if (!list.empty()) {
    char* block = list.back();
    list.pop_back();
    return block;
  }
  return static_cast<char*>(xmalloc(std::size_t{1} << size_class));
}

// Smallest class whose capacity is strictly greater than `needed`.
int class_for(std::size_t needed) {
  int k = 0;
  while (k <= string_buffer::largest_size_class && (std::size_t{1} << k) <= needed) ++k;
  if (k > string_buffer::largest_size_class) string_buffer::report_too_long();
  return k;
}

}  // namespace

void string_buffer::report_too_long() {
  report_fatal("expansion text too long (more than %zu bytes)", max_size);
}

string_buffer::string_buffer() : text_(take_block(initial_size_class)) {}

string_buffer::~string_buffer() { release(); }

string_buffer::string_buffer(string_buffer&& other) noexcept
    : text_(other.text_), length_(other.length_), size_class_(other.size_class_) {
  other.text_ = nullptr;
  other.length_ = 0;
  other.size_class_ = initial_size_class;
}

string_buffer& string_buffer::operator=(string_buffer&& other) noexcept {
  if (this != &other) {
    release();
    text_ = other.text_;
    length_ = other.length_;
    size_class_ = other.size_class_;
    other.text_ = nullptr;
    other.length_ = 0;
    other.size_class_ = initial_size_class;
  }
  return *this;
}

void string_buffer::release() {
  if (text_) free_lists()[size_class_].push_back(text_);
  text_ = nullptr;
  length_ = 0;
}

void string_buffer::reserve_more(std::size_t extra) {
  // A moved-from buffer gets a fresh block before anything is stored.
  if (!text_) {
    size_class_ = initial_size_class;
    text_ = take_block(size_class_);
  }
  std::size_t needed = length_ + extra;
  if (needed < capacity()) return;
  int k = class_for(needed);
  char* grown = take_block(k);
  if (length_) std::memcpy(grown, text_, length_);
  free_lists()[size_class_].push_back(text_);
  text_ = grown;
  size_class_ = k;
}

void string_buffer::truncate(std::size_t length) {
  if (length < length_) length_ = length;
}

void string_buffer::append(char c) {
  reserve_more(1);
  text_[length_++] = c;
}

void string_buffer::append(std::string_view text) {
  if (text.empty()) return;
  reserve_more(text.size());
  std::memcpy(text_ + length_, text.data(), text.size());
  length_ += text.size();
}

char* string_buffer::terminate() {
  // Capacity is always greater than the length, so the NUL fits.
  reserve_more(0);
  text_[length_] = '\0';
  return text_;
}

std::size_t string_buffer::skip_blanks(std::size_t index) const {
  while (index < length_ && (text_[index] == ' ' || text_[index] == '\t')) ++index;
  return index;
}

std::size_t string_buffer::skip_separator(std::size_t index) const {
  index = skip_blanks(index);
  if (index < length_ && text_[index] == ',') ++index;
  return skip_blanks(index);
}

std::size_t string_buffer::free_blocks(int size_class) {
  if (size_class < 0 || size_class > largest_size_class) return 0;
  return free_lists()[size_class].size();
}
