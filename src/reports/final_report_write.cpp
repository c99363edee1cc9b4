/*
 * Stores a finished report on its round and returns the completion that was stored.
 * write_final_report() does its work in a callback run by sessions::change_round: it reads the
 * completion time and duration, updates the round with them, then brings the candidate up to date.
 * An error at a step ends the callback and becomes the result.
 */
#include "reports/final_report_write.h"

#include "sessions/round_change.h"
#include "sessions/session.h"
#include "sessions/session_summaries.h"

namespace reports {
namespace {

// Given to change_round and also put before the text of a failed UPDATE.
constexpr std::string_view kReportSaveFailure = "Failed to save interview report: ";

// A completed_at that is no date SQLite can read counts as no completion:
// the round completes now, its duration counted up to now. The columns are
// named, so that a failure to read one names the value and not its SQL.
//
// Minutes from the round's creation to its completion; a completed round
// keeps its stored duration when it has one.
constexpr std::string_view kDuration =
    "SELECT CASE WHEN julianday(completed_at) IS NOT NULL AND duration_minutes > 0 THEN duration_minutes "
    "ELSE MAX(0, (COALESCE(julianday(completed_at), julianday('now')) - julianday(created_at)) * 1440.0) END "
    "AS duration_minutes FROM sessions WHERE id = ?1";

// Uses the same test of completed_at as kDuration, so that the time and the duration agree on
// whether the round was already completed. datetime('now') is in UTC.
constexpr std::string_view kCompletion =
    "SELECT CASE WHEN julianday(completed_at) IS NOT NULL THEN completed_at ELSE datetime('now') END "
    "AS completed_at FROM sessions WHERE id = ?1";

// ?1 NULL keeps the stored transcript.
constexpr std::string_view kSaveReport =
    "UPDATE sessions SET transcript_json = COALESCE(?1, transcript_json), report_json = ?2, final_scores_json = ?3, "
    "ai_summary_text = ?4, transcript_summary = ?5, "
    "decision = CASE WHEN decision_overridden = 1 THEN decision ELSE ?6 END, completed_at = ?7, "
    "duration_minutes = ?8, status = 'completed' WHERE id = ?9";

constexpr std::string_view kRoundCandidate = "SELECT candidate_id FROM sessions WHERE id = ?1";

// Must run before kSaveReport, which sets completed_at and would make each round look completed
// already. A round created 45 minutes ago and not completed gives 0.03125 days * 1440 = 45
// minutes; a creation time in the future gives 0, not a negative duration.
Result<Completion> read_completion(db::Connection& connection, std::int64_t session_id) {
  Result<double> duration = connection.query_row<double>(kDuration, {session_id},
                                                         [](const db::Row& row) { return row.real(0); });
  if (!duration) return error("Failed to calculate interview duration: " + duration.error());
  Result<std::string> completed_at = connection.query_row<std::string>(
      kCompletion, {session_id}, [](const db::Row& row) { return row.text(0); });
  if (!completed_at) return error("Failed to calculate completion time: " + completed_at.error());
  return Completion{std::move(*completed_at), *duration};
}

}  // namespace

Result<Completion> write_final_report(db::Connection& connection, const FinalReportWrite& report) {
  // Filled inside the callback but returned only once change_round has succeeded, so a caller
  // never gets a completion that was not stored.
  Completion completion;
  Result<void> written = sessions::change_round(connection, kReportSaveFailure, [&]() -> Result<void> {
    Result<Completion> read = read_completion(connection, report.session_id);
    if (!read) return error(read.error());
    completion = std::move(*read);

    // No transcript binds NULL, which COALESCE turns into the stored one. An empty string is not
    // NULL and would replace it.
    const db::SqlValue transcript =
        report.transcript_json ? db::SqlValue(std::string_view(*report.transcript_json)) : db::SqlValue(nullptr);
    // The values are bound by position and must keep the order ?1 to ?9. The decision, ?6, is
    // passed even for an overridden round; the CASE in the statement ignores it there.
    Result<std::int64_t> changed = connection.execute(
        kSaveReport, {transcript, report.stored.report_json, report.stored.final_scores_json, report.rationale,
                      report.transcript_summary, report.decision, completion.completed_at,
                      completion.duration_minutes, report.session_id});
    if (!changed) return error(std::string(kReportSaveFailure) + changed.error());
    // SQLite counts a matched row even when its values stay the same, so 0 means that no round has
    // this id.
    if (*changed == 0) return error(sessions::session_not_found(report.session_id));

    Result<std::int64_t> candidate_id = connection.query_row<std::int64_t>(
        kRoundCandidate, {report.session_id}, [](const db::Row& row) { return row.integer(0); });
    if (!candidate_id) return error("Failed to load report candidate: " + candidate_id.error());
    sessions::mark_candidate_completed(connection, *candidate_id);
    // Comes after the UPDATE on the same connection, so that it can see the round as completed.
    return sessions::refresh_candidate_session_summary(connection, *candidate_id);
  });
  if (!written) return error(written.error());
  return completion;
}

}  // namespace reports
