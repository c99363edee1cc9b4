#include "suggestions/text_similarity.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <string_view>
#include <vector>

#include "text/unicode_case.h"
#include "text/utf8.h"

namespace suggestions {
namespace {

// Containment alone decides only for a shorter text of this many words or more.
constexpr std::size_t kMinContainedWords = 3;

enum class CharacterClass { kKept, kSpace, kDropped };

CharacterClass classify_ascii(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return CharacterClass::kKept;
  if (c == ' ' || (c >= '\t' && c <= '\r')) return CharacterClass::kSpace;
  return CharacterClass::kDropped;
}

CharacterClass classify(char32_t c) {
  if (c < 0x80) return classify_ascii(static_cast<char>(c));
  const auto code_point = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(code_point, UCHAR_ALPHABETIC)) return CharacterClass::kKept;
  switch (u_charType(code_point)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return CharacterClass::kKept;
    default:
      break;
  }
  if (u_hasBinaryProperty(code_point, UCHAR_WHITE_SPACE)) return CharacterClass::kSpace;
  return CharacterClass::kDropped;
}

std::u32string code_points(std::string_view utf8) {
  std::u32string points;
  points.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t length = text::utf8_sequence_length(utf8, at);
    if (length == 0) {
      ++at;
      continue;
    }
    points.push_back(text::decode_utf8(utf8, at, length));
    at += length;
  }
  return points;
}

// The edit distance by Myers' bit-vector method in Hyyro's block form: one
// column of the table kept as +1/-1 vertical deltas, 64 rows to a machine
// word, so each character of b advances 64 rows of a at once. Same result as
// filling the table row by row, in a fraction of the time; the repeat check
// runs it against every blocked question of the candidate for each suggestion.
class PatternDistance {
 public:
  explicit PatternDistance(std::u32string_view pattern)
      : length_(pattern.size()), blocks_((pattern.size() + kWordBits - 1) / kWordBits),
        ascii_masks_(kAsciiCount * blocks_, 0) {
    for (std::size_t row = 0; row < length_; ++row) {
      mask_of(pattern[row])[row / kWordBits] |= Word{1} << (row % kWordBits);
    }
  }

  std::uint32_t distance_to(std::u32string_view text) {
    if (length_ == 0) return static_cast<std::uint32_t>(text.size());
    std::vector<Word> positive(blocks_, ~Word{0});
    std::vector<Word> negative(blocks_, 0);
    const std::size_t last_row_bit = (length_ - 1) % kWordBits;
    std::uint32_t score = static_cast<std::uint32_t>(length_);
    for (char32_t c : text) {
      const Word* equal = find_mask(c);
      int carry = 1;  // the top row of the table grows by one per character
      for (std::size_t block = 0; block < blocks_; ++block) {
        const Word eq = equal ? equal[block] : 0;
        const bool last = block + 1 == blocks_;
        carry = advance(positive[block], negative[block], eq, carry, last ? last_row_bit : kWordBits - 1);
      }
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
    return nullptr;
  }

  std::size_t length_;
  std::size_t blocks_;
  std::vector<Word> ascii_masks_;
  std::vector<std::pair<char32_t, std::vector<Word>>> other_masks_;
};

// A shared beginning or end never changes the distance, so only the differing
// middle runs, with the shorter text as the pattern (fewer blocks per step).
std::uint32_t edit_distance(std::u32string_view a, std::u32string_view b) {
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

std::size_t word_count(std::string_view normalized) {
  return static_cast<std::size_t>(std::count(normalized.begin(), normalized.end(), ' ')) + 1;
}

// shorter occurs in longer starting and ending at a blank or an end of it.
bool contains_whole_words(std::string_view longer, std::string_view shorter) {
  for (std::size_t at = longer.find(shorter); at != std::string_view::npos; at = longer.find(shorter, at + 1)) {
    const std::size_t end = at + shorter.size();
    const bool starts_at_word = at == 0 || longer[at - 1] == ' ';
    const bool ends_at_word = end == longer.size() || longer[end] == ' ';
    if (starts_at_word && ends_at_word) return true;
  }
  return false;
}

}  // namespace

std::string normalize_text(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  bool space_pending = false;
  bool all_ascii = true;
  const auto keep = [&](std::string_view character) {
    if (space_pending) kept += ' ';
    space_pending = false;
    kept += character;
  };
  for (std::size_t at = 0; at < text.size();) {
    const char byte = text[at];
    if (static_cast<unsigned char>(byte) < 0x80) {
      // ASCII letters are lower-cased here; the Unicode mapping leaves them as they are then.
      const CharacterClass kind = classify_ascii(byte);
      if (kind == CharacterClass::kSpace) space_pending = !kept.empty();
      if (kind == CharacterClass::kKept) {
        const char lower = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
        keep(std::string_view(&lower, 1));
      }
      ++at;
      continue;
    }
    const std::size_t length = text::utf8_sequence_length(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const CharacterClass kind = classify(text::decode_utf8(text, at, length));
    if (kind == CharacterClass::kSpace) space_pending = !kept.empty();
    if (kind == CharacterClass::kKept) {
      keep(text.substr(at, length));
      all_ascii = false;
    }
    at += length;
  }
  return all_ascii ? kept : text::unicode_lowercase(kept);
}

float similarity_ratio(std::string_view a, std::string_view b) {
  const std::string first = normalize_text(a);
  const std::string second = normalize_text(b);
  if (first.empty() || second.empty()) return 0.0F;
  if (first == second) return 1.0F;

  const std::u32string first_points = code_points(first);
  const std::u32string second_points = code_points(second);
  const bool first_shorter = first.size() < second.size();
  const std::string_view shorter = first_shorter ? first : second;
  const std::string_view longer = first_shorter ? second : first;
  const std::size_t shorter_count = first_shorter ? first_points.size() : second_points.size();
  const std::size_t longer_count = first_shorter ? second_points.size() : first_points.size();
  if (word_count(shorter) >= kMinContainedWords && 2 * shorter_count >= longer_count &&
      contains_whole_words(longer, shorter)) {
    return 1.0F;
  }

  const std::uint32_t distance = edit_distance(first_points, second_points);
  return 1.0F - static_cast<float>(distance) / static_cast<float>(std::max(first_points.size(), second_points.size()));
}

}  // namespace suggestions
