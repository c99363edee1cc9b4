#include "window/overlay.h"

#include <iostream>
#include <memory>

#include "json/json.h"
#include "speaker/capture_flag.h"
#include "window/placement.h"

namespace window {
namespace {

constexpr const char* kOverlay = "overlay";

host::WindowSettings overlay_settings() {
  host::WindowSettings settings;
  settings.label = kOverlay;
  settings.page = "/index.html";
  settings.title = "Interview Overlay";
  settings.width = 600;
  settings.height = 800;
  settings.min_width = 420;
  settings.min_height = 560;
  settings.centered = false;
  settings.decorations = false;
  settings.always_on_top = true;
  return settings;
}

struct InterviewEndedPayload {
  std::optional<std::int64_t> report_id;
  std::optional<std::int64_t> candidate_id;
  std::optional<std::int64_t> role_id;
};

// Ends whatever capture or transcription runs, without waiting for it; a
// poisoned lock only skips its own step.
void stop_capture_and_transcription(speaker::AudioState& audio) {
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

}  // namespace
}  // namespace window

template <>
struct json::Record<window::InterviewEndedPayload> {
  static constexpr std::string_view name = "InterviewEndedPayload";
  static constexpr auto fields = std::make_tuple(json::optional("reportId", &window::InterviewEndedPayload::report_id),
                                                 json::optional("candidateId", &window::InterviewEndedPayload::candidate_id),
                                                 json::optional("roleId", &window::InterviewEndedPayload::role_id));
};

namespace window {

Result<void> open_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                    const sessions::InterviewContext& ctx) {
  {
    auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
    if (!active) return error(active.error());
    **active = ctx;
  }
  host::Windows& windows = app.windows();
  const std::string payload = json::to_text(ctx);
  if (windows.exists(kOverlay)) {
    (void)windows.show(kOverlay);
    (void)windows.focus(kOverlay);
    app.emit("interview-context", payload);
    return {};
  }
  if (Result<void> created = windows.create(overlay_settings()); !created) {
    return error("Failed to create overlay window: " + created.error());
  }
  Result<std::optional<host::Monitor>> monitor = windows.primary_monitor(kOverlay);
  if (monitor && *monitor) (void)windows.set_position(kOverlay, overlay_position(**monitor));
  app.emit("interview-context", payload);
  std::cout << "UI: Overlay window opened" << std::endl;
  return {};
}

Result<void> close_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                     speaker::AudioState& audio, std::optional<std::int64_t> report_id,
                                     std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id) {
  stop_capture_and_transcription(audio);
  {
    auto active = interview.context.lock(runtime::kInterviewLockPoisoned);
    if (!active) return error(active.error());
    **active = std::nullopt;
  }
  if (app.windows().exists(kOverlay)) (void)app.windows().close(kOverlay);
  app.emit("interview-ended", json::to_text(InterviewEndedPayload{report_id, candidate_id, role_id}));
  app.emit("transcription-stopped", "null");
  std::cout << "UI: Overlay closed, interview ended" << std::endl;
  return {};
}

bool stop_what_given_up_page_ran(host::AppHandle& app, std::string_view label) {
  if (label != kOverlay) return false;
  if (const std::shared_ptr<speaker::AudioState> audio = app.states().find<speaker::AudioState>()) {
    stop_capture_and_transcription(*audio);
  }
  app.emit("transcription-stopped", "null");
  std::cout << "AUDIO: Overlay page given up, capture and transcription stopped" << std::endl;
  return true;
}

Result<std::optional<sessions::InterviewContext>> get_active_interview(sessions::ActiveInterview& state) {
  auto active = state.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  return **active;
}

}  // namespace window
