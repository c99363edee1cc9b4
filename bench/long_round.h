// A candidate deep into a fourth interview round, as the suggestion and
// overlay benchmarks meet it: a role with a bank of twelve questions, a
// candidate with an analysed résumé, three completed rounds whose logs of 100
// questions were all asked, and the running round, planned for 60 minutes,
// with a transcript of 1,500 of the overlay's lines (about 150 KB) and a log
// of 100 entries, mostly suggestions, so that the bank is not used up and the
// model is asked.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "db/sqlite.h"
#include "sessions/questions_asked.h"

namespace bench {

inline constexpr int kLongRoundTranscriptLines = 1'500;
inline constexpr std::int64_t kLongRoundEarlierRounds = 3;
inline constexpr std::int64_t kLongRoundNumber = kLongRoundEarlierRounds + 1;

// A question like none of the logged ones, nor they like one another by more
// than their numbers.
inline constexpr std::string_view kLongRoundSuggestedQuestion =
    "How would you shard the ledger table once it passes a billion rows?";

// The log of the candidate's round of that number.
std::vector<sessions::QuestionAskedEntry> long_round_log(std::int64_t number);

// The chat service's answer to a suggestion request for the running round, as
// its model writes it, suggesting question.
std::string long_round_suggestion(std::string_view question = kLongRoundSuggestedQuestion);

// Writes the role, the candidate and the four rounds on a connection whose
// tables hold no role and no candidate yet; the running round's id.
Result<std::int64_t> add_long_round(db::Connection& connection);

}  // namespace bench
