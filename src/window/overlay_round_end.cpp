#include "window/overlay_round_end.h"

#include <iostream>
#include <memory>

#include "host/page_loads.h"
#include "json/json.h"
#include "speaker/capture_flag.h"
#include "window/overlay_rounds.h"
#include "window/overlay_show.h"

namespace window {
namespace {

struct InterviewEndedPayload {
  std::optional<std::int64_t> report_id;
  std::optional<std::int64_t> candidate_id;
  std::optional<std::int64_t> role_id;
};

struct ReportlessEndPayload {
  std::optional<std::int64_t> report_id;
  std::optional<std::int64_t> candidate_id;
  std::optional<std::int64_t> role_id;
  std::string report_error;
};

}  // namespace
}  // namespace window

template <>
struct json::Record<window::InterviewEndedPayload> {
  static constexpr std::string_view name = "InterviewEndedPayload";
  static constexpr auto fields = std::make_tuple(json::optional("reportId", &window::InterviewEndedPayload::report_id),
                                                 json::optional("candidateId", &window::InterviewEndedPayload::candidate_id),
                                                 json::optional("roleId", &window::InterviewEndedPayload::role_id));
};

template <>
struct json::Record<window::ReportlessEndPayload> {
  static constexpr std::string_view name = "ReportlessEndPayload";
  static constexpr auto fields =
      std::make_tuple(json::optional("reportId", &window::ReportlessEndPayload::report_id),
                      json::optional("candidateId", &window::ReportlessEndPayload::candidate_id),
                      json::optional("roleId", &window::ReportlessEndPayload::role_id),
                      json::required("reportError", &window::ReportlessEndPayload::report_error));
};

namespace window {

void close_overlay_window(host::AppHandle& app, sessions::ActiveInterview& interview) {
  OverlayRounds& rounds = overlay_rounds(app.states());
  // Going before it is asked, so that a round opening meanwhile waits for it.
  rounds.closing();
  if (app.windows().exists(kOverlay) && app.windows().close(kOverlay)) return;
  if (std::optional<sessions::InterviewContext> waiting = rounds.nothing_closed(interview)) {
    (void)show_overlay(app, *waiting);
  }
}

void stop_overlay_audio(host::AppHandle& app, speaker::AudioState& audio) {
  // The page ends first: a start checks its page as it claims the slot, so
  // one that claims it after the take below finds the page ended, and one
  // that claimed it before has its reservation voided by the take.
  if (const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>()) pages->end(kOverlay);

  audio.transcription_muted->store(false, std::memory_order_release);
  // The run leaves the slot before the flag is cleared, as a stop does: a
  // start landing between the two would otherwise set the flag after it was
  // cleared and then lose its run. Taking the slot also voids a start still
  // between its reservation and its task, which then aborts that task itself.
  speaker::TaskSlot::Generation ended = 0;
  auto taken = audio.task->take(&ended);
  if (taken && *taken) (*taken)->abort();
  if (taken) {
    (void)speaker::clear_capturing_unless_restarted(audio, ended);
  } else if (auto capturing = audio.is_capturing->lock()) {
    **capturing = false;  // a poisoned slot starts nothing that could own the flag
  }
}

namespace {

void send_interview_ended(host::AppHandle& app, std::optional<std::int64_t> report_id,
                          std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id,
                          const std::optional<std::string>& report_error) {
  app.emit("interview-ended",
           report_error ? json::to_text(ReportlessEndPayload{report_id, candidate_id, role_id, *report_error})
                        : json::to_text(InterviewEndedPayload{report_id, candidate_id, role_id}));
}

}  // namespace

void announce_round_end(host::AppHandle& app, sessions::ActiveInterview& interview,
                        std::optional<std::int64_t> report_id, std::optional<std::int64_t> candidate_id,
                        std::optional<std::int64_t> role_id, const std::optional<std::string>& report_error) {
  close_overlay_window(app, interview);
  send_interview_ended(app, report_id, candidate_id, role_id, report_error);
  app.emit("transcription-stopped", "null");
  std::cout << "UI: Overlay closed, interview ended" << std::endl;
}

void announce_other_round_end(host::AppHandle& app, std::int64_t session_id, std::optional<std::int64_t> report_id,
                              std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id,
                              const std::optional<std::string>& report_error) {
  send_interview_ended(app, report_id, candidate_id, role_id, report_error);
  std::cout << "UI: Interview ended for session " << session_id << "; the overlay goes on with the next round"
            << std::endl;
}

}  // namespace window
