// Where a round stands in its planned time, and how that is written into a
// suggestion. The phase steers what kind of question fits: an opener, the
// candidate's background, the core assessment or the close. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "suggestions/suggestion_result.h"

namespace suggestions {

struct TimeBudget {
  double target_minutes = 1;  // the planned length, at least 1
  double elapsed_minutes = 0;
  double remaining_minutes = 0;
  std::string phase;  // "greeting", "about_candidate", "core" or "closing"
};

// planned_minutes below 1 (or not a number) counts as 1, an elapsed time below
// 0, not a number or none as 0, and one above 1,000,000 as 1,000,000. The phase follows elapsed / target, capped at 1.5: below
// 0.1 "greeting", below 0.25 "about_candidate", below 0.8 "core", otherwise
// "closing".
TimeBudget time_budget(double planned_minutes, std::optional<double> elapsed_minutes);

// suggestion with its phase, its elapsed and remaining minutes rounded to one
// decimal (halves away from zero), the target as given, and pacing_note as its
// pacing note when the model left its own blank.
SuggestionResult apply_timing_fields(SuggestionResult suggestion, std::string_view phase, std::string_view pacing_note,
                                     double elapsed_minutes, double remaining_minutes, double target_minutes);

}  // namespace suggestions
