// Reading the model's answer to a next-question request. Models leave fields
// out, so every field but the question has a default; the question itself is
// required. Pure; safe from any thread.
#pragma once

#include <string_view>

#include "common/result.h"
#include "suggestions/suggestion_result.h"

namespace suggestions {

// The suggestion in reply, its texts trimmed (the expected-answer traits are
// taken as written), phase empty, minutes 0 and exhausted false. Members that
// are missing or not text take their defaults: category "gap_probe",
// current_topic "Discussing: follow-up", difficulty "Role-matched",
// follow_up_style "Probe based on evidence", focus_area the model's
// current_topic or else "Uncovered competency", the others empty.
// Errors: "Invalid suggestion JSON: {cause}" when reply holds no JSON,
// "Suggestion JSON missing question" when its question is missing or blank.
Result<SuggestionResult> parse_suggestion_json(std::string_view reply);

}  // namespace suggestions
