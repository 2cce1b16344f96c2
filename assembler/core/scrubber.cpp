#include "assembler/core/scrubber.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assembler/core/messages.h"
#include "assembler/core/settings.h"

namespace {

constexpr int end_of_input = -1;

// The bytes that end a bulk copy inside a string: backslash, both quotes and
// newline (whatever the mode).
constexpr char string_stops[4] = {'\\', '"', '\'', '\n'};

// What a byte starts in the statement loop: a word; a word except in the
// first column (a line-comment character that is a comment nowhere else); a
// run of blanks; a newline; or something rarer.
enum byte_kind : unsigned char { kind_word, kind_word_later, kind_blank, kind_newline, kind_rare };

// The class table and the derived byte sets of the scan loops.
struct scrubber_tables {
  unsigned char lex[256] = {};
  bool run_char[256] = {};      // class_other or class_symbol: copied in bulk
  bool string_stop[256] = {};   // ends a bulk copy inside a string
  bool comment_char[256] = {};  // one of the comment characters
  // A comment character, "/" or a line separator: after blanks it marks the
  // line as no line marker.
  bool marks_line[256] = {};
  unsigned char symbol[256] = {};  // 1 for class_symbol
  // The common cases of the statement loop (kind_word and so on), tested
  // apart from the class so that they stay a few compares ahead of the
  // dispatch of the rarer classes.
  unsigned char kind[256] = {};
  // Bytes that go on a word in the statement loop: ordinary and symbol
  // bytes, and the other bytes that are ordinary in every state after the
  // first column (the star in normal mode, "#"), so that "#1" or "d1.w*4"
  // is one word.
  bool word_char[256] = {};
  bool mri = false;
};

scrubber_tables tables;

// Everything that survives from one call to the next.
struct machine_state {
  int state = st_line_start;
  int return_state = st_operands;
  // The text being emitted in st_emit and the next byte of it.
  char out_text[24] = {};
  unsigned char out_pos = 0;
  unsigned char out_len = 0;
  int pending_newlines = 0;
  // Set once a blank-separated comment, separator or "/" was seen on the
  // current line: a "#" reached later on that line starts no line marker.
  bool not_marker_line = false;
  // Raw bytes read but not consumed when the output filled up.
  std::string leftover;
};

machine_state machine;

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The statement state a run of ordinary and symbol bytes leaves behind, by
// the statement state before it and whether the run's last byte is a symbol
// byte. Inside the run only that last byte matters: a word begun in the first
// column stays a label, one begun before the mnemonic stays the mnemonic, and
// in the operand field a symbol byte means "inside a symbol", anything else
// not. A single byte treated as ordinary is a run of one non-symbol byte.
constexpr int run_end_state(int st, bool last_is_symbol) {
  if (st == st_line_start || st == st_label) return st_label;
  if (st == st_before_op || st == st_in_op) return st_in_op;
  return last_is_symbol ? st_operand_symbol : st_operands;
}

// The states the statement loop handles: 0-3 and 9-11.
constexpr bool is_statement_state(int st) {
  return static_cast<unsigned>(st) < 12 && ((0xE0Fu >> st) & 1u) != 0;
}

// One call of scrubber_run. There are two ways through the input. The
// general steps (statement_step and the other *_step functions) follow the
// state machine one byte at a time through get and unget, across raw blocks
// and pushed-back bytes; they take every case. The common loop
// (scrub_common, by way of fast_run) takes the usual statements, strings and
// comments of the current raw block with plain pointers and hands back to a
// general step at the first byte it does not finish, in the same state the
// general steps would have reached; the result does not depend on which of
// the two took a byte.
class scrub_pass {
 public:
  scrub_pass(scrubber_reader reader, void* context, char* out, std::size_t size)
      : reader_(reader),
        context_(context),
        out_(out),
        to_(out),
        to_end_(out + size),
        s_(machine),
        lex_(tables.lex),
        mri_(tables.mri) {
    if (!s_.leftover.empty()) {
      held_.swap(s_.leftover);
      in_held_ = true;
      begin_ = from_ = reinterpret_cast<const unsigned char*>(held_.data());
      end_ = from_ + held_.size();
    }
  }

  std::size_t run();

 private:
  int get() { return from_ < end_ ? *from_++ : refill(); }
  int refill();
  bool next_block();
  void unget(int c);
  void put(int c) { *to_++ = static_cast<char>(c); }
  int read_blanks();
  int skip_line();
  std::size_t finish();

  void start_emit(const char* text, int return_state);
  void emit_next();
  char closing_quote() const;
  void warn_no_newline();

  void fast_run();
  bool statement_step();
  bool dispatch(int c);
  bool after_blanks(int c);
  bool statement_eof();
  void newline();
  void comment_to_line_end();
  void other(int c);
  void bulk_run();

  bool string_step();
  void string_escape_step();
  bool line_number_step();
  bool block_comment_step();

  scrubber_reader reader_;
  void* context_;
  char* out_;
  char* to_;
  char* to_end_;
  machine_state& s_;
  const unsigned char* lex_;
  bool mri_;

  // Current input: [from_, end_), which began at begin_.
  const unsigned char* begin_ = nullptr;
  const unsigned char* from_ = nullptr;
  const unsigned char* end_ = nullptr;
  // The leftover of the previous call while it is being consumed.
  std::string held_;
  bool in_held_ = false;
  bool input_ended_ = false;

  // Bytes pushed back that are not the byte just read live in a small area of
  // their own; the interrupted input resumes when it is used up.
  unsigned char pushed_[8];
  bool pushed_active_ = false;
  const unsigned char* saved_begin_ = nullptr;
  const unsigned char* saved_from_ = nullptr;
  const unsigned char* saved_end_ = nullptr;
};

int scrub_pass::refill() { return next_block() ? *from_++ : end_of_input; }

// Makes the next input current: what was pushed back is used up, so the
// interrupted input, else the next raw block. False at end of input, which
// the reader is not asked about again in this call.
bool scrub_pass::next_block() {
  if (pushed_active_) {
    pushed_active_ = false;
    begin_ = saved_begin_;
    from_ = saved_from_;
    end_ = saved_end_;
    if (from_ < end_) return true;
  }
  if (in_held_) {
    in_held_ = false;
    std::string().swap(held_);
  }
  const char* bytes = nullptr;
  std::size_t count = input_ended_ ? 0 : reader_(context_, &bytes);
  if (count == 0 || !bytes) {
    input_ended_ = true;
    begin_ = from_ = end_ = nullptr;
    return false;
  }
  begin_ = from_ = reinterpret_cast<const unsigned char*>(bytes);
  end_ = from_ + count;
  return true;
}

void scrub_pass::unget(int c) {
  if (c == end_of_input) return;
  if (!pushed_active_) {
    if (from_ > begin_ && from_[-1] == c) {
      --from_;
      return;
    }
    saved_begin_ = begin_;
    saved_from_ = from_;
    saved_end_ = end_;
    pushed_active_ = true;
    begin_ = pushed_;
    from_ = end_ = pushed_ + sizeof pushed_;
  }
  std::size_t at = static_cast<std::size_t>(from_ - pushed_);
  if (at == 0) internal_abort("app", __LINE__, "scrubber_run");
  pushed_[at - 1] = static_cast<unsigned char>(c);
  from_ = pushed_ + at - 1;
}

int scrub_pass::read_blanks() {
  int c;
  do c = get();
  while (c != end_of_input && lex_[c] == class_space);
  return c;
}

// Consumes up to and including the next newline; returns it, or end of input.
int scrub_pass::skip_line() {
  for (;;) {
    if (from_ < end_) {
      const void* nl = std::memchr(from_, '\n', static_cast<std::size_t>(end_ - from_));
      if (nl) {
        from_ = static_cast<const unsigned char*>(nl) + 1;
        return '\n';
      }
      from_ = end_;
    }
    int c = refill();
    if (c == end_of_input || c == '\n') return c;
  }
}

// Keeps what was not consumed for the next call.
std::size_t scrub_pass::finish() {
  std::string rest;
  if (pushed_active_) {
    rest.assign(reinterpret_cast<const char*>(from_), static_cast<std::size_t>(end_ - from_));
    from_ = saved_from_;
    end_ = saved_end_;
    pushed_active_ = false;
  }
  if (from_ < end_)
    rest.append(reinterpret_cast<const char*>(from_), static_cast<std::size_t>(end_ - from_));
  s_.leftover = std::move(rest);
  return static_cast<std::size_t>(to_ - out_);
}

void scrub_pass::start_emit(const char* text, int return_state) {
  std::size_t length = std::strlen(text);
  std::memcpy(s_.out_text, text, length);
  s_.out_len = static_cast<unsigned char>(length);
  s_.out_pos = 0;
  s_.return_state = return_state;
  s_.state = st_emit;
  emit_next();
}

// Outputs as much of the text being emitted as there is room for.
void scrub_pass::emit_next() {
  std::size_t n = static_cast<std::size_t>(s_.out_len - s_.out_pos);
  std::size_t room = static_cast<std::size_t>(to_end_ - to_);
  if (n > room) n = room;
  std::memcpy(to_, s_.out_text + s_.out_pos, n);
  to_ += n;
  s_.out_pos = static_cast<unsigned char>(s_.out_pos + n);
  if (s_.out_pos >= s_.out_len) {
    s_.state = s_.return_state;
    s_.return_state = st_operands;
  }
}

// The quote that closes the current string: a line marker's file name is
// always double-quoted; otherwise the mode's string quote.
char scrub_pass::closing_quote() const {
  if (s_.return_state == st_skip_line) return '"';
  return mri_ ? '\'' : '"';
}

void scrub_pass::warn_no_newline() {
  report_warning("end of file not at end of a line; newline inserted");
  s_.state = st_line_start;
  s_.not_marker_line = false;
  put('\n');
}

bool scrub_pass::statement_eof() {
  if (s_.state != st_line_start) warn_no_newline();
  return false;
}

void scrub_pass::newline() {
  if (s_.pending_newlines > 0) {
    --s_.pending_newlines;
    unget('\n');
  }
  s_.state = st_line_start;
  s_.not_marker_line = false;
  put('\n');
}

// A comment runs to the end of the line; its newline goes through the
// newline handling so that pending newlines are given back here too.
void scrub_pass::comment_to_line_end() {
  int c = skip_line();
  s_.state = st_line_start;
  if (c == end_of_input) {
    report_warning("end of file in comment; newline inserted");
    s_.not_marker_line = false;
    put('\n');
    return;
  }
  unget('\n');
}

// Copies the run of ordinary and symbol bytes that follows, except its last
// byte, which is read and dispatched as usual (it decides the state the run
// leaves behind).
void scrub_pass::bulk_run() {
  std::size_t room = static_cast<std::size_t>(to_end_ - to_);
  if (room == 0) return;
  const unsigned char* p = from_;
  const bool* run = tables.run_char;
  while (p < end_ && run[*p]) ++p;
  if (p == from_) return;
  std::size_t length = static_cast<std::size_t>(p - from_) - 1;
  if (length > room) length = room;
  if (length == 0) return;
  std::memcpy(to_, from_, length);
  to_ += length;
  from_ += length;
}

void scrub_pass::other(int c) {
  switch (s_.state) {
    case st_line_start: s_.state = st_label; break;
    case st_before_op: s_.state = st_in_op; break;
    case st_operand_symbol:
      if (lex_[c] != class_symbol) s_.state = st_operands;
      break;
    case st_operand_space: s_.state = st_operands; break;
    default: break;
  }
  put(c);
  bulk_run();
}

// Blanks were read and `c` is the byte after them.
bool scrub_pass::after_blanks(int c) {
  if (c == end_of_input) return statement_eof();
  int st = s_.state;
  if (st == st_line_start) {
    s_.state = st_before_op;
    unget(c);
    put(' ');
    return true;
  }
  unsigned char k = lex_[c];
  if (k == class_comment || c == '/' || k == class_line_separator) {
    s_.not_marker_line = true;
    unget(c);
    if (mri_) put(' ');
    return true;
  }
  if ((st == st_in_op || st == st_label) && !mri_ && c == ':') {
    s_.state = st_before_op;
    put(':');
    return true;
  }
  switch (st) {
    case st_before_op:
      unget(c);
      return true;
    case st_in_op:
      s_.state = st_operands;
      unget(c);
      put(' ');
      return true;
    case st_operands:
      unget(c);
      if (mri_) put(' ');
      return true;
    case st_operand_symbol:
    case st_operand_space:
      unget(c);
      if (mri_) {
        s_.state = st_operands;
        put(' ');
      } else {
        s_.state = st_operand_space;
      }
      return true;
    case st_label:
      s_.state = st_before_op;
      unget(c);
      put(' ');
      return true;
    default:
      report_fatal("Case value %ld unexpected at line %d of file \"%s\"\n", static_cast<long>(st),
                   __LINE__, "app");
  }
}

bool scrub_pass::dispatch(int c) {
  int st = s_.state;
  switch (lex_[c]) {
    case class_space:
      return after_blanks(read_blanks());

    case class_line_separator:
      s_.state = st_line_start;
      put(c);
      return true;

    case class_newline:
      newline();
      return true;

    case class_colon:
      if (st == st_operand_symbol || st == st_operand_space)
        s_.state = st_operands;
      else if (st != st_operands)
        s_.state = st_before_op;
      put(':');
      return true;

    case class_comment:
      comment_to_line_end();
      return true;

    case class_line_comment: {
      if (st == st_line_start) {
        if (c == '/') {
          int next = get();
          if (next == '*') {
            s_.return_state = st_operands;
            s_.state = st_block_comment;
            return true;
          }
          unget(next);
        }
        if (c != '#') s_.not_marker_line = true;
        int d = read_blanks();
        if (d == end_of_input) {
          report_warning("end of file in comment; newline inserted");
          put('\n');
          return true;
        }
        if (is_digit(d) && !s_.not_marker_line) {
          unget(d);
          start_emit("\t.appline ", st_line_number);
          return true;
        }
        if (d != '\n') d = skip_line();
        s_.state = st_line_start;
        if (d == end_of_input) {
          report_warning("EOF in Comment: Newline inserted");
          s_.not_marker_line = false;
          put('\n');
          return true;
        }
        unget('\n');
        return true;
      }
      if (tables.comment_char[c] ||
          (mri_ && (c == '!' || c == '*') && (st == st_before_op || st == st_operand_space))) {
        comment_to_line_end();
        return true;
      }
      other(c);
      return true;
    }

    case class_slash: {
      int next = get();
      if (next != end_of_input && lex_[next] == class_star) {
        // A block comment; it counts as one blank.
        for (;;) {
          int d = get();
          if (d == end_of_input) {
            report_warning("end of file in multiline comment");
            break;
          }
          if (d == '\n') {
            ++s_.pending_newlines;
            continue;
          }
          if (d != '*') continue;
          do d = get();
          while (d == '*');
          if (d == '/') break;
          if (d == end_of_input) {
            report_warning("end of file in multiline comment");
            break;
          }
          if (d == '\n') ++s_.pending_newlines;
        }
        return after_blanks(read_blanks());
      }
      unget(next);
      if (st == st_operand_symbol || st == st_operand_space) s_.state = st_operands;
      put('/');
      return true;
    }

    case class_string_quote:
      if (st == st_operand_space) {
        unget(c);
        s_.state = st_operands;
        put(' ');
        return true;
      }
      s_.return_state = (st == st_operand_symbol || st == st_operand_space) ? st_operands : st;
      s_.state = st_string;
      put(c);
      return true;

    case class_char_quote: {
      if (st == st_operand_space) {
        unget(c);
        s_.state = st_operands;
        put(' ');
        return true;
      }
      int value = get();
      if (value == end_of_input) {
        report_warning("end of file after a one-character quote; \\0 inserted");
        value = 0;
      } else if (value == '\\') {
        int escaped = get();
        if (escaped == end_of_input) {
          report_warning("end of file in escape character");
          value = '\\';
        } else {
          value = char_escape(escaped);
        }
      }
      // The value in decimal (0 to 255).
      unsigned v = static_cast<unsigned>(value) & 0xffu;
      char digits[4];
      char* d = digits;
      if (v >= 100) *d++ = static_cast<char>('0' + v / 100);
      if (v >= 10) *d++ = static_cast<char>('0' + v / 10 % 10);
      *d++ = static_cast<char>('0' + v % 10);
      *d = '\0';
      int closing = get();
      if (closing != '\'') unget(closing);
      if (digits[1] == '\0') {
        put(digits[0]);
      } else {
        start_emit(digits, st == st_operand_symbol ? st_operands : st);
      }
      return true;
    }

    case class_symbol:
      if (st == st_operand_space) {
        unget(c);
        s_.state = st_operands;
        put(' ');
        return true;
      }
      if (st == st_operands) s_.state = st_operand_symbol;
      other(c);
      return true;

    default:  // class_other, class_star
      other(c);
      return true;
  }
}

bool scrub_pass::statement_step() {
  int c = get();
  if (c == end_of_input) return statement_eof();
  return dispatch(c);
}

bool scrub_pass::string_step() {
  // Bulk copy up to a backslash, a quote or a newline.
  std::size_t room = static_cast<std::size_t>(to_end_ - to_);
  const unsigned char* p = from_;
  const unsigned char* limit = end_;
  if (static_cast<std::size_t>(limit - p) > room) limit = p + room;
  const bool* stop = tables.string_stop;
  while (p < limit && !stop[*p]) ++p;
  if (p != from_) {
    std::size_t length = static_cast<std::size_t>(p - from_);
    std::memcpy(to_, from_, length);
    to_ += length;
    from_ = p;
    if (to_ == to_end_) return true;
  }
  int c = get();
  if (c == end_of_input) {
    char quote = closing_quote();
    report_warning("end of file in string: inserted '%c'", quote);
    s_.state = s_.return_state;
    unget('\n');
    put(quote);
    return true;
  }
  if (lex_[c] == class_string_quote || (c == '"' && s_.return_state == st_skip_line)) {
    s_.state = s_.return_state;
    put(c);
    return true;
  }
  if (c == '\\') {
    s_.state = st_string_escape;
    put(c);
    return true;
  }
  if (mri_ && c == '\n') {
    // MRI strings end at the end of the line.
    char quote = closing_quote();
    s_.state = s_.return_state;
    unget('\n');
    put(quote);
    return true;
  }
  put(c);
  return true;
}

void scrub_pass::string_escape_step() {
  s_.state = st_string;
  int c = get();
  if (c == end_of_input) {
    char quote = closing_quote();
    report_warning("End of file in string: '%c' inserted", quote);
    put(quote);
    return;
  }
  if (c == '\n') {
    // Backslash-newline reaches the reader as backslash, backslash, "n"; the
    // line count is repaired at the end of the line.
    unget('n');
    ++s_.pending_newlines;
    put('\\');
    return;
  }
  put(c);
}

bool scrub_pass::line_number_step() {
  int c = get();
  if (c == end_of_input) {
    warn_no_newline();
    return false;
  }
  if (is_digit(c)) {
    put(c);
    while (to_ < to_end_ && from_ < end_ && is_digit(*from_)) put(*from_++);
    return true;
  }
  while (c != end_of_input && lex_[c] == class_space) c = get();
  if (c == '"') {
    unget(c);
    start_emit("\n\t.appfile ", st_file_quote);
    return true;
  }
  if (c != '\n' && c != end_of_input) c = skip_line();
  if (c == end_of_input) {
    warn_no_newline();
    return false;
  }
  s_.state = st_line_start;
  unget('\n');
  return true;
}

bool scrub_pass::block_comment_step() {
  int c = get();
  if (c == end_of_input) {
    report_warning("end of file in comment");
    return false;
  }
  if (c == '\n') {
    put('\n');
    return true;
  }
  if (c == '*') {
    do c = get();
    while (c == '*');
    if (c == '/') {
      s_.state = s_.return_state;
      put(' ');
      return true;
    }
    unget(c);
  }
  return true;
}

// Copies the bytes of [p, limit) up to the first that ends a bulk copy
// inside a string (see `string_stops`) to `o`, and returns that byte's
// position (or `limit`). `o` has room for the whole range. String bodies run
// long enough for a vector compare to pay; the pieces are moved 16 bytes at a
// time as they are searched.
inline const unsigned char* copy_string_body(const unsigned char* p, const unsigned char* limit,
                                             char*& o) {
#if defined(__SSE2__)
  const __m128i backslash = _mm_set1_epi8(string_stops[0]);
  const __m128i double_quote = _mm_set1_epi8(string_stops[1]);
  const __m128i apostrophe = _mm_set1_epi8(string_stops[2]);
  const __m128i newline = _mm_set1_epi8(string_stops[3]);
  for (; limit - p >= 16; p += 16, o += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), bytes);
    __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, double_quote)),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, apostrophe), _mm_cmpeq_epi8(bytes, newline)));
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits))) {
      unsigned n = static_cast<unsigned>(std::countr_zero(mask));
      o += n;
      return p + n;
    }
  }
#endif
  while (p < limit && !tables.string_stop[*p]) *o++ = static_cast<char>(*p++);
  return p;
}

// Inside a string (or just after a backslash in one): copies up to the
// closing quote. Returns true when the string was closed (`st` is then the
// state to return to), false when the input or the output ran out or the next
// byte needs the general step.
template <bool mri>
[[gnu::always_inline]] inline bool scrub_string(const unsigned char*& p, const unsigned char* e,
                                                char*& o, char* oe, int& st) {
  for (;;) {
    if (p == e || o == oe) return false;
    if (st == st_string_escape) {
      if (*p == '\n') return false;
      st = st_string;
      *o++ = static_cast<char>(*p++);
      continue;
    }
    std::size_t room = static_cast<std::size_t>(oe - o);
    const unsigned char* limit = static_cast<std::size_t>(e - p) > room ? p + room : e;
    p = copy_string_body(p, limit, o);
    if (p == e || o == oe) return false;
    unsigned c = *p;
    int rs = machine.return_state;
    if (tables.lex[c] == class_string_quote || (c == '"' && rs == st_skip_line)) {
      st = rs;
      *o++ = static_cast<char>(c);
      ++p;
      return true;
    }
    if (mri && c == '\n') {
      // Closed at the end of the line; the newline is read again.
      st = rs;
      *o++ = rs == st_skip_line ? '"' : '\'';
      return true;
    }
    if (c == '\\') st = st_string_escape;
    *o++ = static_cast<char>(c);
    ++p;
  }
}

// The first newline in [p, e), or none.
inline const unsigned char* find_newline(const unsigned char* p, const unsigned char* e) {
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (; e - p >= 16; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, newline))))
      return p + std::countr_zero(mask);
  }
#endif
  for (; p < e; ++p)
    if (*p == '\n') return p;
  return nullptr;
}

// The first star or newline in [p, e), or none: what matters inside a block
// comment.
inline const unsigned char* find_star_or_newline(const unsigned char* p, const unsigned char* e) {
#if defined(__SSE2__)
  const __m128i star = _mm_set1_epi8('*');
  const __m128i newline = _mm_set1_epi8('\n');
  for (; e - p >= 16; p += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(bytes, star), _mm_cmpeq_epi8(bytes, newline));
    if (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
      return p + std::countr_zero(mask);
  }
#endif
  for (; p < e; ++p)
    if (*p == '*' || *p == '\n') return p;
  return nullptr;
}

// A line marker whose line number begins at `digits` and whose line ends at
// the newline `nl`: outputs ".appline" with the number and, when a quoted
// file name follows, ".appfile" with it, the rest of the line dropped, as the
// general steps do. Returns the number of bytes output, or 0 when the marker
// is left to those steps (no room, or a file name that does not end on this
// line). `file_name` tells whether there was one.
template <bool mri>
std::size_t line_marker(const unsigned char* digits, const unsigned char* nl, char* o, char* oe,
                        bool& file_name) {
  static constexpr char appline[] = "\t.appline ";
  static constexpr char appfile[] = "\n\t.appfile ";
  const unsigned char* r = digits;
  while (is_digit(*r)) ++r;
  const std::size_t digit_count = static_cast<std::size_t>(r - digits);
  while (tables.lex[*r] == class_space) ++r;
  const unsigned char* name = nullptr;  // the opening quote
  const unsigned char* name_end = r;    // after the closing quote
  bool quote_inserted = false;
  if (*r == '"') {
    name = r;
    const unsigned char* s = r + 1;
    for (;;) {
      while (!tables.string_stop[*s]) ++s;
      unsigned c = *s;
      if (tables.lex[c] == class_string_quote || c == '"') break;
      if (c == '\\') {
        if (s + 1 == nl) return 0;  // backslash-newline
        s += 2;
      } else if (c == '\n') {
        if (!mri) return 0;  // the name goes on to the next line
        quote_inserted = true;
        break;
      } else {
        ++s;
      }
    }
    name_end = quote_inserted ? s : s + 1;
  }
  std::size_t size = sizeof appline - 1 + digit_count;
  if (name)
    size += sizeof appfile - 1 + static_cast<std::size_t>(name_end - name) + quote_inserted;
  if (static_cast<std::size_t>(oe - o) < size) return 0;
  char* out = o;
  std::memcpy(out, appline, sizeof appline - 1);
  out += sizeof appline - 1;
  std::memcpy(out, digits, digit_count);
  out += digit_count;
  if (name) {
    std::memcpy(out, appfile, sizeof appfile - 1);
    out += sizeof appfile - 1;
    std::memcpy(out, name, static_cast<std::size_t>(name_end - name));
    out += name_end - name;
    if (quote_inserted) *out++ = '"';
  }
  file_name = name != nullptr;
  return static_cast<std::size_t>(out - o);
}

// The common path: statements, strings and comments whose bytes all lie in
// the current raw block [from, end) are scrubbed here into [to, to_end), runs
// of ordinary bytes found by table lookup and copied in one piece. Only the
// two cursors and the state live in the loop; everything rarer is read from
// and written to the machine where it is needed. Whatever needs a byte
// beyond the block (a run of blanks or a comment reaching its end), the
// rarer constructs (line markers, backslash-newline in strings, a newline to
// be repeated) and the other states are left to the general steps: this
// stops at the first byte it does not finish, having done exactly what those
// steps would have done with the bytes before it.
//
// Each piece of a statement ends by looking at the byte after it and going
// straight to the piece that byte starts when it is a common one (a blank
// after a word, a word after blanks), so the usual run of a line takes no
// trip through the general dispatch.
//
// Kept out of line: on its own the loop gets the registers to itself.
template <bool mri>
[[gnu::noinline]] void scrub_common(const unsigned char*& from, const unsigned char* const e,
                                    char*& to, char* const oe) {
  const unsigned char* p = from;
  char* o = to;
  int st = machine.state;
  const unsigned char* const lex = tables.lex;
  const bool* const word = tables.word_char;
  const unsigned char* const symbol = tables.symbol;
  const unsigned char* const kind = tables.kind;
  const unsigned char* q;
  unsigned c, k;

  if (st == st_string || st == st_string_escape) {
    if (!scrub_string<mri>(p, e, o, oe, st)) goto done;
  }
  if (!is_statement_state(st)) goto done;

next:
  if (p >= e || o >= oe) goto done;
  c = *p;
  k = kind[c];
  if (k == kind_word) goto word;
  if (k == kind_blank) goto blank_run;
  if (k == kind_newline) goto newline;
  if (k == kind_word_later && st != st_line_start) goto word;
  switch (lex[c]) {
    case class_line_separator:
      st = st_line_start;
      *o++ = static_cast<char>(c);
      ++p;
      goto next;

    case class_colon:
      if (st == st_operand_symbol || st == st_operand_space)
        st = st_operands;
      else if (st != st_operands)
        st = st_before_op;
      *o++ = ':';
      ++p;
      goto next;

    case class_line_comment:
      if (st == st_line_start) {
        // A comment line or a line marker ("# 10 "x.c" 2"), taken here when
        // its newline is in the block ("/" may open a block comment).
        if (c == '/') goto done;
        q = p + 1;
        while (q < e && lex[*q] == class_space) ++q;
        const unsigned char* nl = q < e && *q == '\n' ? q : find_newline(q, e);
        if (!nl) goto done;
        if (c != '#') {
          machine.not_marker_line = true;
        } else if (is_digit(*q) && !machine.not_marker_line) {
          bool file_name = false;
          std::size_t n = line_marker<mri>(q, nl, o, oe, file_name);
          if (n == 0) goto done;
          o += n;
          // Where the emitted texts and the file name leave it.
          machine.return_state = file_name ? st_skip_line : st_operands;
        }
        st = st_line_start;
        p = nl;
        goto newline;
      }
      if (!tables.comment_char[c] &&
          !(mri && (c == '!' || c == '*') && (st == st_before_op || st == st_operand_space))) {
        st = run_end_state(st, false);
        *o++ = static_cast<char>(c);
        ++p;
        goto next;
      }
      [[fallthrough]];
    case class_comment: {
      // Up to the newline, which is dispatched next.
      const unsigned char* nl = find_newline(p + 1, e);
      if (!nl) goto done;
      st = st_line_start;
      p = nl;
      goto newline;
    }

    case class_slash: {
      if (e - p < 2) goto done;
      if (lex[p[1]] != class_star) {
        if (st == st_operand_symbol || st == st_operand_space) st = st_operands;
        *o++ = '/';
        ++p;
        goto next;
      }
      // A block comment, one blank in effect: taken here only when its end
      // and the first byte after the blanks that follow it are in sight.
      q = p + 2;
      int newlines = 0;
      bool closed = false;
      while ((q = find_star_or_newline(q, e)) != nullptr) {
        if (*q++ == '\n') {
          ++newlines;
          continue;
        }
        while (q < e && *q == '*') ++q;
        if (q == e) break;
        unsigned d = *q++;
        if (d == '/') {
          closed = true;
          break;
        }
        if (d == '\n') ++newlines;
      }
      if (!closed) goto done;
      while (q < e && lex[*q] == class_space) ++q;
      if (q == e) goto done;
      machine.pending_newlines += newlines;
      goto after_blanks;
    }

    case class_string_quote:
      if (st == st_operand_space) {
        *o++ = ' ';
        st = st_operands;
        goto next;
      }
      machine.return_state = st == st_operand_symbol ? st_operands : st;
      st = st_string;
      *o++ = static_cast<char>(c);
      ++p;
      if (!scrub_string<mri>(p, e, o, oe, st) || !is_statement_state(st)) goto done;
      goto next;

    case class_char_quote: {
      if (st == st_operand_space) {
        *o++ = ' ';
        st = st_operands;
        goto next;
      }
      // The quote, the character or a backslash and the escaped one, and the
      // byte after, which is dropped when it is a closing quote.
      if (e - p < 3) goto done;
      unsigned value = p[1];
      q = p + 2;
      if (value == '\\') {
        if (e - p < 4) goto done;
        value = static_cast<unsigned>(char_escape(p[2])) & 0xffu;
        q = p + 3;
      }
      if (*q == '\'') ++q;
      char digits[3];
      int count = 0;
      if (value >= 100) digits[count++] = static_cast<char>('0' + value / 100);
      if (value >= 10) digits[count++] = static_cast<char>('0' + value / 10 % 10);
      digits[count++] = static_cast<char>('0' + value % 10);
      if (oe - o < count) goto done;
      for (int i = 0; i < count; ++i) *o++ = digits[i];
      p = q;
      // Several digits are an emitted text, which ends in the state the
      // constant began in (the operand field after a symbol).
      if (count > 1) {
        if (st == st_operand_symbol) st = st_operands;
        machine.return_state = st_operands;
      }
      goto next;
    }

    default:  // the star is a word (kind_word)
      goto done;
  }

word:
  // A run of ordinary and symbol bytes.
  if (st == st_operand_space && symbol[c]) {
    *o++ = ' ';
    st = st_operands;
    if (o >= oe) goto done;
  }
  q = p + 1;
  // Names and operands are short: when a 16-byte window fits in both
  // buffers and holds the end of the run, it is moved at once and the
  // cursors advanced by the length of the run.
  if (e - p >= 16 && oe - o >= 16) {
    std::memcpy(o, p, 16);
    const unsigned char* w = p + 16;
    while (q < w && word[*q]) ++q;
    if (q < w) {
      o += q - p;
      p = q;
      st = run_end_state(st, symbol[q[-1]]);
      if (o < oe) {
        k = kind[*p];
        if (k == kind_blank) goto blank_run;
        if (k == kind_newline) goto newline;
      }
      goto next;
    }
  }
  while (q < e && word[*q]) ++q;
  {
    std::size_t n = static_cast<std::size_t>(q - p);
    std::size_t room = static_cast<std::size_t>(oe - o);
    if (n > room) n = room;
    std::memcpy(o, p, n);
    o += n;
    p += n;
  }
  st = run_end_state(st, symbol[p[-1]]);
  goto next;

blank_run:
  q = p + 1;
  // Mostly a single blank.
  if (q < e && lex[*q] != class_space) goto after_blanks;
  while (q < e && lex[*q] == class_space) ++q;
  if (q == e) goto done;

after_blanks:
  // `q` holds the byte after the blanks, which is dispatched next unless it
  // is consumed with them. The rules are branches rather than a table
  // lookup: they follow the shape of the line and are well predicted, and
  // they keep the cursors and the state off a chain of dependent loads.
  p = q;
  c = *q;
  if (st == st_line_start) {
    st = st_before_op;
    *o++ = ' ';
  } else if (tables.marks_line[c]) {
    machine.not_marker_line = true;
    if (mri) *o++ = ' ';
  } else if (st == st_in_op || st == st_label) {
    if (!mri && c == ':') {
      // "lab :" is "lab:"
      st = st_before_op;
      *o++ = ':';
      ++p;
    } else {
      st = st == st_in_op ? st_operands : st_before_op;
      *o++ = ' ';
    }
  } else if (st != st_before_op) {
    // The operand field.
    if (mri) {
      st = st_operands;
      *o++ = ' ';
    } else if (st != st_operands) {
      st = st_operand_space;
    }
  }
  // (In st_before_op the blanks are just dropped.) Blanks leave no line
  // start behind, so a "#" here starts a word too.
  if (p < e && o < oe) {
    c = *p;
    if (kind[c] <= kind_word_later) goto word;
  }
  goto next;

newline:
  if (o >= oe || machine.pending_newlines > 0) goto done;
  ++p;
  st = st_line_start;
  machine.not_marker_line = false;
  *o++ = '\n';
  goto next;

done:
  from = p;
  to = o;
  machine.state = st;
}

void scrub_pass::fast_run() {
  // Bytes pushed back are few; they go through the general steps.
  if (pushed_active_) return;
  if (mri_)
    scrub_common<true>(from_, end_, to_, to_end_);
  else
    scrub_common<false>(from_, end_, to_, to_end_);
}

std::size_t scrub_pass::run() {
  while (to_ < to_end_) {
    if (is_statement_state(s_.state) || s_.state == st_string || s_.state == st_string_escape) {
      fast_run();
      if (to_ >= to_end_) break;
      // A used-up block is followed by the next one here, so that its first
      // byte is not left to a general step.
      if (from_ == end_ && !pushed_active_ && next_block()) continue;
    }
    switch (s_.state) {
      case st_emit:
        emit_next();
        break;
      case st_block_comment:
        if (!block_comment_step()) return finish();
        break;
      case st_line_number:
        if (!line_number_step()) return finish();
        break;
      case st_string:
        string_step();
        break;
      case st_string_escape:
        string_escape_step();
        break;
      case st_file_quote: {
        int c = get();
        s_.state = st_string;
        s_.return_state = st_skip_line;
        if (c == end_of_input) return finish();
        put(c);
        break;
      }
      case st_skip_line: {
        int c = skip_line();
        if (c == end_of_input) {
          warn_no_newline();
          return finish();
        }
        s_.state = st_line_start;
        unget('\n');
        break;
      }
      default:
        if (!statement_step()) return finish();
        break;
    }
  }
  return finish();
}

}  // namespace

struct scrubber_saved_state {
  machine_state state;
};

void scrubber_saved_state_deleter::operator()(scrubber_saved_state* record) const {
  std::default_delete<scrubber_saved_state>()(record);
}

void scrubber_init(bool mri_mode, const scrubber_target_chars& chars) {
  scrubber_tables t;
  t.mri = mri_mode;
  auto cls = [&t](char c) -> unsigned char& { return t.lex[static_cast<unsigned char>(c)]; };
  auto each = [](const char* list, auto&& action) {
    for (const char* p = list; p && *p; ++p) action(*p);
  };
  // Later steps override earlier ones.
  cls(' ') = cls('\t') = class_space;
  cls('\n') = class_newline;
  cls(';') = class_line_separator;
  cls(':') = class_colon;
  if (!mri_mode) {
    cls('"') = class_string_quote;
    cls('\'') = class_char_quote;
  }
  each("$._ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       [&](char c) { cls(c) = class_symbol; });
  each(chars.comment, [&](char c) {
    cls(c) = class_comment;
    t.comment_char[static_cast<unsigned char>(c)] = true;
  });
  each(chars.line_comment, [&](char c) { cls(c) = class_line_comment; });
  each(chars.line_separator, [&](char c) { cls(c) = class_line_separator; });
  if (cls('/') == class_other) cls('/') = class_slash;
  if (cls('*') == class_other) cls('*') = class_star;
  if (mri_mode) {
    cls('\'') = class_string_quote;
    cls(';') = class_comment;
    t.comment_char[static_cast<unsigned char>(';')] = true;
    cls('*') = class_line_comment;
    cls('!') = class_line_comment;
  }
  for (int c = 0; c < 256; ++c) {
    t.run_char[c] = t.lex[c] == class_other || t.lex[c] == class_symbol;
    t.symbol[c] = t.lex[c] == class_symbol;
    bool later_word = t.lex[c] == class_line_comment && !t.comment_char[c] &&
                      !(mri_mode && (c == '!' || c == '*'));
    t.kind[c] = t.run_char[c] || t.lex[c] == class_star ? kind_word
                : later_word                           ? kind_word_later
                : t.lex[c] == class_space              ? kind_blank
                : t.lex[c] == class_newline            ? kind_newline
                                                       : kind_rare;
    t.word_char[c] = t.kind[c] == kind_word || later_word;
    t.marks_line[c] = t.lex[c] == class_comment || c == '/' || t.lex[c] == class_line_separator;
  }
  for (char c : string_stops) t.string_stop[static_cast<unsigned char>(c)] = true;
  tables = t;
  scrubber_reset();
}

void scrubber_init() { scrubber_init(settings.mri_mode, m68k_scrubber_chars); }

scrubber_class scrubber_class_of(unsigned char c) { return static_cast<scrubber_class>(tables.lex[c]); }

std::size_t scrubber_run(scrubber_reader reader, void* context, char* out, std::size_t size) {
  if (size == 0) return 0;
  scrub_pass pass(reader, context, out, size);
  return pass.run();
}

std::size_t scrubber_memory_source::read(void* context, const char** out) {
  auto* source = static_cast<scrubber_memory_source*>(context);
  *out = source->text;
  std::size_t size = source->size;
  source->text += size;
  source->size = 0;
  return size;
}

scrubber_saved scrubber_save() {
  scrubber_saved record(
      std::make_unique<scrubber_saved_state>(scrubber_saved_state{std::move(machine)}).release());
  machine = machine_state{};
  return record;
}

void scrubber_restore(scrubber_saved record) {
  if (record) machine = std::move(record->state);
}

void scrubber_reset() { machine = machine_state{}; }

int char_escape(int c) {
  switch (c) {
    case 'b': return 8;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    default: return c;  // the quotes and every other byte stand for themselves
  }
}
