#include "assembler/core/lex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// The end of a statement the plain way: byte by byte through the table.
char* reference_end(char* p, char* limit) {
  while (p < limit && !is_end_of_statement(*p)) ++p;
  return p;
}

// Each text in a buffer of exactly its size (so that a read past the limit
// is caught under AddressSanitizer), searched from every start and to every
// limit.
void expect_same_as_reference(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  char* base = buffer.data();
  const std::size_t n = buffer.size();
  for (std::size_t from = 0; from <= n; ++from)
    for (std::size_t to = from; to <= n; ++to)
      ASSERT_EQ(find_end_of_statement(base + from, base + to) - base,
                reference_end(base + from, base + to) - base)
          << "text \"" << text << "\" from " << from << " to " << to;
}

TEST(lex, end_of_statement_search) {
  // Ends in each place of a word and across words, none at all, neighbours
  // of the two characters (0x0b, ":" and "<", their forms with the top bit
  // set), NUL and 0x80 bytes, which the word test must not take for ends.
  const std::vector<std::string> texts = {
      "",
      "\n",
      ";",
      "move.l %d0,%d1\n",
      "moveq #1,%d0;rts\n",
      "abcdefg\nabcdefgh;",
      "abcdefghijklmnopqrstuvwxyz",
      std::string("\x0b\x09:<\x8a\xbb\x80\x01", 8) + "\n",
      std::string("ab\0cd\0ef\0gh\0ij", 14) + ";x",
      "0123456701234567012345670123456;",
      "\x7f\xff\xfe\x0a",
  };
  for (const std::string& t : texts) expect_same_as_reference(t);

  // Random texts over a small alphabet rich in the bytes above.
  const char alphabet[] = {'a', '\n', ';', '\0', '\x0b', ':', '<', '\x8a', '\xbb', '\x80', '\x09', ' '};
  std::mt19937 random(20270102);
  for (int i = 0; i < 300; ++i) {
    std::string t(random() % 40, 'a');
    for (char& c : t)
      if (random() % 3 == 0) c = alphabet[random() % sizeof alphabet];
    expect_same_as_reference(t);
  }
}

// A character the target adds ends statements too (the search then goes
// byte by byte through the table). Run last: the mark stays for the rest of
// the program.
TEST(lex, end_of_statement_search_with_a_target_separator) {
  lex_mark_end_of_statement('!');
  for (const std::string& t : {std::string("abcdefghij!klm;"), std::string("!"),
                               std::string("abcdefghijklmnop\n!")})
    expect_same_as_reference(t);
  std::string s = "abcdefghij!klm";
  EXPECT_EQ(find_end_of_statement(s.data(), s.data() + s.size()) - s.data(), 10);
}

}  // namespace
