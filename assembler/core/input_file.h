// One open source file: opening (with the "#NO_APP" test on its first line),
// reading in blocks, closing, and the messages for each failure.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string_view>

// Keeps a copy of a file name for the rest of the run and returns it; equal
// names share one copy. Positions recorded by fixups and the listing point
// into these copies.
const char* intern_name(std::string_view name);

class source_file {
 public:
  // Opens `name` for reading as text; the empty name is standard input, named
  // "{standard input}" in messages. `scrub` is whether the bytes go through
  // the scrubber; a first line that is exactly "#NO_APP" turns that off and
  // reads as an empty line. A file that cannot be opened is reported (one
  // counted error and the system's reason) and reads as empty.
  static source_file open(const char* name, bool scrub);

  source_file() = default;
  source_file(source_file&& other) noexcept;
  source_file& operator=(source_file&& other) noexcept;
  source_file(const source_file&) = delete;
  source_file& operator=(const source_file&) = delete;
  ~source_file();

  bool is_open() const { return stream_ != nullptr; }
  bool scrub() const { return scrub_; }
  // The name used in messages about this file.
  const char* name() const { return name_; }

  // Reads up to `size` bytes, as many as the file has; 0 at the end. A CR
  // directly before a LF is left out. A read error is reported (and counted)
  // and counts as the end of the file.
  std::size_t read(char* dest, std::size_t size);
  // Closes the file; a failing close is reported.
  void close();

 private:
  void check_first_line();
  bool take_newline();
  std::size_t drop_carriage_returns(char* dest, std::size_t size);
  void drop();

  std::FILE* stream_ = nullptr;
  const char* name_ = nullptr;
  bool scrub_ = true;
  bool at_end_ = false;
  // Bytes of the first line read by the "#NO_APP" test, handed out first.
  char prefix_[10] = {};
  unsigned char prefix_size_ = 0;
  unsigned char prefix_pos_ = 0;
};
