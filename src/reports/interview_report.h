// generate_interview_report: closes an interview round with the AI service's
// final hiring report.
//
// The transcript is saved on the round first and stays saved whatever
// happens later. The service is then asked for the report, with no lock held
// while it works (its time limits apply, and stop ends the request); a failed
// request or a reply without JSON returns the error and writes nothing more.
// The report is then written in one transaction (final_report_write.h), the
// round's cached context is forgotten once the database lock is released,
// and every window hears of the stored report (report_saved.h).
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "host/app_handle.h"
#include "reports/report_records.h"
#include "suggestions/session_cache.h"

namespace reports {

// session_id is decimal text; transcript the page's lines joined with line
// feeds; scores the interviewer's per-question scores, stored as given. Needs
// "score_candidate" as the round's interviewer or an administrator. The reply
// carries the model's decision and the round's completion as stored. Errors:
// those of read_report_subject, save_report_transcript, the chat client and
// write_final_report, and "Invalid interview report JSON: {}".
Result<InterviewReport> generate_interview_report(host::AppHandle& app, db::DbState& db,
                                                  suggestions::SessionCache& cache, const std::string& session_id,
                                                  const std::string& transcript,
                                                  const std::vector<std::uint8_t>& scores,
                                                  const std::stop_token& stop);

}  // namespace reports
