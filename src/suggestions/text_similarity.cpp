/*
 * Scores how alike two questions are by reducing both to plain lower-case words and comparing what
 * is left. normalize_text walks the UTF-8 text once, sorting each character into kept, blank or
 * dropped. similarity_ratio then tries the cheap answers first (empty, equal, contained as whole
 * words) and computes an edit distance only when none applies. The later steps rely on the normal
 * form having single blanks between words and none at the ends.
 */
#include "suggestions/text_similarity.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "suggestions/edit_distance.h"
#include "text/unicode_case.h"
#include "text/utf8.h"

namespace suggestions {
namespace {

// Containment alone decides only for a shorter text of this many words or more.
constexpr std::size_t kMinContainedWords = 3;

// Dropped is not the same as blank: a dropped character joins its neighbours, so "isn't" gives
// "isnt", while a blank separates them.
enum class CharacterClass { kKept, kSpace, kDropped };

CharacterClass classify_ascii(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return CharacterClass::kKept;
  if (c == ' ' || (c >= '\t' && c <= '\r')) return CharacterClass::kSpace;
  return CharacterClass::kDropped;
}

// Above ASCII, letters are settled by the Alphabetic property and the remaining numbers by general
// category, so that "½" is kept although it is not alphabetic. Whatever is neither one of these
// nor white space is dropped.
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

// Decodes to one element per character, so that lengths and edits count characters and not bytes:
// "é" is two bytes but one element. The byte length reserved is an upper limit.
std::u32string code_points(std::string_view utf8) {
  std::u32string points;
  points.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    if (static_cast<unsigned char>(utf8[at]) < 0x80) {
      points.push_back(static_cast<char32_t>(utf8[at++]));
      continue;
    }
    const std::size_t length = text::utf8_sequence_length(utf8, at);
    // A length of 0 marks a byte that starts no valid sequence. Stepping over just that byte keeps
    // the loop moving and lets decoding resume at the next one.
    if (length == 0) {
      ++at;
      continue;
    }
    points.push_back(text::decode_utf8(utf8, at, length));
    at += length;
  }
  return points;
}

// Counting blanks works only on normalised text, where exactly one stands between two words. An
// empty text would count as one word, so similarity_ratio returns before this for empty input.
std::size_t word_count(std::string_view normalized) {
  return static_cast<std::size_t>(std::count(normalized.begin(), normalized.end(), ' ')) + 1;
}

// shorter occurs in longer starting and ending at a blank or an end of it.
bool contains_whole_words(std::string_view longer, std::string_view shorter) {
  // An occurrence inside a word does not end the search, since a later one may fit. For "art" in
  // "start art" the match at 2 follows a "t" and fails; the one at 6 follows a blank, ends with
  // the text and succeeds.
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
  // A blank is only noted here and written when the next kept character arrives. Runs thus shrink
  // to one blank and a trailing one is never written; "a - b" gives "a b", because the dropped
  // dash leaves the note standing.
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
      // With nothing kept yet the blank is a leading one and is forgotten.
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
      // Cleared only by a kept character, so a curly quote or a long dash in otherwise ASCII text
      // does not bring on the Unicode mapping.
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
  // Shorter is decided by bytes, because the containment search works on bytes and a text cannot
  // occur in one with fewer bytes. The size condition further down uses character counts instead.
  const bool first_shorter = first.size() < second.size();
  const std::string_view shorter = first_shorter ? first : second;
  const std::string_view longer = first_shorter ? second : first;
  const std::size_t shorter_count = first_shorter ? first_points.size() : second_points.size();
  const std::size_t longer_count = first_shorter ? second_points.size() : first_points.size();
  // "tell me about" has 3 words and 13 characters, "tell me about yourself" has 22; 2 * 13 >= 22,
  // so the pair counts as equal. Against a text of 27 characters or more the edit distance would
  // decide.
  if (word_count(shorter) >= kMinContainedWords && 2 * shorter_count >= longer_count &&
      contains_whole_words(longer, shorter)) {
    return 1.0F;
  }

  // "why rust" and "why ruby" differ by 2 edits over 8 characters, which gives 1 - 2/8 = 0.75. The
  // divisor cannot be 0, since empty texts have returned above.
  const std::uint32_t distance = edit_distance(first_points, second_points);
  return 1.0F - static_cast<float>(distance) / static_cast<float>(std::max(first_points.size(), second_points.size()));
}

}  // namespace suggestions
