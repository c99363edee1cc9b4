/*
 * Brackets the writing of a report or summary with calls that tell the overlay's round record when
 * it begins and when it is done. A start of recording is refused by asking that same record. The
 * ends of gone pages are finished after the done call, so that they find the outcome recorded.
 */
#include "window/round_report.h"

#include <memory>

#include "reports/session_summary.h"
#include "sessions/active_interview.h"
#include "text/session_id.h"
#include "window/gone_page_ends.h"
#include "window/overlay_rounds.h"

namespace window {

Result<reports::InterviewReport> generate_round_report(host::AppHandle& app, db::DbState& db,
                                                       suggestions::SessionCache& cache, const std::string& session_id,
                                                       const std::string& transcript,
                                                       const std::vector<std::uint8_t>& scores,
                                                       const std::string& window, const host::CallingPage& page,
                                                       const std::stop_token& stop) {
  const std::shared_ptr<sessions::ActiveInterview> interview =
      window == host::kOverlay ? app.states().find<sessions::ActiveInterview>() : nullptr;
  // An id that does not parse leaves the round untracked, but the text still goes to the
  // generator, whose result is returned either way.
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  const bool overlays_round = interview && id;
  // Has to come before the generation, so that a start of recording meanwhile finds the round
  // ending.
  if (overlays_round) overlay_rounds(app.states()).report_begins(*interview, *id, page.id());
  Result<reports::InterviewReport> report =
      reports::generate_interview_report(app, db, cache, session_id, transcript, scores, stop);
  if (overlays_round) {
    // Exactly one of the two is set: the report's id on success, the error on failure.
    overlay_rounds(app.states())
        .report_done(*id, report ? std::optional(report->report_id) : std::nullopt,
                     report ? std::nullopt : std::optional(report.error()));
    // A stopped task still records the outcome above but leaves the ends of gone pages alone.
    if (!stop.stop_requested()) finish_ends_of_gone_pages(app, stop);
  }
  return report;
}

Result<std::string> generate_round_summary(host::AppHandle& app, db::DbState& db, const std::string& session_id,
                                           const std::string& window, const std::stop_token& stop) {
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  const bool overlays_round = window == host::kOverlay && id;
  if (overlays_round) overlay_rounds(app.states()).summary_begins(*id);
  Result<std::string> summary = reports::generate_session_summary(db, session_id, stop);
  if (overlays_round) {
    overlay_rounds(app.states()).summary_done(*id);
    if (!stop.stop_requested()) finish_ends_of_gone_pages(app, stop);
  }
  return summary;
}

std::optional<std::string> refuse_recording_while_ending(host::AppHandle& app) {
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  // Without an active interview nothing is refused; the null check has to stand before the
  // dereference.
  if (!interview || !overlay_rounds(app.states()).active_round_ending(*interview)) return std::nullopt;
  return std::string(kRoundEnding);
}

}  // namespace window
