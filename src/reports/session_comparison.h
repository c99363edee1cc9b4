// compare_interview_sessions: a short insight from the AI service comparing
// two or more rounds of one candidate (score trend, consistency, growth
// areas). It only reads: nothing is stored, audited or cached.
//
// The database lock is held while the rounds are read and released before
// the request, whose time limits and cancellation are the chat client's.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "common/result.h"
#include "db/db_state.h"

namespace reports {

// Fewer than two ids fail with "Select at least two sessions" before anything
// else. Needs "view_reports"; the rounds are read in the given order (an id
// given twice is read twice, archived and open rounds included) and must all
// belong to one candidate ("Sessions must belong to the same candidate"). A
// failed request fails with the chat client's text unchanged.
//
// The chat client asks for a JSON-object reply, so the insight often comes
// wrapped: a reply that is an object gives the trimmed text of its "insight",
// "summary" or "comparison" member (the first of them holding a non-blank
// string), else of its first non-blank string member as written; any other
// reply, an object without a non-blank string included, comes back trimmed.
Result<std::string> compare_interview_sessions(db::DbState& db, const std::vector<std::int64_t>& session_ids,
                                               const std::stop_token& stop);

}  // namespace reports
