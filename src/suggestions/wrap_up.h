// The answer given without the model when a round has nothing new left to
// ask: the question bank is used up, or the model keeps repeating questions
// already covered. It points the interviewer at the weakest area instead.
// Pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sessions/questions_asked.h"
#include "suggestions/suggestion_result.h"

namespace suggestions {

// True when the bank is not empty and the round's "asked" and "ignored"
// entries together number at least the bank's size plus 3.
bool bank_used_up(std::size_t bank_size, std::size_t asked_count, std::size_t ignored_count);

// The first of "system design", "coding", "behavioral" and "gap probe" that no
// "asked" entry of log has as its category (written with an underscore there,
// compared exactly); when all four occur, the first bank question, or "the
// candidate's strongest claim" for an empty bank.
std::string weakest_area_hint(const std::vector<sessions::QuestionAskedEntry>& log,
                              const std::vector<std::string>& bank_questions);

// The wrap-up suggestion about hint: exhausted, phase "closing", category
// "gap_probe", no traits, no pacing note, minutes 0.
SuggestionResult wrap_up_message(const std::string& hint);

}  // namespace suggestions
