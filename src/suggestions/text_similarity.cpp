#include "suggestions/text_similarity.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "text/unicode_case.h"
#include "text/utf8.h"

namespace suggestions {
namespace {

// Containment alone decides only for a shorter text of this many words or more.
constexpr std::size_t kMinContainedWords = 3;

enum class CharacterClass { kKept, kSpace, kDropped };

CharacterClass classify(char32_t c) {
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

// Two rows of the edit-distance table: the previous one and the one being filled.
std::uint32_t levenshtein(const std::u32string& a, const std::u32string& b) {
  std::vector<std::uint32_t> previous(b.size() + 1);
  std::vector<std::uint32_t> current(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = static_cast<std::uint32_t>(j);
  for (std::size_t i = 0; i < a.size(); ++i) {
    current[0] = static_cast<std::uint32_t>(i + 1);
    for (std::size_t j = 0; j < b.size(); ++j) {
      const std::uint32_t substitution = previous[j] + (a[i] == b[j] ? 0 : 1);
      current[j + 1] = std::min({previous[j + 1] + 1, current[j] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous[b.size()];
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
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = text::utf8_sequence_length(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    const CharacterClass kind = classify(text::decode_utf8(text, at, length));
    if (kind == CharacterClass::kSpace) {
      space_pending = !kept.empty();
    } else if (kind == CharacterClass::kKept) {
      if (space_pending) kept += ' ';
      space_pending = false;
      kept.append(text.substr(at, length));
    }
    at += length;
  }
  return text::unicode_lowercase(kept);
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

  const std::uint32_t distance = levenshtein(first_points, second_points);
  return 1.0F - static_cast<float>(distance) / static_cast<float>(std::max(first_points.size(), second_points.size()));
}

}  // namespace suggestions
