/*
 * Checks full Unicode lowercasing, where the result may depend on a letter's place in its word or
 * be longer than the input, and the counting of characters in UTF-8 text. Bytes that are not valid
 * UTF-8 must survive the first and count one each in the second.
 */
#include "text/unicode_case.h"

#include <gtest/gtest.h>

namespace {

TEST(UnicodeLowercaseTest, FollowsUnicodeRulesNotTheLocale) {
  struct Case {
    std::string text;
    std::string lower;
  };
  // In the last row the literal is split after \xff because a hex escape would otherwise take the
  // B as another digit.
  const Case cases[] = {
      {"", ""},
      {"Thank You.", "thank you."},
      {"\u00c9COLE \u00c0 PARIS", "\u00e9cole \u00e0 paris"},
      {"\u0394\u039f\u039c\u0397", "\u03b4\u03bf\u03bc\u03b7"},
      {"\u039f\u0394\u039f\u03a3", "\u03bf\u03b4\u03bf\u03c2"},  // a word-final sigma
      {"I \u0130", "i i\u0307"},                                  // root rules: no Turkish dotless i
      {"\u0645\u0631\u062d\u0628\u0627 AI", "\u0645\u0631\u062d\u0628\u0627 ai"},
      {"\uff21\uff22", "\uff41\uff42"},  // full-width letters
      {std::string("A\xff" "B", 3), std::string("a\xff" "b", 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(text::unicode_lowercase(c.text), c.lower) << c.text;
}

TEST(UnicodeLowercaseTest, GrowsPastTheFirstGuess) {
  // Each U+0130 (two bytes) becomes "i" and a combining dot (three bytes).
  std::string upper;
  std::string lower;
  for (int i = 0; i < 100; ++i) {
    upper += "\u0130";
    lower += "i\u0307";
  }
  // 200 bytes go in and 300 must come out.
  EXPECT_EQ(text::unicode_lowercase(upper), lower);
}

TEST(CharacterCountTest, CountsCodePointsAndStrayBytes) {
  EXPECT_EQ(text::character_count(""), 0u);
  EXPECT_EQ(text::character_count("ab"), 2u);
  EXPECT_EQ(text::character_count("\u2026"), 1u);
  // Two bytes and then four in UTF-8, yet two characters.
  EXPECT_EQ(text::character_count("\u0639\U0001F600"), 2u);
  EXPECT_EQ(text::character_count("\xff\xfe"), 2u);
}

}  // namespace
