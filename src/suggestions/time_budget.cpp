/*
 * Places a round within its planned time and writes that into a suggestion. time_budget first
 * forces its inputs into a usable range, then derives the remaining minutes and the phase from
 * them. apply_timing_fields copies such values into a suggestion, rounding only there, so the
 * phase rests on unrounded minutes.
 */
#include "suggestions/time_budget.h"

#include <algorithm>
#include <cmath>

#include "text/text.h"

namespace suggestions {
namespace {

constexpr double kLongestRatio = 1.5;
// Far beyond any round (about 694 days), and small enough that its tenths
// round and print exactly.
constexpr double kLongestElapsedMinutes = 1e6;

// Each limit belongs to the later phase: 36 of 45 minutes is 0.8 and already "closing", while 9 of
// 45 is 0.2 and "about_candidate".
std::string phase_of(double ratio) {
  if (ratio < 0.1) return "greeting";
  if (ratio < 0.25) return "about_candidate";
  if (ratio < 0.8) return "core";
  return "closing";
}

// 12.34 becomes 123.4, then 123, then 12.3; 0.25 becomes 0.3.
double to_one_decimal(double minutes) { return std::round(minutes * 10.0) / 10.0; }

}  // namespace

TimeBudget time_budget(double planned_minutes, std::optional<double> elapsed_minutes) {
  TimeBudget budget;
  // Not-a-number is tested separately because std::max would pass it through. The minimum of 1
  // also keeps the division below from dividing by zero.
  budget.target_minutes = std::isnan(planned_minutes) ? 1.0 : std::max(planned_minutes, 1.0);
  const bool counted = elapsed_minutes && !std::isnan(*elapsed_minutes);
  budget.elapsed_minutes = counted ? std::clamp(*elapsed_minutes, 0.0, kLongestElapsedMinutes) : 0.0;
  // An overrun round has 0 minutes left, never a negative number.
  budget.remaining_minutes = std::max(budget.target_minutes - budget.elapsed_minutes, 0.0);
  budget.phase = phase_of(std::min(budget.elapsed_minutes / budget.target_minutes, kLongestRatio));
  return budget;
}

SuggestionResult apply_timing_fields(SuggestionResult suggestion, std::string_view phase, std::string_view pacing_note,
                                     double elapsed_minutes, double remaining_minutes, double target_minutes) {
  suggestion.phase = phase;
  suggestion.minutes_elapsed = to_one_decimal(elapsed_minutes);
  suggestion.minutes_remaining = to_one_decimal(remaining_minutes);
  suggestion.target_duration_minutes = target_minutes;
  // The model's own note wins; the given one only fills a blank.
  if (text::is_blank(suggestion.pacing_note) && !pacing_note.empty()) suggestion.pacing_note = pacing_note;
  return suggestion;
}

}  // namespace suggestions
