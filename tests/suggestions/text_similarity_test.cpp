#include "suggestions/text_similarity.h"

#include <gtest/gtest.h>

#include <string>

namespace suggestions {
namespace {

struct NormalizeCase {
  std::string input;
  std::string expected;
};

TEST(NormalizeText, KeepsLettersAndNumbersWithSingleBlanksInLowerCase) {
  const NormalizeCase cases[] = {
      {"  Isn't  C++ your FAVOURITE?  ", "isnt c your favourite"},
      {"C++", "c"},
      {"?!... --", ""},
      {"", ""},
      {"a\u00A0b\u3000c\t\nd", "a b c d"},  // no-break and ideographic spaces are white space
      {"\u0645\u0627 \u0647\u064A \u062E\u0628\u0631\u062A\u0643\u061F \u0663 \u0633\u0646\u0648\u0627\u062A",
       "\u0645\u0627 \u0647\u064A \u062E\u0628\u0631\u062A\u0643 \u0663 \u0633\u0646\u0648\u0627\u062A"},  // Arabic question mark dropped
      {"Rome \u216B, \u00BD done", "rome \u217B \u00BD done"},  // Nl and No kept, Nl lower-cased too
      {"\u00C9COLE \u0130stanbul", "\u00E9cole i\u0307stanbul"},  // full mapping: dotted I gives two characters
      {"bad\xFF" "byte", "badbyte"},
  };
  for (const NormalizeCase& c : cases) EXPECT_EQ(normalize_text(c.input), c.expected) << c.input;
}

struct SimilarityCase {
  std::string a;
  std::string b;
  float expected;
};

// Scores are compared exactly: the callers' thresholds (0.7 blocks a repeat,
// 0.9 names the entry a status change refers to) include the boundary.
TEST(SimilarityRatio, ScoresNormalisedTexts) {
  const SimilarityCase cases[] = {
      {"Tell me about your LAST project!", "tell me, about   your last project", 1.0F},
      {"abcd", "abce", 0.75F},
      {"abcdefghij", "abcdefgxyz", 0.7F},
      {"abcdefghij", "abcdefghix", 0.9F},
      {"?!", "anything at all", 0.0F},
      {"", "", 0.0F},
      {"\u0645\u0627 \u0647\u064A \u062E\u0628\u0631\u062A\u0643\u061F", "\u0645\u0627 \u0647\u064A \u062E\u0628\u0631\u062A\u0643",
       1.0F},
      // Containment: whole words, 3 or more of them, at least half the longer text.
      {"Walk me through your design", "Walk me through your design choices?", 1.0F},
      {"walk me through your design choices", "Walk me through your design", 1.0F},
      {"one two three", "one two three abcdefgh xyz", 1.0F},                  // exactly half the characters
      {"one two three", "one two three abcdefgh wxyz", 1.0F - 14.0F / 27.0F},  // just under half
      {"Why?", "Why did you leave your last role?", 1.0F - 29.0F / 32.0F},
      {"ok", "book", 0.5F},
      {"Any questions?", "Do you have any questions for us?", 1.0F - 19.0F / 32.0F},
      {"Tell me about your pro", "Tell me about your project", 1.0F - 4.0F / 26.0F},
      {"Leadership experience", "Leadership experience gained", 1.0F - 7.0F / 28.0F},
  };
  for (const SimilarityCase& c : cases) {
    EXPECT_EQ(similarity_ratio(c.a, c.b), c.expected) << c.a << " | " << c.b;
  }
}

TEST(SimilarityRatio, CountsCodePointsNotBytes) {
  // One substituted two-byte letter in four characters.
  EXPECT_EQ(similarity_ratio("caf\u00E9", "cafe"), 0.75F);
}

}  // namespace
}  // namespace suggestions
