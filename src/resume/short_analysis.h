// The short analysis (ResumeAnalysis): derived from a normalised expert
// analysis, or read leniently from any JSON value shaped like one.
//
// The lenient reader never fails: a member of the wrong type counts as
// missing. It is the only way a ResumeAnalysis is ever read, from the AI's
// reply as from the stored resume_analysis_json. Pure functions.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "resume/analysis_records.h"

namespace resume {

// The short analysis of a normalised expert analysis; texts copied untrimmed.
ResumeAnalysis legacy_from_sme(const SmeAnalysis& analysis);

// Lists keep their string elements, trimmed, dropping blank ones; claimed
// experience keeps the entries with a non-blank string area; the experience
// level ("mid" when missing or not a string) is trimmed and lower-cased by
// Unicode's rules.
ResumeAnalysis parse_analysis_value(const nlohmann::json& value);

// Completes derived where it came out empty: confirmed_skills, strengths and
// experience_level are taken from the lenient reading of the same reply when
// that has them. No other field is touched.
void merge_empty_fields(ResumeAnalysis& derived, const ResumeAnalysis& lenient);

// The stored resume_analysis_json read leniently; nothing for a blank text,
// "{}" or text that is not JSON.
std::optional<ResumeAnalysis> analysis_from_json(std::string_view stored);

}  // namespace resume
