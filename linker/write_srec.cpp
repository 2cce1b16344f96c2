#include "linker/write_srec.h"

#include <algorithm>
#include <string>

#include "linker/diag.h"
#include "linker/load_image.h"

namespace {

constexpr unsigned bytes_per_record = 16;

void record(std::string& out, char type, unsigned address_bytes, std::uint32_t address,
            const unsigned char* data, std::size_t size) {
  static const char hex[] = "0123456789ABCDEF";
  unsigned count = address_bytes + static_cast<unsigned>(size) + 1;
  unsigned sum = count;
  out += 'S';
  out += type;
  auto byte = [&](unsigned v) {
    out += hex[(v >> 4) & 0xf];
    out += hex[v & 0xf];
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
  out += '\n';
}

}  // namespace

std::vector<unsigned char> write_srec(const link_context& ctx) {
  std::vector<image_piece> pieces = load_image(ctx);
  std::string out;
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
  record(out, '0', 2, 0, reinterpret_cast<const unsigned char*>(name.data()), name.size());
  std::size_t records = 0;
  for (const image_piece& p : pieces) {
    for (std::size_t at = 0; at < p.bytes.size(); at += bytes_per_record) {
      std::size_t n = std::min<std::size_t>(bytes_per_record, p.bytes.size() - at);
      record(out, data_type, width, static_cast<std::uint32_t>(p.address + at), p.bytes.data() + at, n);
      ++records;
    }
  }
  if (records <= 0xffff)
    record(out, '5', 2, static_cast<std::uint32_t>(records), nullptr, 0);
  else if (records <= 0xffffff)
    record(out, '6', 3, static_cast<std::uint32_t>(records), nullptr, 0);
  record(out, entry_type, width, ctx.entry, nullptr, 0);
  return {out.begin(), out.end()};
}
