/*
 * Claims the round ends that overlay pages left undone and carries them through: a summary where
 * one is still needed, then the close of that round. Claiming comes first and hands the ends over
 * to the claimer, so the work can run on the calling thread or on a pool task with no list shared
 * between them. Failures are logged, since the callers get no result.
 */
#include "window/gone_page_ends.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "host/page_loads.h"
#include "host/windows.h"
#include "reports/session_summary.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "window/overlay.h"
#include "window/overlay_rounds.h"

namespace window {
namespace {

void write_summary(host::AppHandle& app, std::int64_t session_id, const std::stop_token& stop) {
  const std::shared_ptr<db::DbState> db = app.states().find<db::DbState>();
  // With no database the summary takes the same failure path as a failed generation, so both end
  // in one log line.
  const Result<std::string> summary =
      db ? reports::generate_session_summary(*db, std::to_string(session_id), stop) : error("no database");
  if (!summary) {
    std::cerr << "[quorel] the summary of session " << session_id << " could not be written: " << summary.error()
              << std::endl;
  }
}

void finish(host::AppHandle& app, const OverlayRounds::GonePageEnd& end, const std::stop_token& stop) {
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  const std::shared_ptr<speaker::AudioState> audio = app.states().find<speaker::AudioState>();
  // Closing needs both states, so they are looked up before a summary that may take long; the
  // shared pointers keep them alive until the close is done.
  if (!interview || !audio) return;
  const std::int64_t session_id = end.round.session_id;
  std::cout << "UI: The overlay's page that ended session " << session_id
            << " is gone; the overlay closes once its report is done" << std::endl;
  // The summary goes before the close because the close announces the end of the round. Its
  // failure is logged inside and does not keep the overlay open.
  if (end.summary_needed) write_summary(app, session_id, stop);
  // The close names its session: if another round has become active since, that one is left
  // running and the end is announced for this session alone.
  if (Result<void> closed = close_interview_overlay(app, *interview, *audio, end.report_id, end.round.candidate_id,
                                                    end.round.role_id, end.report_error, session_id);
      !closed) {
    std::cerr << "[quorel] the round of session " << session_id << " could not be closed after its report: "
              << closed.error() << std::endl;
  }
}

// The ends of gone pages that are now the caller's to finish.
std::vector<OverlayRounds::GonePageEnd> claim_ends(host::AppHandle& app) {
  const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>();
  // The claim is checked against the page loads, so without them nothing is claimed.
  if (!pages) return {};
  return overlay_rounds(app.states()).claim_ends_of_gone_pages(*pages);
}

}  // namespace

void finish_ends_of_gone_pages(host::AppHandle& app, const std::stop_token& stop) {
  for (const OverlayRounds::GonePageEnd& end : claim_ends(app)) finish(app, end, stop);
}

void finish_ends_of_gone_pages_soon(host::AppHandle& app) {
  // Claimed here, so that a task is spawned only when there is an end to finish.
  std::vector<OverlayRounds::GonePageEnd> claimed = claim_ends(app);
  if (claimed.empty()) return;
  (void)app.tasks().spawn([&app, claimed = std::move(claimed)](const std::stop_token& stop) {
    // The claimed ends were moved into the task, but app is held by reference and must outlive it.
    // The stop is tested before each end, so none is begun after a stop request; a summary already
    // under way gets the token itself.
    for (const OverlayRounds::GonePageEnd& end : claimed) {
      if (!stop.stop_requested()) finish(app, end, stop);
    }
  });
}

void page_ended(host::AppHandle& app, std::string_view label) {
  const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>();
  // The page is marked as ended before the claim below, which consults the same page loads and
  // could otherwise still count this page as present.
  if (pages) pages->end(label);
  if (label == host::kOverlay) finish_ends_of_gone_pages_soon(app);
}

}  // namespace window
