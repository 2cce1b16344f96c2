#include "linker/write_srec.h"

#include <algorithm>
#include <string>
#include <vector>

#include "linker/diag.h"
#include "linker/load_image.h"

namespace {

constexpr unsigned bytes_per_record = 16;

void record(std::vector<unsigned char>& out, char type, unsigned address_bytes, std::uint32_t address,
            const unsigned char* data, std::size_t size) {
  static const char hex[] = "0123456789ABCDEF";
  unsigned count = address_bytes + static_cast<unsigned>(size) + 1;
  unsigned sum = count;
  out.push_back('S');
  out.push_back(static_cast<unsigned char>(type));
  auto byte = [&](unsigned v) {
    out.push_back(static_cast<unsigned char>(hex[(v >> 4) & 0xf]));
    out.push_back(static_cast<unsigned char>(hex[v & 0xf]));
  };
  byte(count);
  for (unsigned i = address_bytes; i-- > 0;) {
    unsigned b = (address >> (8 * i)) & 0xff;
    sum += b;
    byte(b);
  }
  for (std::size_t i = 0; i < size; ++i) {
    sum += data[i];
    byte(data[i]);
  }
  byte(~sum & 0xff);
  out.push_back('\n');
}

}  // namespace

file_image write_srec(const link_context& ctx) {
  std::vector<image_piece> pieces = load_image(ctx);
  if (diag_error_count()) return {};
  std::uint64_t highest = ctx.entry;
  for (const image_piece& p : pieces)
    highest = std::max<std::uint64_t>(highest, p.address + p.bytes.size() - 1);
  unsigned width = highest <= 0xffff ? 2 : highest <= 0xffffff ? 3 : 4;
  char data_type = width == 2 ? '1' : width == 3 ? '2' : '3';
  char entry_type = width == 2 ? '9' : width == 3 ? '8' : '7';

  std::string name = ctx.options.output;
  auto slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.size() > 64) name.resize(64);

  // A record is "S", its type, then count, address, data and checksum in
  // hex, and a newline.
  auto record_size = [](std::size_t address_bytes, std::size_t data) { return 7 + 2 * (address_bytes + data); };
  std::size_t records = 0;
  std::size_t size = record_size(2, name.size()) + record_size(width, 0);
  for (const image_piece& p : pieces) {
    std::size_t n = (p.bytes.size() + bytes_per_record - 1) / bytes_per_record;
    records += n;
    size += n * record_size(width, 0) + 2 * p.bytes.size();
  }
  if (records <= 0xffff)
    size += record_size(2, 0);
  else if (records <= 0xffffff)
    size += record_size(3, 0);

  // The text is made while the file is written, a block at a time: it is
  // about three times the size of the image, which is never held twice.
  std::uint32_t entry = ctx.entry;
  auto make = [pieces = std::move(pieces), name, width, data_type, entry_type, records,
               entry](const file_image::sink& put) {
    std::vector<unsigned char> out;
    constexpr std::size_t block = std::size_t{1} << 16;
    out.reserve(block + 256);
    auto flush_full = [&] {
      if (out.size() < block) return true;
      bool ok = put(out);
      out.clear();
      return ok;
    };
    record(out, '0', 2, 0, reinterpret_cast<const unsigned char*>(name.data()), name.size());
    for (const image_piece& p : pieces) {
      for (std::size_t at = 0; at < p.bytes.size(); at += bytes_per_record) {
        std::size_t n = std::min<std::size_t>(bytes_per_record, p.bytes.size() - at);
        record(out, data_type, width, static_cast<std::uint32_t>(p.address + at), p.bytes.data() + at, n);
        if (!flush_full()) return false;
      }
    }
    if (records <= 0xffff)
      record(out, '5', 2, static_cast<std::uint32_t>(records), nullptr, 0);
    else if (records <= 0xffffff)
      record(out, '6', 3, static_cast<std::uint32_t>(records), nullptr, 0);
    record(out, entry_type, width, entry, nullptr, 0);
    return put(out);
  };
  file_image image;
  image.append_made(size, std::move(make));
  return image;
}
