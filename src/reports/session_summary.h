// generate_session_summary: three to five bullets about a finished round for
// the interviewer of the candidate's next round, written by the AI service
// from the round's stored transcript, final scores and question log.
//
// The database lock is held twice, to read the round and to store the
// summary, never while the request is outstanding; the request has the chat
// client's time limits and ends when stop fires.
#pragma once

#include <stop_token>
#include <string>

#include "common/result.h"
#include "db/db_state.h"

namespace reports {

// session_id is the decimal id as the page sends it. Needs "score_candidate"
// as the round's interviewer or an administrator. The round's status plays
// no part: an open round is summarised as it stands.
//
// The reply's "bullets" give at most five "• {bullet}" lines, which replace
// the round's previous_session_summary (a text written by hand included);
// then the candidate's round history is refreshed under the same lock hold.
// A reply without JSON fails with "Invalid session summary JSON: {}", one
// without a usable bullet with "Session summary did not contain any bullets";
// both store nothing. A failed refresh keeps the stored summary.
Result<std::string> generate_session_summary(db::DbState& db, const std::string& session_id,
                                             const std::stop_token& stop);

}  // namespace reports
