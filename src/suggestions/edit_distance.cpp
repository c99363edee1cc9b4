#include "suggestions/edit_distance.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace suggestions {
namespace {

// One column of the table kept as +1/-1 vertical deltas, 64 rows of the
// pattern to a machine word (Myers' bit-vector method in Hyyro's block form).
class PatternDistance {
 public:
  explicit PatternDistance(std::u32string_view pattern)
      : length_(pattern.size()), blocks_((pattern.size() + kWordBits - 1) / kWordBits),
        ascii_masks_(kAsciiCount * blocks_, 0), no_matches_(blocks_, 0) {
    for (std::size_t row = 0; row < length_; ++row) {
      mask_of(pattern[row])[row / kWordBits] |= Word{1} << (row % kWordBits);
    }
  }

  std::uint32_t distance_to(std::u32string_view text) const {
    if (length_ == 0) return static_cast<std::uint32_t>(text.size());
    std::vector<Word> positive(blocks_, ~Word{0});
    std::vector<Word> negative(blocks_, 0);
    const std::size_t last_row_bit = (length_ - 1) % kWordBits;
    std::uint32_t score = static_cast<std::uint32_t>(length_);
    for (char32_t c : text) {
      const Word* equal = find_mask(c);
      int carry = 1;  // the top row of the table grows by one per character
      const std::size_t last = blocks_ - 1;
      for (std::size_t block = 0; block < last; ++block) {
        carry = advance(positive[block], negative[block], equal[block], carry, kWordBits - 1);
      }
      carry = advance(positive[last], negative[last], equal[last], carry, last_row_bit);
      score = static_cast<std::uint32_t>(static_cast<int>(score) + carry);
    }
    return score;
  }

 private:
  using Word = std::uint64_t;
  static constexpr std::size_t kWordBits = 64;
  static constexpr std::size_t kAsciiCount = 128;

  // One block of 64 rows moved one column on; returns the horizontal delta
  // (-1, 0 or +1) at out_bit, the row the next block or the score reads.
  static int advance(Word& positive, Word& negative, Word eq, int carry_in, std::size_t out_bit) {
    const Word carry_negative = carry_in < 0 ? 1 : 0;
    const Word xv = eq | negative;
    eq |= carry_negative;
    const Word xh = (((eq & positive) + positive) ^ positive) | eq;
    Word ph = negative | ~(xh | positive);
    Word mh = positive & xh;
    const int carry_out = static_cast<int>((ph >> out_bit) & 1) - static_cast<int>((mh >> out_bit) & 1);
    ph = (ph << 1) | (carry_in > 0 ? 1 : 0);
    mh = (mh << 1) | carry_negative;
    positive = mh | ~(xv | ph);
    negative = ph & xv;
    return carry_out;
  }

  Word* mask_of(char32_t c) {
    if (c < kAsciiCount) return &ascii_masks_[c * blocks_];
    for (auto& [point, masks] : other_masks_) {
      if (point == c) return masks.data();
    }
    other_masks_.emplace_back(c, std::vector<Word>(blocks_, 0));
    return other_masks_.back().second.data();
  }

  const Word* find_mask(char32_t c) const {
    if (c < kAsciiCount) return &ascii_masks_[c * blocks_];
    for (const auto& [point, masks] : other_masks_) {
      if (point == c) return masks.data();
    }
    return no_matches_.data();
  }

  std::size_t length_;
  std::size_t blocks_;
  std::vector<Word> ascii_masks_;
  std::vector<Word> no_matches_;  // for a character the pattern does not have
  std::vector<std::pair<char32_t, std::vector<Word>>> other_masks_;
};

}  // namespace

std::uint32_t edit_distance(std::u32string_view a, std::u32string_view b) {
  // A shared beginning or end never changes the distance; the shorter text is
  // the pattern, for fewer blocks per step.
  while (!a.empty() && !b.empty() && a.front() == b.front()) {
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  while (!a.empty() && !b.empty() && a.back() == b.back()) {
    a.remove_suffix(1);
    b.remove_suffix(1);
  }
  if (a.size() > b.size()) std::swap(a, b);
  return PatternDistance(a).distance_to(b);
}

}  // namespace suggestions
