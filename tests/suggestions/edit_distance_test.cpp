#include "suggestions/edit_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace suggestions {
namespace {

// The distance as the textbook table computes it, row by row.
std::uint32_t table_distance(const std::u32string& a, const std::u32string& b) {
  std::vector<std::uint32_t> previous(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<std::uint32_t>(j);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::vector<std::uint32_t> current(b.size() + 1);
    current[0] = static_cast<std::uint32_t>(i + 1);
    for (std::size_t j = 0; j < b.size(); ++j) {
      current[j + 1] = std::min({previous[j + 1] + 1, current[j] + 1, previous[j] + (a[i] == b[j] ? 0U : 1U)});
    }
    previous = std::move(current);
  }
  return previous[b.size()];
}

// Letters from a small alphabet, two of them outside ASCII, so that distances
// stay well below the lengths and matches fall in every block.
std::u32string random_text(std::mt19937& random, std::size_t length) {
  const std::u32string alphabet = U"abc\u00E9\u0436";
  std::u32string text;
  for (std::size_t k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
  return text;
}

TEST(EditDistance, SmallCases) {
  const struct {
    std::u32string a;
    std::u32string b;
    std::uint32_t expected;
  } cases[] = {
      {U"", U"", 0},           {U"", U"abc", 3},          {U"abc", U"", 3},
      {U"abcd", U"abce", 1},   {U"kitten", U"sitting", 3}, {U"caf\u00E9", U"cafe", 1},
      {U"flaw", U"lawn", 2},   {U"abc", U"abc", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(edit_distance(c.a, c.b), c.expected);
}

// Lengths either side of the 64-row blocks the distance is computed in.
TEST(EditDistance, MatchesTheFullTableAcrossBlockBoundaries) {
  std::mt19937 random(18);
  const std::size_t lengths[] = {1, 2, 63, 64, 65, 127, 128, 129, 200};
  for (std::size_t first : lengths) {
    for (std::size_t second : lengths) {
      const std::u32string a = random_text(random, first);
      const std::u32string b = random_text(random, second);
      EXPECT_EQ(edit_distance(a, b), table_distance(a, b)) << first << " x " << second;
    }
  }
}

}  // namespace
}  // namespace suggestions
