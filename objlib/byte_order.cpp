/*
 * Reads and writes big-endian integers one byte at a time, so neither the host's byte order nor
 * the pointer's alignment matters.
 */
#include "objlib/byte_order.h"

namespace {

template <typename T>
T get_big(const unsigned char* p) {
  T value = 0;
  // Bytes 0x12 0x34 give 0x12 and then 0x1234.
  for (std::size_t i = 0; i < sizeof(T); ++i) value = static_cast<T>((value << 8) | p[i]);
  return value;
}

template <typename T>
void put_big(T value, unsigned char* p) {
  for (std::size_t i = sizeof(T); i-- > 0;) {
    p[i] = static_cast<unsigned char>(value & 0xff);
    value = static_cast<T>(value >> 8);
  }
}

template <typename U, typename S, U (*get)(const unsigned char*)>
S get_signed(const unsigned char* p) {
  return static_cast<S>(get(p));  // two's complement conversion (C++20)
}

}  // namespace

// The entries are positional: for each width the unsigned read, the signed read, then the write.
const dax_byte_order_ops dax_big_endian_ops = {
    &get_big<std::uint64_t>,
    &get_signed<std::uint64_t, std::int64_t, &get_big<std::uint64_t>>,
    &put_big<std::uint64_t>,
    &get_big<std::uint32_t>,
    &get_signed<std::uint32_t, std::int32_t, &get_big<std::uint32_t>>,
    &put_big<std::uint32_t>,
    &get_big<std::uint16_t>,
    &get_signed<std::uint16_t, std::int16_t, &get_big<std::uint16_t>>,
    &put_big<std::uint16_t>,
};
