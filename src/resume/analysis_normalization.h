// Repairing the expert analysis the AI service returns before it is stored,
// and reading a stored one back.
//
// normalize recomputes the scores from the evidence, fills the blank fields
// the rest of the system relies on (match percentage, fit category,
// experience level, focus areas) and drops unusable entries; it never rewrites
// a non-empty text. Pure functions: no database, no locks.
#pragma once

#include <optional>
#include <string_view>

#include "resume/analysis_records.h"

namespace resume {

// The activity's score capped at 1 when it is above 0, otherwise what its
// evidence_strength (ASCII letters lower-cased, untrimmed) is worth: strong
// 1.0, medium 0.7, weak 0.35, anything else 0.
float activity_score(const RoleDnaActivity& activity);

void normalize(SmeAnalysis& analysis);

// The stored sme_analysis_json read strictly and normalised; nothing for a
// blank text, "{}" or any text the reader refuses.
std::optional<SmeAnalysis> sme_analysis_from_json(std::string_view stored);

}  // namespace resume
