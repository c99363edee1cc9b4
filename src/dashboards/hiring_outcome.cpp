/*
 * Maps two free-text decisions to one outcome. Both are trimmed and lower-cased first; the final
 * decision is examined before the round's, and the round's is reached only when the final one is
 * blank.
 */
#include "dashboards/hiring_outcome.h"

#include <algorithm>
#include <array>
#include <string>

#include "text/text.h"

namespace dashboards {
namespace {

// Entries must be lower case, since the words compared with them already are: "Strong Yes" arrives
// as "strong yes".
constexpr std::array<std::string_view, 5> kHiredRoundDecisions{"yes", "strong yes", "hire", "hired", "strong hire"};
constexpr std::array<std::string_view, 6> kRejectedRoundDecisions{"no",       "strong no", "reject",
                                                                  "rejected", "no hire",   "strong no hire"};

bool is_one_of(const std::string& word, const auto& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace

HiringOutcome classify_hiring_outcome(std::string_view final_decision, std::string_view round_decision) {
  const std::string final_word = text::ascii_lowercase(text::trim(final_decision));
  if (!final_word.empty()) {
    if (final_word == "hire") return HiringOutcome::Hired;
    if (final_word == "reject") return HiringOutcome::Rejected;
    // Returning here keeps the round from overriding: "MORE INFO" with a round of "yes" stays
    // undecided.
    return HiringOutcome::Undecided;
  }
  const std::string round_word = text::ascii_lowercase(text::trim(round_decision));
  if (is_one_of(round_word, kHiredRoundDecisions)) return HiringOutcome::Hired;
  if (is_one_of(round_word, kRejectedRoundDecisions)) return HiringOutcome::Rejected;
  // Blank and unlisted round decisions both end here.
  return HiringOutcome::Undecided;
}

}  // namespace dashboards
