// generate_partial_report: scores an interview that stopped before its end,
// so that the round can be resumed later for its full report.
//
// The AI service is asked for three scores and a one-sentence summary with
// no lock held (its time limits apply, and stop ends the request). The
// partial report is stored only over an empty or partial report: a round's
// full report is kept, and the command still replies with the scores. The
// round's transcript, status, decision and times and its candidate are left
// as they are. The round's cached context is forgotten after a success.
#pragma once

#include <stop_token>
#include <string>

#include "db/db_state.h"
#include "reports/report_records.h"
#include "suggestions/session_cache.h"

namespace reports {

// session_id is decimal text; transcript the interview so far. Needs
// "score_candidate" as the round's interviewer or an administrator. Errors:
// those of read_report_subject and the chat client, "Invalid report JSON: {}",
// "Failed to save partial report: {}" and "Session {id} not found"; nothing
// is stored then.
Result<PartialReport> generate_partial_report(db::DbState& db, suggestions::SessionCache& cache,
                                              const std::string& session_id, const std::string& transcript,
                                              const std::stop_token& stop);

}  // namespace reports
