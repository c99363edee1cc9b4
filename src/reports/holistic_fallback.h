// The hiring-panel report built from the rounds alone, in English or Arabic:
// what the candidate gets when the AI service fails, and where each narrative
// field comes from when the service's reply lacks it. Pure; never fails.
#pragma once

#include <string>
#include <vector>

#include "reports/holistic_records.h"

namespace reports {

// language is the report's code: exactly "ar" writes Arabic, anything else
// English. Items are joined with " · ". The summary is the rounds' non-blank
// summaries as "R{number}: {summary}"; notable details say what each scored
// round scored ("Round 2 (technical) scored 4"); with two rounds or more the
// one conflicting-feedback item lists every round's decision as "R{number}
// {decision}"; focus areas and common feedback are the distinct non-blank
// session types and decisions in order of first appearance; the
// recommendation is the last round's decision.
HolisticReport fallback_holistic(const std::string& candidate_name, const std::string& role_title,
                                 const std::string& language, const std::vector<HolisticRound>& rounds);

}  // namespace reports
