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
    std::string t(random() % 72, 'a');
    for (char& c : t)
      if (random() % 3 == 0) c = alphabet[random() % sizeof alphabet];
    expect_same_as_reference(t);
  }
}

// Both name readers end at the first byte that is neither a name character
// nor the label marker byte 1, replace it by a NUL and return it; the one
// that notes upper case notes exactly the names with a letter A-Z.
// In both MRI states ("?" a name character or not).
TEST(lex, name_reading_notes_upper_case) {
  const std::vector<std::string> texts = {
      "move.l %d0,%d1", "MOVE.L %d0", "Move", "moveZ:", "L12345:", ".L3\1\2", "a\1B c",
      "@x", "", "_$.9 ", "abc[", std::string("x\0Y", 3), "zZ", "a?b", "A?b?", "?Q",
  };
  std::mt19937 random(4711);
  std::vector<std::string> all = texts;
  const char alphabet[] = {'a', 'Z', 'A', 'z', '.', '$', '_', '1', '\1',
                           ' ', ':', '[', '@', '`', '?', '\2'};
  for (int i = 0; i < 400; ++i) {
    std::string t(random() % 12, 'a');
    for (char& c : t) c = alphabet[random() % sizeof alphabet];
    all.push_back(t);
  }
  for (const bool mri : {false, true}) {
    lex_set_mri_names(mri);
    for (const std::string& t : all) {
    std::string plain = t + '\n';
    std::string noting = plain;
    input_pos = plain.data();
    const char plain_saved = read_symbol_name();
    const std::ptrdiff_t plain_end = input_pos - plain.data();
    input_pos = noting.data();
    bool upper = false;
    const char noting_saved = read_symbol_name(&upper);
    const std::ptrdiff_t noting_end = input_pos - noting.data();
    const std::string original = t + '\n';
    std::size_t end = 0;
    while (is_name_char(original[end]) || original[end] == '\1') ++end;
    EXPECT_EQ(plain_end, static_cast<std::ptrdiff_t>(end)) << t;
    EXPECT_EQ(plain_saved, original[end]) << t;
    EXPECT_EQ(plain[end], '\0') << t;
    EXPECT_EQ(noting_end, plain_end) << t;
    EXPECT_EQ(noting_saved, plain_saved) << t;
    EXPECT_EQ(noting, plain) << t;
    bool has_upper = false;
    for (std::ptrdiff_t i = 0; i < plain_end; ++i)
      if (t[static_cast<std::size_t>(i)] >= 'A' && t[static_cast<std::size_t>(i)] <= 'Z') has_upper = true;
    EXPECT_EQ(upper, has_upper) << t;
    }
  }
  lex_set_mri_names(false);
}

// Every byte by its classes, in both MRI states: a name goes on with a byte
// without case folding exactly when the byte is a name character other than
// A-Z, or the label marker.
TEST(lex, unfolded_name_bytes_are_the_name_bytes_but_upper_case) {
  for (const bool mri : {false, true}) {
    lex_set_mri_names(mri);
    for (int c = 0; c < 256; ++c) {
      const char byte = static_cast<char>(c);
      const bool name_goes_on = is_name_char(byte) || c == 1;
      const bool upper = c >= 'A' && c <= 'Z';
      EXPECT_EQ((lex_type[static_cast<unsigned char>(c)] & lex_name_unfolded) != 0,
                name_goes_on && !upper)
          << c << " mri " << mri;
      EXPECT_EQ(is_name_char('?'), mri);
    }
  }
  lex_set_mri_names(false);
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
