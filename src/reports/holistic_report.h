// generate_holistic_report: one hiring-panel report over a candidate's
// rounds, its narrative written by the AI service in English or Arabic. It
// only reads: nothing is stored, audited or cached.
//
// The report built from the rounds alone (fallback_holistic) is computed on
// every call and stands in for whatever the service does not supply, so the
// service never makes the command fail. The database lock is held while the
// candidate, the role and the rounds are read, never while the request is
// outstanding; the request has the chat client's time limits and ends when
// stop fires.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "common/result.h"
#include "db/db_state.h"
#include "reports/holistic_records.h"

namespace reports {

// Needs "view_reports". The language is "ar" when the trimmed text is "ar" in
// any letter case, else "en". The rounds are the candidate's unarchived ones
// by round number, then id: only session_id's when it is given, else those
// with report evidence (session_has_report_evidence); none left fails with
// "No interview sessions found for this candidate".
Result<HolisticReport> generate_holistic_report(db::DbState& db, std::int64_t candidate_id,
                                                const std::string& language,
                                                std::optional<std::int64_t> session_id,
                                                const std::stop_token& stop);

}  // namespace reports
