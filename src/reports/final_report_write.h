// The final write of an interview report: the report, its scores, the
// decision and the completion on the round, the round marked completed, the
// candidate's stage and round history brought up to date. All of it commits
// together or not at all, under one hold of the database lock.
//
// A re-run never loses what a person set: a decision a manager overrode
// stays on the round, and a round already completed keeps its completion
// time and, when above 0, its duration. A completion time that is no date
// counts as none: the round completes now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/sqlite.h"
#include "reports/stored_reports.h"

namespace reports {

struct FinalReportWrite {
  std::int64_t session_id = 0;
  std::optional<std::string> transcript_json;  // nothing keeps the stored transcript
  StoredReport stored;
  std::string rationale;           // becomes ai_summary_text
  std::string transcript_summary;  // the key-moment lines
  std::string decision;            // the model's; kept out when the round's decision was overridden
};

// When the round counts as completed, as stored by the write.
struct Completion {
  std::string completed_at;  // SQLite's datetime('now') form
  double duration_minutes = 0;
};

// Errors, each rolling everything back: "Failed to calculate interview
// duration: {}", "Failed to calculate completion time: {}", "Failed to save
// interview report: {}", "Session {id} not found", "Failed to load report
// candidate: {}" and those of refresh_candidate_session_summary.
// REQUIRES: the caller holds the database lock.
Result<Completion> write_final_report(db::Connection& connection, const FinalReportWrite& report);

}  // namespace reports
