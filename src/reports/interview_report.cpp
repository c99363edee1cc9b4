/*
 * Runs the closing of a round as a chain in which each step needs the one before it: read the
 * subject, save the transcript, ask the service, write the report, then tell the cache and the
 * windows. The database work in the two helpers takes a separate lock each time, released when the
 * helper returns, so the slow request sits between two short holds. A failing step returns at once
 * and skips the rest.
 */
#include "reports/interview_report.h"

#include <iostream>

#include "json/json.h"
#include "reports/final_report_write.h"
#include "reports/report_prompts.h"
#include "reports/report_reply.h"
#include "reports/report_request.h"
#include "reports/report_saved.h"
#include "reports/report_subject.h"
#include "reports/report_transcript.h"
#include "reports/stored_reports.h"
#include "sessions/stored_transcript.h"
#include "sessions/transcript_update.h"

namespace reports {
namespace {

// The page's lines, stored before the report is asked for, are stored: the
// relay no longer keeps what they hold, to store it again at a quit.
Result<ReportTranscript> save_transcript(host::AppHandle& app, db::DbState& db, std::int64_t session_id,
                                         const std::string& sent) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  Result<ReportTranscript> saved = save_report_transcript(**locked, session_id, sent);
  // Without transcript_json there is no new stored text to report, so the relay is not told
  // anything. The call runs while the database lock is still held.
  if (saved && saved->transcript_json) {
    sessions::note_stored_lines(app, session_id, saved->lines_before,
                                sessions::stored_transcript_lines(*saved->transcript_json));
  }
  return saved;
}

Result<Completion> write_report(db::DbState& db, const FinalReportWrite& report) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return write_final_report(**locked, report);
}

}  // namespace

Result<InterviewReport> generate_interview_report(host::AppHandle& app, db::DbState& db,
                                                  suggestions::SessionCache& cache, const std::string& session_id,
                                                  const std::string& transcript,
                                                  const std::vector<std::uint8_t>& scores,
                                                  const std::stop_token& stop) {
  Result<ReportSubject> subject = read_report_subject(db, cache, session_id);
  if (!subject) return error(subject.error());
  // The parameter session_id is text; the steps below use the numeric id that the subject carries.
  const std::int64_t id = subject->session_id;
  Result<ReportTranscript> saved = save_transcript(app, db, id, transcript);
  if (!saved) return error(saved.error());

  // The prompt quotes the text that the save step returned, not the raw parameter.
  subject->prompt.transcript = saved->text;
  const std::string prompt = interview_report_prompt(subject->prompt, json::to_text(scores));
  std::cout << "GROQ: generate_interview_report for session " << id << std::endl;
  Result<nlohmann::json> reply =
      request_report_json(kInterviewReportInstruction, prompt, "Invalid interview report JSON: ", stop);
  if (!reply) return error(reply.error());

  InterviewReport report = read_interview_report(*reply);
  report.report_id = id;
  // The stored form is built here, while completed_at and duration_minutes still hold their
  // defaults; they are known only after the write. transcript_json is moved out of saved, so it
  // must not be read from there afterwards.
  FinalReportWrite write{id, std::move(saved->transcript_json), stored_report(report, scores), report.rationale,
                         report.transcript_summary, report.decision};
  Result<Completion> completion = write_report(db, write);
  if (!completion) return error(completion.error());
  // Reached only after a successful write; on an earlier error the cached context stays for
  // another attempt.
  cache.erase(id);
  announce_report_saved(app, db, id);

  // The page gets the completion that the write returned, not a time taken here.
  report.completed_at = std::move(completion->completed_at);
  report.duration_minutes = completion->duration_minutes;
  return report;
}

}  // namespace reports
