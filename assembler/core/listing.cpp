#include "assembler/core/listing.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "assembler/core/frags.h"
#include "assembler/core/input.h"
#include "assembler/core/lex.h"
#include "assembler/core/messages.h"
#include "assembler/core/settings.h"
#include "assembler/core/statement_parse.h"
#include "assembler/core/statements.h"
#include "assembler/core/symbols.h"

// One file whose lines the listing reads back: an assembly source or a
// high-level source named by the debugging directives.
struct listing_source {
  std::string name;
  unsigned lines_read = 0;
  std::FILE* stream = nullptr;  // null when the file cannot be opened
  bool at_end = false;
};

enum listing_edict : unsigned char {
  edict_none = 0,
  edict_subtitle = 1,
  edict_title = 2,
  edict_nolist = 3,
  edict_list = 4,
  edict_eject = 5,
};

struct listing_line {
  frag* first_frag = nullptr;  // the current frag when the line was recorded
  unsigned line = 0;           // physical line number
  listing_source* file = nullptr;
  listing_line* next = nullptr;
  listing_source* source_file = nullptr;  // high-level file named on this line
  unsigned source_line = 0;               // high-level line named on this line
  std::string message;                    // last warning or error; empty: none
  unsigned char edict = edict_none;
  std::string edict_text;                 // title or subtitle
};

namespace {

// Printed at the head of every page, before the input file's name.
constexpr const char* listing_header = "68K QOR ";
// Source text kept per printed line, at most (the line buffer's size).
constexpr int max_text_width = 100;
// Bytes collected per record: 90 hexadecimal digits.
constexpr std::size_t max_hex_bytes = 45;
// Bytes shown: 4 on the source line, 4 on each of at most 4 further lines.
constexpr std::size_t bytes_per_line = 4;
constexpr int continuation_lines = 4;
// Records looked at for a coming title or subtitle when a page begins.
constexpr int title_lookahead = 10;

// The empty lines listed in all for high-level files that cannot be read:
// a line marker's number, not the input, sets how many there are, so a
// damaged or made-up one far beyond could make the listing as long as its
// number; past this many, the lines before a marker's are skipped.
constexpr unsigned max_unread_lines = 1u << 16;

struct listing_state {
  std::deque<listing_line> records;  // stable addresses; chained through next
  listing_line* head = nullptr;
  listing_line* tail = nullptr;
  unsigned last_line = 65535;
  std::optional<std::string> last_file;

  std::deque<listing_source> sources;
  std::unordered_map<std::string_view, listing_source*> source_index;
  // The file of the last lookup: consecutive lines mostly come from the same
  // file, so most lookups stop there.
  listing_source* cached_source = nullptr;

  int paper_width = 200;
  int paper_height = 60;  // 0: no pages
  int page_number = 0;
  int lines_on_page = 0;
  bool eject_pending = false;
  std::string title_text;
  std::string subtitle_text;
  std::string header_file_name;
  std::FILE* out = stdout;
  // Empty lines still to be listed for high-level files that cannot be read.
  unsigned unread_lines_left = max_unread_lines;
};

listing_state& state() {
  static listing_state s;
  return s;
}

bool listing_on() { return settings.listing_flags != 0; }

listing_source* source_for(const char* name) {
  listing_state& st = state();
  std::string_view key = name ? name : "";
  if (st.cached_source && st.cached_source->name == key) return st.cached_source;
  listing_source* found;
  if (auto it = st.source_index.find(key); it != st.source_index.end()) {
    found = it->second;
  } else {
    listing_source& src = st.sources.emplace_back();
    src.name = key;
    src.stream = std::fopen(src.name.c_str(), "r");
    st.source_index.emplace(src.name, &src);
    found = &src;
  }
  st.cached_source = found;
  return found;
}

// Ends the current frag (as an empty fill frag when nothing variable was
// added) so that what follows lands in a frag of the current record.
void close_current_frag() {
  if (current_segment == seg_absolute) return;
  frag_make_fill(current_frag);
  frag_new(0);
}

// ---------------------------------------------------------------------------
// Printing.

void count_printed_line() { ++state().lines_on_page; }

// Starts a new page when one is due: eject pending or the page full, and
// pages on at all. The first title and subtitle among the next records are
// taken for the new page.
void page_check(const listing_line* record) {
  listing_state& st = state();
  if (st.paper_height == 0) return;
  if (!st.eject_pending && st.lines_on_page < st.paper_height) return;
  ++st.page_number;
  bool had_title = false;
  bool had_subtitle = false;
  int left = title_lookahead;
  for (const listing_line* r = record; r && left > 0; r = r->next, --left) {
    if (r->edict == edict_subtitle && !had_subtitle) {
      had_subtitle = true;
      st.subtitle_text = r->edict_text;
    }
    if (r->edict == edict_title && !had_title) {
      had_title = true;
      st.title_text = r->edict_text;
    }
  }
  if (st.page_number > 1) std::fputc('\f', st.out);
  std::fprintf(st.out, "%s %s \t\t\tpage %d\n", listing_header, st.header_file_name.c_str(),
               st.page_number);
  std::fprintf(st.out, "%s\n", st.title_text.c_str());
  std::fprintf(st.out, "%s\n", st.subtitle_text.c_str());
  st.lines_on_page = 3;
  st.eject_pending = false;
}

// Reads the next line of a file back, keeping at most width - 1 characters
// (a CR before the line's LF is not one of them).
// At the end of the file "..." is appended and the file is marked so. A file
// at its end gives an empty text; so does each line of a file that cannot be
// read (standard input, a file gone since), which still counts its lines so
// that they are listed with their bytes.
std::string read_source_line(listing_source& file, int width) {
  std::string text;
  if (file.at_end) return text;
  if (!file.stream) {
    ++file.lines_read;
    return text;
  }
  if (file.lines_read == 0) std::rewind(file.stream);
  const std::size_t keep = width > 1 ? static_cast<std::size_t>(width - 1) : 0;
  int c;
  bool kept_cr = false;  // the last byte kept is a CR
  while ((c = std::getc(file.stream)) != EOF && c != '\n') {
    const bool kept = text.size() < keep;
    if (kept) text.push_back(static_cast<char>(c));
    kept_cr = kept && c == '\r';
  }
  // A CR LF line end is listed like a LF one.
  if (c == '\n' && kept_cr) text.pop_back();
  if (c == EOF) {
    file.at_end = true;
    text += "...";
  }
  ++file.lines_read;
  return text;
}

// The bytes a record produced and the address of the first of them.
struct record_bytes {
  std::optional<std::uint32_t> address;
  unsigned char bytes[max_hex_bytes];
  std::size_t count = 0;
};

// Frags still open have no final fixed size yet (the object was not written,
// so nothing closed them): their bytes reach up to their pool's next free
// byte. Maps each such frag to its byte count.
std::unordered_map<const frag*, std::int32_t> open_frag_sizes() {
  std::unordered_map<const frag*, std::int32_t> sizes;
  for (subsection* sub = subsection_list; sub; sub = sub->next) {
    frag* open = sub == current_subsection ? current_frag : sub->current_frag;
    if (!open || open == &zero_frag) continue;
    sizes[open] = static_cast<std::int32_t>(sub->pool.next_free() - open->bytes());
  }
  return sizes;
}

record_bytes collect_bytes(const listing_line& record,
                           const std::unordered_map<const frag*, std::int32_t>& open_sizes) {
  record_bytes out;
  const frag* f = record.first_frag;
  while (f && f->list_line != &record) f = f->next;
  auto take = [&](const frag* from, unsigned char byte) {
    if (!out.address) out.address = from->address;
    out.bytes[out.count++] = byte;
  };
  for (; f && f->list_line == &record && out.count < max_hex_bytes; f = f->next) {
    std::int32_t fixed = f->fixed_size;
    if (auto it = open_sizes.find(f); it != open_sizes.end() && fixed == 0) fixed = it->second;
    const auto* p = reinterpret_cast<const unsigned char*>(f->bytes());
    for (std::int32_t i = 0; i < fixed && out.count < max_hex_bytes; ++i) take(f, p[i]);
    if (f->var_size <= 0 || f->var_offset <= 0) continue;
    const unsigned char* pattern = p + (fixed > 0 ? fixed : 0);
    const std::int64_t total = std::int64_t{f->var_size} * f->var_offset;
    for (std::int64_t i = 0; i < total && out.count < max_hex_bytes; ++i)
      take(f, pattern[i % f->var_size]);
  }
  return out;
}

// Prints up to bytes_per_line bytes from `from` as digit pairs with a blank
// after every second byte; returns the columns used.
int print_byte_group(const record_bytes& b, std::size_t from) {
  listing_state& st = state();
  int columns = 0;
  for (std::size_t i = from; i < b.count && i < from + bytes_per_line; ++i) {
    std::fprintf(st.out, "%02X", b.bytes[i]);
    columns += 2;
    if ((i - from) % 2 == 1) {
      std::fputc(' ', st.out);
      ++columns;
    }
  }
  return columns;
}

// One source line of a record. `own` is whether this is the record's own
// line (the one that produced its bytes and messages); a line read before it
// (one that made no record of its own) is printed with its own number and
// nothing beside it.
void print_lines(const listing_line& record, unsigned number, const std::string& text,
                 const record_bytes* bytes, bool own) {
  listing_state& st = state();
  const int line_number = static_cast<int>(number);
  page_check(&record);
  const bool with_address = own && bytes && bytes->address;
  if (!with_address) {
    std::fprintf(st.out, "% 4d     ", line_number);
    std::fputs("          ", st.out);
    std::fprintf(st.out, "\t%s\n", text.c_str());
    count_printed_line();
    page_check(nullptr);
  } else {
    if (errors_so_far() > 0)
      std::fprintf(st.out, "% 4d ???? ", line_number);
    else
      std::fprintf(st.out, "% 4d %04x ", line_number, static_cast<unsigned>(*bytes->address));
    for (int columns = print_byte_group(*bytes, 0); columns < 10; ++columns)
      std::fputc(' ', st.out);
    std::fprintf(st.out, "\t%s\n", text.c_str());
    count_printed_line();
    page_check(&record);
  }
  if (own && !record.message.empty()) {
    std::fprintf(st.out, "****  %s\n", record.message.c_str());
    count_printed_line();
    page_check(&record);
  }
  if (!with_address) return;
  std::size_t next = bytes_per_line;
  for (int lines = 0; lines < continuation_lines && next < bytes->count; ++lines) {
    std::fprintf(st.out, "% 4d      ", line_number);
    print_byte_group(*bytes, next);
    next += bytes_per_line;
    std::fputc('\n', st.out);
    count_printed_line();
    page_check(&record);
  }
}

// The high-level lines up to the one the record names. A file that cannot
// be read gives empty texts, numbered like the lines they stand for, as an
// assembly source that cannot be read back does.
void print_source(listing_source& file, const listing_line& record, int width) {
  listing_state& st = state();
  if (!file.stream && record.source_line > file.lines_read) {
    const unsigned gap = record.source_line - file.lines_read;
    if (gap > st.unread_lines_left) file.lines_read = record.source_line - st.unread_lines_left;
    st.unread_lines_left -= std::min(gap, st.unread_lines_left);
  }
  bool first = true;
  while (file.lines_read < record.source_line && !file.at_end) {
    if (first) page_check(&record);
    first = false;
    std::string text = read_source_line(file, width);
    std::fprintf(st.out, "%4d:%-13s **** %s\n", static_cast<int>(file.lines_read),
                 file.name.c_str(), text.c_str());
    count_printed_line();
    page_check(&record);
  }
}

// The directives of the debugging symbols, which -ad leaves out; longer words
// with these beginnings count too.
bool is_debugging_directive(std::string_view text) {
  static constexpr std::string_view words[] = {"def", "val", "scl", "line", "endef", "ln",
                                               "type", "size", "dim", "tag", "stabs", "stabn"};
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (i >= text.size() || text[i] != '.') return false;
  std::string_view rest = text.substr(i + 1);
  return std::any_of(std::begin(words), std::end(words),
                     [&](std::string_view w) { return rest.substr(0, w.size()) == w; });
}

void listing_listing() {
  listing_state& st = state();
  st.eject_pending = true;
  int shown = 1;
  listing_source* high_level = nullptr;
  const auto open_sizes = open_frag_sizes();
  // The first record is the one made when the first file started.
  for (listing_line* r = st.head ? st.head->next : nullptr; r; r = r->next) {
    const int width = std::min(st.paper_width, max_text_width);
    switch (r->edict) {
      case edict_none:
      case edict_eject: break;
      case edict_subtitle: st.subtitle_text = r->edict_text; break;
      case edict_title: st.title_text = r->edict_text; break;
      case edict_nolist: --shown; break;
      case edict_list: ++shown; break;
      default: internal_abort("listing", __LINE__, "listing_listing");
    }
    listing_source& file = *r->file;
    if (shown <= 0) {
      while (!file.at_end && file.lines_read < r->line) read_source_line(file, width);
      continue;
    }
    if (r->source_file) high_level = r->source_file;
    if (high_level && r->source_line && (settings.listing_flags & listing_include_source))
      print_source(*high_level, *r, width);
    std::optional<record_bytes> bytes;
    while (!file.at_end && file.lines_read < r->line) {
      std::string text = read_source_line(file, width);
      if ((settings.listing_flags & listing_omit_debug) && is_debugging_directive(text)) continue;
      const bool own = file.lines_read >= r->line || file.at_end;
      if (own && !bytes) bytes = collect_bytes(*r, open_sizes);
      print_lines(*r, file.lines_read, text, own ? &*bytes : nullptr, own);
    }
    if (r->edict == edict_eject) st.eject_pending = true;
  }
}

void print_counted(const char* text) {
  std::fputs(text, state().out);
  count_printed_line();
  page_check(nullptr);
}

void list_symbol_table() {
  listing_state& st = state();
  st.eject_pending = true;
  page_check(nullptr);

  bool any = false;
  for (symbol* sym = symbol_root; sym; sym = sym->next) {
    if (!sym->coff.name || !sym->frag || !sym->frag->list_line) continue;
    if (!any) print_counted("DEFINED SYMBOLS\n");
    any = true;
    const listing_line& where = *sym->frag->list_line;
    char value[16];
    std::snprintf(value, sizeof value, "%08lx",
                  static_cast<unsigned long>(static_cast<std::uint32_t>(symbol_value(sym))));
    std::fprintf(st.out, "%20s:%-5d  %s:%s %s\n", where.file->name.c_str(),
                 static_cast<int>(where.line), segment_name(symbol_segment(sym)), value,
                 sym->coff.name);
    count_printed_line();
    page_check(nullptr);
  }
  if (!any) print_counted("NO DEFINED SYMBOLS\n");
  print_counted("\n");

  any = false;
  for (symbol* sym = symbol_root; sym; sym = sym->next) {
    if (!sym->coff.name || !*sym->coff.name) continue;
    if (sym->frag && sym->frag->list_line) continue;
    if (symbol_segment(sym) == seg_register) continue;
    if (!any) print_counted("UNDEFINED SYMBOLS\n");
    any = true;
    std::fprintf(st.out, "%s\n", sym->coff.name);
    count_printed_line();
    page_check(nullptr);
  }
  if (!any) print_counted("NO UNDEFINED SYMBOLS\n");
}

// ---------------------------------------------------------------------------
// Directives.

listing_line* tail_record() { return listing_on() ? state().tail : nullptr; }

// "eject", "page": a new page after this line.
void dir_eject(int) {
  if (listing_line* r = tail_record()) r->edict = edict_eject;
  expect_end_of_statement();
}

// "list" (1), "nolist" (0).
void dir_list(int on) {
  listing_list(on != 0);
  expect_end_of_statement();
}

// "psize", "plen" (0): height[,width]; "llen" (1): width.
void dir_psize(int width_only) {
  listing_state& st = state();
  if (!width_only) {
    st.paper_height = expect_absolute();
    // A negative height cannot describe a page either: it would start a page
    // before every line.
    if (st.paper_height > 1000 || st.paper_height < 0) {
      report_warning("strange paper height, set to no form");
      st.paper_height = 0;
    }
    skip_blank();
    if (*input_pos != ',') {
      expect_end_of_statement();
      return;
    }
    ++input_pos;
  }
  st.paper_width = expect_absolute();
  expect_end_of_statement();
}

// "nopage": no page layout.
void dir_nopage(int) {
  state().paper_height = 0;
  expect_end_of_statement();
}

// "title", "ttl" (0), "sbttl" (1): a double-quoted text or the rest of the
// statement.
void dir_title(int subtitle) {
  skip_blank();
  std::string text;
  if (*input_pos == '"') {
    char* start = ++input_pos;
    while (*input_pos != '"' && *input_pos != '\n' && *input_pos != '\0') ++input_pos;
    if (*input_pos != '"') {
      report_error("New line in title");
      if (*input_pos == '\n') ++input_pos;
      return;
    }
    text.assign(start, input_pos);
    ++input_pos;
  } else {
    char* start = input_pos;
    while (*input_pos != '\0' && !is_end_of_statement(*input_pos)) ++input_pos;
    text.assign(start, input_pos);
    if (text.empty()) {
      expect_end_of_statement();
      return;
    }
  }
  if (listing_line* r = tail_record()) {
    r->edict = subtitle ? edict_subtitle : edict_title;
    r->edict_text = std::move(text);
  }
  expect_end_of_statement();
}

// "lflags": accepted, its operands ignored.
void dir_lflags(int) { skip_rest_silently(); }

constexpr pseudo_entry listing_list_rows[] = {
    {"list", dir_list, 1},     {"nolist", dir_list, 0},   {"eject", dir_eject, 0},
    {"page", dir_eject, 0},    {"lflags", dir_lflags, 0}, {"llen", dir_psize, 1},
    {"plen", dir_psize, 0},    {"psize", dir_psize, 0},   {"nopage", dir_nopage, 0},
    {"title", dir_title, 0},   {"ttl", dir_title, 0},     {"sbttl", dir_title, 1},
};

void message_sink(const char* text, bool is_error) {
  listing_attach_message(is_error ? "Error:" : "Warning:", text);
}

}  // namespace

std::span<const pseudo_entry> listing_pseudo_list() { return listing_list_rows; }

void listing_begin() {
  report_set_listing_sink(message_sink);
  frag_set_listing_line_provider(listing_current_line);
}

void listing_new_file(const char* name) {
  if (!listing_on()) return;
  source_position at = physical_source_position();
  listing_set_header_file(at.file ? at.file : name);
  listing_mark_line_at(at.file, at.line);
}

void listing_new_statement(const char*) { listing_mark_line(); }

void listing_set_header_file(const char* name) { state().header_file_name = name ? name : ""; }

void listing_mark_line() {
  if (!listing_on()) return;
  source_position at = physical_source_position();
  listing_mark_line_at(at.file, at.line);
}

void listing_mark_line_at(const char* file, unsigned line) {
  if (!listing_on() || current_segment == seg_absolute) return;
  listing_state& st = state();
  if (line == st.last_line && (!st.last_file || !file || *st.last_file == file)) return;
  st.last_line = line;
  if (file)
    st.last_file = file;
  else
    st.last_file.reset();
  close_current_frag();
  listing_line& record = st.records.emplace_back();
  record.first_frag = current_frag;
  record.line = line;
  record.file = source_for(file);
  if (st.tail)
    st.tail->next = &record;
  else
    st.head = &record;
  st.tail = &record;
  close_current_frag();
}

listing_line* listing_current_line() { return tail_record(); }

void listing_attach_message(const char* kind, const char* text) {
  if (listing_line* r = tail_record()) {
    r->message = kind;
    r->message += text;
  }
}

void listing_mark_source_line(unsigned line) {
  listing_line* r = tail_record();
  if (!r) return;
  close_current_frag();
  r->source_line = line;
  close_current_frag();
}

void listing_mark_source_file(const char* name) {
  if (listing_line* r = tail_record()) r->source_file = source_for(name);
}

void listing_list(bool on) {
  if (listing_line* r = tail_record()) r->edict = on ? edict_list : edict_nolist;
}

void listing_finish(const char* file_name) {
  if (!listing_on()) return;
  listing_state& st = state();
  st.title_text.clear();
  st.subtitle_text.clear();
  const bool named = file_name && *file_name;
  st.out = stdout;
  if (named) {
    if (std::FILE* f = std::fopen(file_name, "w"))
      st.out = f;
    else
      report_system_error("can't open list file: %s", file_name);
  }
  if (settings.listing_flags & listing_omit_forms) st.paper_height = 0;
  if (settings.listing_flags & listing_include_assembly) listing_listing();
  if (settings.listing_flags & listing_include_symbols) list_symbol_table();

  for (listing_source& src : st.sources) {
    if (src.stream) std::fclose(src.stream);
    src.stream = nullptr;
  }
  if (st.out != stdout) {
    const bool failed = std::ferror(st.out) != 0;
    if (std::fclose(st.out) != 0 || failed) report_system_error("can't write list file: %s", file_name);
  } else {
    std::fflush(stdout);
  }
  st.out = stdout;
}
