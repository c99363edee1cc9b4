/*
 * Calculates the summary figures from data already gathered by the caller. Nothing here reaches
 * the database directly: the one figure that needs elapsed time receives it through a callback.
 */
#include "dashboards/pipeline_figures.h"

#include <algorithm>
#include <compare>
#include <utility>

namespace dashboards {

std::optional<double> average_score(const std::vector<ScoredCandidate>& scored) {
  if (scored.empty()) return std::nullopt;
  double sum = 0;
  for (const ScoredCandidate& entry : scored) sum += entry.score;
  return sum / static_cast<double>(scored.size());
}

std::optional<std::string> strongest_candidate(const std::vector<ScoredCandidate>& scored) {
  const ScoredCandidate* strongest = nullptr;
  for (const ScoredCandidate& entry : scored) {
    // strong_order ranks NaN too, where a plain comparison would be false. Because >= lets a later
    // equal replace an earlier one, scores 4, 5, 5 yield the third name.
    if (strongest == nullptr || std::strong_order(entry.score, strongest->score) >= 0) strongest = &entry;
  }
  if (strongest == nullptr) return std::nullopt;
  return strongest->name;
}

std::vector<std::string> common_gaps(const std::unordered_map<std::string, std::int64_t>& counts) {
  std::vector<std::pair<std::string, std::int64_t>> ranked(counts.begin(), counts.end());
  // The map has no dependable order, so without the tie-break the gaps kept among equal counts
  // could vary.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first < b.first;
  });
  std::vector<std::string> gaps;
  for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) gaps.push_back(std::move(ranked[i].first));
  return gaps;
}

std::optional<double> time_to_hire_days(const PipelineStats& stats,
                                        const std::function<double()>& days_since_first_candidate) {
  const std::int64_t processed = stats.pending_review + stats.completed;
  const std::int64_t remaining = stats.not_started + stats.in_progress;
  if (remaining == 0) return 0.0;
  if (processed == 0) return std::nullopt;
  const double days = days_since_first_candidate();
  // With 6 remaining and 3 processed over 9 days, the pace is 1/3 a day and the result 18 days.
  return static_cast<double>(remaining) / (static_cast<double>(processed) / days);
}

}  // namespace dashboards
