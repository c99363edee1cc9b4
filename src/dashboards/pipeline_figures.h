// The summary figures of a role's pipeline, from its rows in query order.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "dashboards/role_pipeline.h"

namespace dashboards {

struct ScoredCandidate {
  std::string name;
  double score = 0;
};

// The mean of the scores, added in the given order; nullopt for none.
std::optional<double> average_score(const std::vector<ScoredCandidate>& scored);

// The name with the highest score under the total order of doubles; among
// equal highest scores the last one wins. nullopt for none.
std::optional<std::string> strongest_candidate(const std::vector<ScoredCandidate>& scored);

// The three most frequent texts; equal counts by ascending bytes.
std::vector<std::string> common_gaps(const std::unordered_map<std::string, std::int64_t>& counts);

// Days to process the not-started and in-progress candidates at the pace the
// pending-review and completed ones were processed: 0 when nothing remains,
// nullopt when nothing was processed yet. days_since_first_candidate is asked
// only when both are non-zero.
std::optional<double> time_to_hire_days(const PipelineStats& stats,
                                        const std::function<double()>& days_since_first_candidate);

}  // namespace dashboards
