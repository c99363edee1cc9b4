/*
 * Pure checks over a round's log and over the text of a single question. The log functions select
 * entries by status word, either one given word or a fixed set, and the pacing check then counts
 * categories among the newest selected entries. The script check decodes UTF-8 by itself and does
 * not touch the log.
 */
#include "suggestions/question_checks.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <map>

#include "text/text.h"
#include "text/utf8.h"

namespace suggestions {
namespace {

constexpr std::array<std::string_view, 4> kBlockingStatuses = {"asked", "custom", "ignored", "suggested"};
constexpr std::array<std::string_view, 3> kPacedStatuses = {"suggested", "custom", "asked"};

// How many of the newest turns the pacing note looks at, and how many of
// them on one topic call for it.
constexpr std::size_t kPacingWindow = 5;
constexpr std::size_t kDominantTurns = 3;

template <std::size_t N>
bool is_one_of(std::string_view status, const std::array<std::string_view, N>& statuses) {
  return std::find(statuses.begin(), statuses.end(), status) != statuses.end();
}

bool is_arabic_letter(char32_t c) {
  return (c >= 0x0600 && c <= 0x06FF) || (c >= 0x0750 && c <= 0x077F) || (c >= 0x08A0 && c <= 0x08FF);
}

bool is_ascii_letter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::vector<sessions::QuestionAskedEntry> entries_by_status(const std::vector<sessions::QuestionAskedEntry>& log,
                                                            std::string_view status) {
  std::vector<sessions::QuestionAskedEntry> matching;
  std::copy_if(log.begin(), log.end(), std::back_inserter(matching),
               [&](const sessions::QuestionAskedEntry& entry) { return entry.status == status; });
  return matching;
}

std::vector<std::string> blocked_texts(const std::vector<sessions::QuestionAskedEntry>& log) {
  std::vector<std::string> texts;
  for (const sessions::QuestionAskedEntry& entry : log) {
    if (is_one_of(entry.status, kBlockingStatuses)) texts.push_back(entry.text);
  }
  return texts;
}

bool looks_bilingual_question(std::string_view text) {
  bool arabic = false;
  bool latin = false;
  // Stops as soon as both scripts have been seen, so a long mixed question is not decoded to its
  // end.
  for (std::size_t at = 0; at < text.size() && !(arabic && latin);) {
    const std::size_t length = text::utf8_sequence_length(text, at);
    // A length of 0 means no valid sequence starts here; stepping one byte keeps the loop moving
    // and lets it pick up again at the next valid character.
    if (length == 0) {
      ++at;
      continue;
    }
    const char32_t c = text::decode_utf8(text, at, length);
    arabic = arabic || is_arabic_letter(c);
    latin = latin || is_ascii_letter(c);
    at += length;
  }
  return arabic && latin;
}

std::optional<std::string> dominant_topic_pacing(const std::vector<sessions::QuestionAskedEntry>& log) {
  std::vector<const sessions::QuestionAskedEntry*> recent;
  // The size test counts only selected entries, so skipped and ignored ones use up no place in the
  // window and the walk goes further back past them.
  for (auto entry = log.rbegin(); entry != log.rend() && recent.size() < kPacingWindow; ++entry) {
    if (is_one_of(entry->status, kPacedStatuses)) recent.push_back(&*entry);
  }
  if (recent.size() < kDominantTurns) return std::nullopt;

  std::map<std::string, std::size_t> turns_by_category;
  for (const sessions::QuestionAskedEntry* entry : recent) {
    const std::string category = text::ascii_lowercase(text::trim(entry->category));
    // An entry with a blank category has still taken one of the five places: with three blank ones
    // among five, no topic can reach three.
    if (category.empty()) continue;
    // Two topics cannot both reach three within five entries, so the result does not depend on the
    // walking order. A window of six would break that.
    if (++turns_by_category[category] >= kDominantTurns) {
      return "You have spent several turns on '" + category +
             "'. Pivot to a different uncovered must-have or JD-linked claim.";
    }
  }
  return std::nullopt;
}

}  // namespace suggestions
