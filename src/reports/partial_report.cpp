/*
 * Scores an unfinished interview in one pass: read the subject, put the transcript into the
 * prompt, ask the service, store the scores, drop the cached context. The store step relies on SQL
 * to choose between the new text and the report already there, so the choice and the write are a
 * single statement.
 */
#include "reports/partial_report.h"

#include <iostream>

#include "reports/report_prompts.h"
#include "reports/report_reply.h"
#include "reports/report_request.h"
#include "reports/report_subject.h"
#include "reports/stored_reports.h"
#include "sessions/session.h"
#include "text/text.h"
#include "text/value_normalizers.h"

namespace reports {
namespace {

// Only an empty report or one holding the partial marker (as the round's end
// tells them apart) gives way to a new partial report.
constexpr std::string_view kSavePartialReport =
    "UPDATE sessions SET report_json = CASE WHEN TRIM(COALESCE(report_json, '')) = '' "
    "OR report_json LIKE '%\"partial\":true%' THEN ?1 ELSE report_json END WHERE id = ?2";

Result<void> save_partial_report(db::DbState& db, std::int64_t session_id, const PartialReport& report) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  // The stored text must contain "partial":true with no blank after the colon, because the LIKE
  // pattern above looks for exactly that. With other spacing, the next partial run would take it
  // for a full report and keep it.
  const std::string stored = partial_report_json(report, text::chrono_like_now());
  Result<std::int64_t> changed = (**locked).execute(kSavePartialReport, {stored, session_id});
  if (!changed) return error("Failed to save partial report: " + changed.error());
  // The WHERE clause tests only the id, and a kept full report is written back over itself, so
  // that row still counts as changed. Zero therefore means that no round has this id.
  if (*changed == 0) return error(sessions::session_not_found(session_id));
  return {};
}

}  // namespace

Result<PartialReport> generate_partial_report(db::DbState& db, suggestions::SessionCache& cache,
                                              const std::string& session_id, const std::string& transcript,
                                              const std::stop_token& stop) {
  Result<ReportSubject> subject = read_report_subject(db, cache, session_id);
  if (!subject) return error(subject.error());
  const std::string_view sent = text::trim(transcript);
  // A blank transcript is sent as a visible placeholder, so the prompt's transcript section is not
  // left empty.
  subject->prompt.transcript = sent.empty() ? "(no transcript)" : std::string(sent);

  const std::string prompt = partial_report_prompt(subject->prompt);
  std::cout << "GROQ: generate_partial_report" << std::endl;
  Result<nlohmann::json> reply = request_report_json(kPartialReportInstruction, prompt, "Invalid report JSON: ", stop);
  if (!reply) return error(reply.error());

  PartialReport report = read_partial_report(*reply);
  if (Result<void> saved = save_partial_report(db, subject->session_id, report); !saved) return error(saved.error());
  cache.erase(subject->session_id);
  return report;
}

}  // namespace reports
