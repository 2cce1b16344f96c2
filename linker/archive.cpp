/*
 * Reads an ar image held in memory in two steps. parse_archive first walks the member headers from
 * front to back, collecting ordinary members and remembering where the symbol index and the
 * long-name table lie. It resolves the index only afterwards, because index entries name members
 * by header offset and those headers follow the index. The index names are views into the image,
 * so the image's bytes must stay in place while the index is used. After a failure the members and
 * index may be partly filled.
 */
#include "linker/archive.h"

#include <algorithm>
#include <charconv>
#include <unordered_map>

#include "linker/diag.h"

namespace {

constexpr std::size_t header_size = 60;

std::string_view trim_right(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The whole field must be a number once trailing spaces are gone: "1234      " gives 1234, while
// "12x" fails because parsing stops before the end. An empty field, a sign or an overflowing value
// fails too.
bool decimal(std::string_view field, std::size_t& value) {
  field = trim_right(field);
  if (field.empty()) return false;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && end == field.data() + field.size();
}

// The caller guarantees `width` readable bytes, at most 8. The bytes 00 00 01 2c give 300.
std::uint64_t big_endian(const unsigned char* p, unsigned width) {
  std::uint64_t v = 0;
  for (unsigned i = 0; i < width; ++i) v = v << 8 | p[i];
  return v;
}

}  // namespace

bool is_archive_image(const std::vector<unsigned char>& image) {
  return image.size() >= archive_magic.size() &&
         std::equal(archive_magic.begin(), archive_magic.end(), image.begin());
}

bool parse_archive(archive& ar, std::string& error) {
  const std::vector<unsigned char>& image = ar.image;
  const char* base = reinterpret_cast<const char*>(image.data());
  std::size_t position = archive_magic.size();
  std::string_view long_names;
  std::size_t index_member_data = 0, index_member_size = 0;
  // Zero means no index was met; otherwise the size in bytes of the index's count and of each
  // offset.
  unsigned index_width = 0;

  while (position < image.size()) {
    if (image.size() - position < header_size) {
      error = format_text("member header at offset %zu is truncated", position);
      return false;
    }
    std::string_view header(base + position, header_size);
    if (header.substr(58, 2) != "`\n") {
      error = format_text("member header at offset %zu is damaged", position);
      return false;
    }
    std::size_t size = 0;
    if (!decimal(header.substr(48, 10), size)) {
      error = format_text("member header at offset %zu has a bad size", position);
      return false;
    }
    std::size_t data = position + header_size;
    // Compared with the bytes left, not as data + size, which a huge size could overflow.
    if (size > image.size() - data) {
      error = format_text("member at offset %zu runs past the end of the archive", position);
      return false;
    }
    std::string_view raw = trim_right(header.substr(0, 16));
    std::string name;
    std::size_t skip = 0;  // bytes of a "#1/N" name at the front of the data
    if (raw == "/" || raw == "/SYM64/") {
      index_width = raw == "/" ? 4 : 8;
      index_member_data = data;
      index_member_size = size;
    } else if (raw == "//") {
      // The table must precede the members that use it: while it is empty, every "/N" name is
      // rejected.
      long_names = std::string_view(base + data, size);
    } else if (raw == "__.SYMDEF" || raw == "__.SYMDEF SORTED") {
      // A BSD index: its layout depends on the host that made it; the index
      // is rebuilt from the members instead.
    } else {
      if (raw.starts_with("#1/")) {
        std::size_t n = 0;
        if (!decimal(raw.substr(3), n) || n > size) {
          error = format_text("member at offset %zu has a bad long name", position);
          return false;
        }
        // The name counts as part of the member's size. With "#1/20" and size 100, the contents
        // start 20 bytes into the data and are 80 bytes long; NUL padding after the name is cut
        // off.
        name.assign(base + data, n);
        name.erase(std::find(name.begin(), name.end(), '\0'), name.end());
        skip = n;
      } else if (raw.size() > 1 && raw[0] == '/') {
        std::size_t offset = 0;
        if (!decimal(raw.substr(1), offset) || offset >= long_names.size()) {
          error = format_text("member at offset %zu names a long name that does not exist",
                              position);
          return false;
        }
        std::string_view rest = long_names.substr(offset);
        // In a table holding "longname.o/\nother.o/\n", offset 12 gives "other.o". Without a
        // terminator the name runs to the end of the table.
        std::size_t end = rest.find_first_of("/\n");
        name = std::string(rest.substr(0, end));
      } else {
        if (raw.ends_with('/')) raw.remove_suffix(1);
        name = std::string(raw);
      }
      archive_member& m = ar.members.emplace_back();
      m.name = std::move(name);
      m.header_offset = position;
      m.data_offset = data + skip;
      m.size = size - skip;
    }
    // Headers start at even offsets, so an odd-sized member is followed by one pad byte. If the
    // last pad byte is absent, position passes the end by one and the loop still stops.
    position = data + size + (size & 1);
  }

  if (index_width != 0) {
    std::unordered_map<std::size_t, std::size_t> by_offset;
    for (std::size_t i = 0; i < ar.members.size(); ++i) by_offset[ar.members[i].header_offset] = i;
    const unsigned char* p = image.data() + index_member_data;
    std::size_t size = index_member_size;
    if (size < index_width) {
      error = "the symbol index is truncated";
      return false;
    }
    std::uint64_t count = big_endian(p, index_width);
    // Dividing keeps a huge count from overflowing a product. With 4-byte entries and 20 bytes of
    // index, at most (20 - 4) / 4 = 4 symbols fit.
    if (count > (size - index_width) / index_width) {
      error = "the symbol index is truncated";
      return false;
    }
    // After the count come all the offsets, then the NUL-terminated names in the same order, so
    // the loop steps through both together.
    std::size_t names_at = index_width + static_cast<std::size_t>(count) * index_width;
    std::string_view names(reinterpret_cast<const char*>(p) + names_at, size - names_at);
    ar.index.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
      std::uint64_t offset = big_endian(p + index_width + i * index_width, index_width);
      std::size_t end = names.find('\0');
      if (end == std::string_view::npos) {
        error = "the symbol index is truncated";
        return false;
      }
      auto it = by_offset.find(static_cast<std::size_t>(offset));
      if (it == by_offset.end()) {
        error = format_text("the symbol index names a member at offset %llu, which does not exist",
                            static_cast<unsigned long long>(offset));
        return false;
      }
      ar.index.push_back({names.substr(0, end), it->second});
      names.remove_prefix(end + 1);
    }
    // Set even when the index lists no symbols, which keeps an empty index distinct from none.
    ar.has_index = true;
  }
  return true;
}
