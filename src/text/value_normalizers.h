// Small pure functions that turn free text from the page, the database or the
// AI service into the few values the rest of the core understands. They hold
// no state, touch no database and never fail.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace text {

// "en", "ar" or "mixed": "en"/"english" and "ar"/"arabic" (trimmed, any ASCII
// case) name a language; everything else is "mixed".
std::string normalize_language(std::string_view value);

// The language of a role or candidate created without one.
std::string default_mixed_language();

// The candidate's language when it names one, else the role's (maybe "mixed").
std::string resolve_interview_language(std::string_view candidate_preference, std::string_view role_preference);

// "ar" when the value normalises to Arabic, otherwise "en".
std::string normalize_suggestion_language(std::string_view value);

// The default planned length in minutes of an interview of session_type.
double target_duration_minutes(std::string_view session_type);

// minutes rounded half away from zero when that gives 15, 30, 45 or 60;
// otherwise the default of session_type.
double normalize_planned_duration_minutes(std::optional<double> minutes, std::string_view session_type);

// Whole Unix seconds now, in decimal ("0" before 1970).
std::string chrono_like_now();

}  // namespace text
