// Reading a model's report reply into what the round stores and the page is
// answered with. Every member is optional: an absent or mistyped member gives
// its default, so these readers never fail. Pure functions.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "reports/report_records.h"

namespace reports {

// The final report's content: overall score, the three categories, at most
// five strengths, weaknesses and resume gaps, the decision ("decision", else
// "recommendation"), the rationale ("rationale", else "summary") and the
// key-moment lines. report_id and the completion are left for the caller.
InterviewReport read_interview_report(const nlohmann::json& reply);

// The partial report: three top-level integer scores (a category object is
// not looked into) and the trimmed summary, with a default sentence when the
// reply has no string "summary".
PartialReport read_partial_report(const nlohmann::json& reply);

// "• {moment}" lines joined with line feeds; "No key moments identified." for none.
std::string key_moment_lines(const std::vector<std::string>& moments);

}  // namespace reports
