#include "window/round_report.h"

#include <iostream>
#include <memory>

#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "text/session_id.h"
#include "window/overlay.h"
#include "window/overlay_rounds.h"

namespace window {
namespace {

// The page that asked for round session_id's report is gone: when the round
// is still the overlay's, its end is closed here as that page would have.
void end_for_a_gone_page(host::AppHandle& app, sessions::ActiveInterview& interview, std::int64_t session_id,
                         std::optional<std::int64_t> report_id, const host::CallingPage& page) {
  const std::shared_ptr<speaker::AudioState> audio = app.states().find<speaker::AudioState>();
  if (!audio || page.still_shown_in(host::kOverlay)) return;
  std::optional<sessions::InterviewContext> round;
  if (auto active = interview.context.lock()) round = **active;
  if (!round || round->session_id != session_id) return;
  std::cout << "UI: The overlay's page that ended session " << session_id
            << " is gone; the overlay closes once its report is done" << std::endl;
  if (Result<void> closed =
          close_interview_overlay(app, interview, *audio, report_id, round->candidate_id, round->role_id);
      !closed) {
    std::cerr << "[quorel] the overlay could not be closed after its report: " << closed.error() << std::endl;
  }
}

}  // namespace

Result<reports::InterviewReport> generate_round_report(host::AppHandle& app, db::DbState& db,
                                                       suggestions::SessionCache& cache, const std::string& session_id,
                                                       const std::string& transcript,
                                                       const std::vector<std::uint8_t>& scores,
                                                       const std::string& window, const host::CallingPage& page,
                                                       const std::stop_token& stop) {
  const std::shared_ptr<sessions::ActiveInterview> interview =
      window == host::kOverlay ? app.states().find<sessions::ActiveInterview>() : nullptr;
  const Result<std::int64_t> id = text::parse_session_id(session_id);
  if (interview && id) overlay_rounds(app.states()).ending_begins(*interview, *id);
  Result<reports::InterviewReport> report =
      reports::generate_interview_report(app, db, cache, session_id, transcript, scores, stop);
  if (interview && id && !stop.stop_requested()) {
    end_for_a_gone_page(app, *interview, *id, report ? std::optional(report->report_id) : std::nullopt, page);
  }
  return report;
}

std::optional<std::string> refuse_recording_while_ending(host::AppHandle& app) {
  if (!overlay_rounds(app.states()).active_round_ending()) return std::nullopt;
  return std::string(kRoundEnding);
}

}  // namespace window
