/*
 * Checks the small text helpers on UTF-8 input: trimming, the blank test, ASCII-only casing and
 * bullet lists. Trimming is driven by a table of input and result, the rest by direct calls.
 * Malformed bytes and non-ASCII letters must come through unchanged.
 */
#include "text/text.h"

#include <gtest/gtest.h>

namespace {

struct TrimCase {
  const char* input;
  const char* trimmed;
};

class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesUnicodeWhiteSpaceFromBothEnds) {
  EXPECT_EQ(text::trim(GetParam().input), GetParam().trimmed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TrimTest,
    ::testing::Values(TrimCase{"", ""}, TrimCase{"  \t\r\n", ""}, TrimCase{" a b ", "a b"},
                      TrimCase{"\u00a0English\u3000", "English"},                  // no-break and ideographic space
                      TrimCase{"\u2028\u2029\u0085x\u200a\u202f\u205f\u1680", "x"},  // line and paragraph separators
                      TrimCase{"\u200bx\u200b", "\u200bx\u200b"},                  // zero width space is not white space
                      TrimCase{"\xa0x\xa0", "\xa0x\xa0"},                          // a lone byte is not U+00A0
                      TrimCase{"\xe3\x80", "\xe3\x80"},                            // a cut-off character stays
                      TrimCase{" مرحبا ", "مرحبا"}));

TEST(TextTest, BlankMeansEmptyAfterTrimming) {
  EXPECT_TRUE(text::is_blank(""));
  EXPECT_TRUE(text::is_blank(" \u00a0\n"));
  EXPECT_FALSE(text::is_blank(" . "));
}

TEST(TextTest, CasingTouchesOnlyAsciiLetters) {
  // Only the ASCII letters change, here A, B, I, C and X; É, İ and Ω keep their bytes, as do the
  // digits and the underscore.
  EXPECT_EQ(text::ascii_lowercase("ArABIC É İ Ω 42_X"), "arabic É İ Ω 42_x");
  EXPECT_EQ(text::ascii_uppercase("ArABIC é ı ω 42_x"), "ARABIC é ı ω 42_X");
}

TEST(TextTest, BulletLinesHaveNoFinalLineFeed) {
  // The line feed goes between items, so none and one produce no line feed and two produce exactly
  // one.
  EXPECT_EQ(text::bullet_lines({}), "");
  EXPECT_EQ(text::bullet_lines({"one"}), "\u2022 one");
  EXPECT_EQ(text::bullet_lines({"one", "two"}), "\u2022 one\n\u2022 two");
}

}  // namespace
