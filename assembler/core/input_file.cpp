#include "assembler/core/input_file.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unordered_set>

#include "assembler/core/messages.h"

const char* intern_name(std::string_view name) {
  // Nodes never move, so the copies stay where they are until the run ends.
  static std::unordered_set<std::string> names;
  return names.emplace(name).first->c_str();
}

source_file::source_file(source_file&& other) noexcept { *this = std::move(other); }

source_file& source_file::operator=(source_file&& other) noexcept {
  if (this != &other) {
    drop();
    stream_ = other.stream_;
    name_ = other.name_;
    scrub_ = other.scrub_;
    at_end_ = other.at_end_;
    std::memcpy(prefix_, other.prefix_, sizeof prefix_);
    prefix_size_ = other.prefix_size_;
    prefix_pos_ = other.prefix_pos_;
    other.stream_ = nullptr;
  }
  return *this;
}

source_file::~source_file() { drop(); }

// Forgets the file without a message (used when a file is abandoned).
void source_file::drop() {
  if (stream_ && stream_ != stdin) std::fclose(stream_);
  stream_ = nullptr;
}

source_file source_file::open(const char* name, bool scrub) {
  if (!name) internal_assert_failure("input-file", 139, "input_file_open");
  source_file file;
  file.scrub_ = scrub;
  if (*name == '\0') {
    file.name_ = intern_name("{standard input}");
    file.stream_ = stdin;
    clearerr(stdin);
  } else {
    file.name_ = intern_name(name);
    errno = 0;
    file.stream_ = std::fopen(name, "r");
    if (!file.stream_) {
      int code = errno;
      report_error("Can't open %s for reading.", name);
      errno = code;
      report_system_error("%s", name);
      return file;
    }
  }
  file.check_first_line();
  return file;
}

// A first line that is exactly "#NO_APP" (with a LF or a CR LF end) means
// the file is compiler output that needs no scrubbing; that line is dropped
// and reads as an empty line. Any other first line is handed out unchanged.
void source_file::check_first_line() {
  static constexpr std::string_view marker = "#NO_APP";
  std::size_t n = 0;
  int c = 0;
  while (n < marker.size()) {
    c = std::getc(stream_);
    if (c == EOF) break;
    prefix_[n++] = static_cast<char>(c);
    if (c != marker[n - 1]) break;
  }
  bool matched = n == marker.size() && std::string_view(prefix_, n) == marker;
  if (matched) {
    c = std::getc(stream_);
    if (c != EOF) prefix_[n++] = static_cast<char>(c);
    if (c == '\r') {
      c = std::getc(stream_);
      if (c != EOF) prefix_[n++] = static_cast<char>(c);
    }
    matched = c == '\n';
  }
  if (matched) {
    scrub_ = false;
    prefix_[0] = '\n';
    n = 1;
  }
  prefix_size_ = static_cast<unsigned char>(n);
  prefix_pos_ = 0;
}

std::size_t source_file::read(char* dest, std::size_t size) {
  std::size_t got = 0;
  while (got < size && prefix_pos_ < prefix_size_) dest[got++] = prefix_[prefix_pos_++];
  if (stream_ && !at_end_ && got < size) {
    got += std::fread(dest + got, 1, size - got, stream_);
    if (got < size) {
      at_end_ = true;
      // Counted: a source that cannot be read (a directory, say) fails the run.
      if (std::ferror(stream_)) report_counted_system_error("Can't read from %s", name_);
    }
  }
  return drop_carriage_returns(dest, got);
}

// Whether the next byte of the file is a newline; if so it is consumed.
bool source_file::take_newline() {
  if (prefix_pos_ < prefix_size_) {
    if (prefix_[prefix_pos_] != '\n') return false;
    ++prefix_pos_;
    return true;
  }
  if (!stream_ || at_end_) return false;
  int c = std::getc(stream_);
  if (c == '\n') return true;
  if (c != EOF) std::ungetc(c, stream_);
  return false;
}

// A CR directly before a LF is dropped, so that files with CR LF line ends
// (DOS and Windows editors, many Amiga and Atari sources) read exactly like
// their LF form; a CR anywhere else stays. A CR that ends the bytes read
// looks at the file's next byte.
std::size_t source_file::drop_carriage_returns(char* dest, std::size_t size) {
  char* const end = dest + size;
  char* in = static_cast<char*>(std::memchr(dest, '\r', size));
  if (!in) return size;
  char* out = in;
  while (in < end) {
    // *in is a CR.
    if (in + 1 < end) {
      if (in[1] != '\n') *out++ = '\r';
      ++in;
    } else {
      *out++ = take_newline() ? '\n' : '\r';
      ++in;
      break;
    }
    char* next = static_cast<char*>(std::memchr(in, '\r', static_cast<std::size_t>(end - in)));
    if (!next) next = end;
    std::memmove(out, in, static_cast<std::size_t>(next - in));
    out += next - in;
    in = next;
  }
  return static_cast<std::size_t>(out - dest);
}

void source_file::close() {
  if (!stream_) return;
  std::FILE* stream = stream_;
  stream_ = nullptr;
  // Standard input stays open for anyone who reads it later.
  if (stream == stdin) return;
  if (std::fclose(stream) != 0) report_system_error("Can't close %s", name_);
}
