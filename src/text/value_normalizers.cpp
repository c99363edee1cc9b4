/*
 * Maps free text to fixed values: the text is trimmed and ASCII lower-cased, compared exactly, and
 * given a default when nothing matches. The languages of an interview and of suggestions are both
 * settled through normalize_language, and a planned length that is not accepted falls back on the
 * one for the session type.
 */
#include "text/value_normalizers.h"

#include <chrono>
#include <cmath>

#include "text/text.h"

namespace text {
namespace {

std::string trimmed_lowercase(std::string_view value) { return text::ascii_lowercase(text::trim(value)); }

}  // namespace

std::string normalize_language(std::string_view value) {
  const std::string normalized = trimmed_lowercase(value);
  if (normalized == "en" || normalized == "english") return "en";
  if (normalized == "ar" || normalized == "arabic") return "ar";
  return "mixed";
}

std::string default_mixed_language() { return "mixed"; }

std::string resolve_interview_language(std::string_view candidate_preference, std::string_view role_preference) {
  std::string candidate = normalize_language(candidate_preference);
  // "mixed" counts as no preference, and empty or unknown text becomes "mixed" too, so the role
  // decides: an empty candidate value with the role's "Arabic" gives "ar".
  if (candidate == "en" || candidate == "ar") return candidate;
  return normalize_language(role_preference);
}

std::string normalize_suggestion_language(std::string_view value) {
  // Suggestions need one definite language, so "mixed" ends up as "en".
  return normalize_language(value) == "ar" ? "ar" : "en";
}

double target_duration_minutes(std::string_view session_type) {
  const std::string normalized = trimmed_lowercase(session_type);
  if (normalized == "screening") return 15;
  // Blanks inside the text are not turned into "_", so "Technical Deep Dive" matches nothing here
  // and gets 30.
  if (normalized == "technical" || normalized == "technical_deep_dive") return 45;
  if (normalized == "final") return 60;
  return 30;
}

double normalize_planned_duration_minutes(std::optional<double> minutes, std::string_view session_type) {
  if (minutes) {
    // std::round rounds halves away from zero; NaN compares unequal to every length.
    const double rounded = std::round(*minutes);
    // 14.6 rounds to 15 and is kept; 20 is not an accepted length, so with a "final" session it
    // gives 60.
    if (rounded == 15 || rounded == 30 || rounded == 45 || rounded == 60) return rounded;
  }
  return target_duration_minutes(session_type);
}

std::string chrono_like_now() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return std::to_string(seconds < 0 ? 0 : seconds);
}

}  // namespace text
