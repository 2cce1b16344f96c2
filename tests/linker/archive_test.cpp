// The archive reader, on archives put together byte by byte here: member
// names of every form, padding after odd sizes, the symbol index, damage.
#include <gtest/gtest.h>

#include <string>

#include "linker/archive.h"

namespace {

// Builds small archives in memory as strings, has them parsed, and checks either the member list
// and symbol index or the exact error message. Each member comes from this header plus a body, and
// a test joins members behind the magic. The fields take 58 characters and the end mark two, which
// makes 60; the buffer's last byte is for snprintf's NUL, which is dropped. A name may have at
// most 16 characters, or the later fields move.
std::string header(const std::string& name, std::size_t size) {
  char buf[61];
  std::snprintf(buf, sizeof buf, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", name.c_str(), "0", "0", "0",
                "644", size);
  return std::string(buf, 60);
}

// The size field holds the body's length without the padding byte, so the reader has to skip that
// byte by itself.
std::string member(const std::string& name, const std::string& body) {
  std::string m = header(name, body.size()) + body;
  if (body.size() & 1) m += '\n';
  return m;
}

// The bytes go into ar.image first, since parse_archive takes its input from the archive. Member
// offsets count from the start of that image.
bool parse(const std::string& bytes, archive& ar, std::string& error) {
  ar.image.assign(bytes.begin(), bytes.end());
  return parse_archive(ar, error);
}

TEST(Archive, MemberNamesOfEveryForm) {
  // A long-name table, a short name, a "/N" long name, a "#1/N" name, and
  // an odd-sized member followed by its padding byte.
  std::string table = "a_rather_long_member_name.o/\n";
  // "/0" points at offset 0 of the table. "#1/9" says that the first 9 bytes of the body are the
  // name, which leaves 13 - 9 = 4 bytes of data. The table itself does not show up among the
  // members.
  std::string bytes = std::string(archive_magic) + member("//", table) + member("short.o/", "abc") +
                      member("/0", "12345678") + member("#1/9", "bsdname.oBODY");
  archive ar;
  std::string error;
  ASSERT_TRUE(parse(bytes, ar, error)) << error;
  ASSERT_EQ(ar.members.size(), 3u);
  EXPECT_EQ(ar.members[0].name, "short.o");
  EXPECT_EQ(ar.members[0].size, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ar.image.data()) + ar.members[0].data_offset, 3), "abc");
  EXPECT_EQ(ar.members[1].name, "a_rather_long_member_name.o");
  EXPECT_EQ(ar.members[1].size, 8u);
  EXPECT_EQ(ar.members[2].name, "bsdname.o");
  EXPECT_EQ(ar.members[2].size, 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(ar.image.data()) + ar.members[2].data_offset, 4), "BODY");
  EXPECT_FALSE(ar.has_index);
}

TEST(Archive, SymbolIndex) {
  // Index: count 3, offsets of the members' headers, names. The first
  // member's header follows the magic (8) and the index member (60 + 24).
  std::string first = member("one.o/", "1111");
  std::size_t one_at = 8 + 60 + 24;
  std::size_t two_at = one_at + first.size();
  // Most significant byte first: 156 becomes 00 00 00 9c.
  auto be32 = [](std::size_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
    return s;
  };
  // The length 6 is given because the names contain NULs, at which a plain literal would end. 4 +
  // 12 + 6 = 22 bytes.
  std::string index = be32(3) + be32(one_at) + be32(two_at) + be32(one_at) + std::string("f\0g\0h\0", 6);
  ASSERT_EQ(index.size(), 22u);
  index += std::string(2, '\0');  // 24 bytes: the names' area may be padded
  std::string bytes = std::string(archive_magic) + member("/", index) + first + member("two.o/", "22");
  archive ar;
  std::string error;
  ASSERT_TRUE(parse(bytes, ar, error)) << error;
  ASSERT_TRUE(ar.has_index);
  ASSERT_EQ(ar.index.size(), 3u);
  EXPECT_EQ(ar.index[0].name, "f");
  // Offsets become positions in ar.members, where the index member is not counted: 92 is member 0
  // and 156 is member 1.
  EXPECT_EQ(ar.index[0].member, 0u);
  EXPECT_EQ(ar.index[1].name, "g");
  EXPECT_EQ(ar.index[1].member, 1u);
  EXPECT_EQ(ar.index[2].name, "h");
  EXPECT_EQ(ar.index[2].member, 0u);
}

TEST(Archive, DamageIsReported) {
  const std::string magic(archive_magic);
  struct damaged {
    std::string bytes;
    const char* message;
  };
  std::string good = member("a.o/", "xx");
  std::string bad_fmag = good;
  // Byte 58 is the first of the two end mark characters.
  bad_fmag[58] = 'X';
  std::string bad_size = good;
  // The size field starts at byte 48. The replacement is 10 characters long too, so nothing after
  // it moves.
  bad_size.replace(48, 10, "12z       ");
  // Each case breaks one thing at the first header, offset 8. In the index cases the literal is
  // split before "f", which would otherwise be read as part of the hex escape. The last index is
  // complete, so only its member offset, 7, is wrong.
  const damaged cases[] = {
      {magic + good.substr(0, 30), "member header at offset 8 is truncated"},
      {magic + bad_fmag, "member header at offset 8 is damaged"},
      {magic + bad_size, "member header at offset 8 has a bad size"},
      {magic + header("a.o/", 100) + "short", "member at offset 8 runs past the end of the archive"},
      {magic + member("/5", "x"), "member at offset 8 names a long name that does not exist"},
      {magic + member("#1/50", "x"), "member at offset 8 has a bad long name"},
      {magic + member("/", std::string("\0\0\0\x09", 4)), "the symbol index is truncated"},
      {magic + member("/", std::string("\0\0\0\x01\0\0\0\x08" "f", 9)), "the symbol index is truncated"},
      {magic + member("/", std::string("\0\0\0\x01\0\0\0\x07" "f\0", 10)),
       "the symbol index names a member at offset 7, which does not exist"},
  };
  for (const damaged& c : cases) {
    archive ar;
    std::string error;
    EXPECT_FALSE(parse(c.bytes, ar, error)) << c.message;
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
