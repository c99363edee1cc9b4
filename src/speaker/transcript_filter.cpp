/*
 * Normalizes a transcript once, then rejects it by length or by an exact match in a fixed table.
 */
#include "speaker/transcript_filter.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/text.h"
#include "text/unicode_case.h"

namespace speaker {
namespace {

// Compared with trimmed, lower-cased text, so an entry with a capital or outer space would never
// match.
constexpr std::array<std::string_view, 14> kFillers = {
    ".",         "you",        "\u2026",           "...",
    "you.",      "thanks",     "thanks.",          "thank you",
    "thank you.", "please subscribe", "thanks for watching", "thanks for watching.",
    "thank you for watching", "thank you for watching.",
};

}  // namespace

bool is_hallucinated_transcript(std::string_view transcript) {
  // "  Thank You. " becomes "thank you." and matches.
  const std::string lower = text::unicode_lowercase(text::trim(transcript));
  if (text::character_count(lower) <= 1) return true;
  return std::find(kFillers.begin(), kFillers.end(), lower) != kFillers.end();
}

}  // namespace speaker
