/*
 * Decides when a round has run out of questions and builds the fixed answer for that case.
 * bank_used_up gives the signal from counts alone, weakest_area_hint picks a subject from the log,
 * and wrap_up_message puts that subject into its texts.
 */
#include "suggestions/wrap_up.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace suggestions {
namespace {

// The order is the order of preference: the first area not covered becomes the hint.
constexpr std::array<std::string_view, 4> kAreas = {"system_design", "coding", "behavioral", "gap_probe"};

std::string spelled_out(std::string_view area) {
  std::string spelled(area);
  std::replace(spelled.begin(), spelled.end(), '_', ' ');
  return spelled;
}

}  // namespace

bool bank_used_up(std::size_t bank_size, std::size_t asked_count, std::size_t ignored_count) {
  // A bank of 10 is used up at 13 entries, such as 9 asked and 4 ignored. Without the test for 0,
  // an empty bank would count as used up after 3 entries.
  return bank_size != 0 && asked_count + ignored_count >= bank_size + 3;
}

std::string weakest_area_hint(const std::vector<sessions::QuestionAskedEntry>& log,
                              const std::vector<std::string>& bank_questions) {
  for (std::string_view area : kAreas) {
    const bool covered = std::any_of(log.begin(), log.end(), [area](const sessions::QuestionAskedEntry& entry) {
      // An entry that was merely suggested does not cover its area.
      return entry.status == "asked" && entry.category == area;
    });
    if (!covered) return spelled_out(area);
  }
  return bank_questions.empty() ? "the candidate's strongest claim" : bank_questions.front();
}

SuggestionResult wrap_up_message(const std::string& hint) {
  SuggestionResult wrap_up;
  wrap_up.question = "You've covered all planned topics. Consider wrapping up or probing deeper on " + hint + ".";
  wrap_up.rationale = "All planned / suggested topics appear covered or blocked.";
  wrap_up.category = "gap_probe";
  wrap_up.current_topic = "Gap: deepen " + hint;
  wrap_up.exhausted = true;
  wrap_up.difficulty = "Review";
  wrap_up.follow_up_style = "Wrap up or revisit the weakest area";
  wrap_up.focus_area = hint;
  wrap_up.phase = "closing";
  return wrap_up;
}

}  // namespace suggestions
