#include "window/overlay.h"

#include <iostream>

#include "json/json.h"
#include "window/heard_transcripts.h"
#include "window/overlay_round_end.h"
#include "window/placement.h"

namespace window {
namespace {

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

}  // namespace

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
  stop_overlay_audio(app, audio);
  if (Result<std::optional<sessions::InterviewContext>> taken = take_active_round(interview); !taken) {
    return error(taken.error());
  }
  forget_heard_transcripts(app);
  announce_round_end(app, report_id, candidate_id, role_id);
  return {};
}

Result<std::optional<sessions::InterviewContext>> get_active_interview(sessions::ActiveInterview& state) {
  auto active = state.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  return **active;
}

Result<std::optional<sessions::InterviewContext>> read_active_interview(host::AppHandle& app,
                                                                        sessions::ActiveInterview& state,
                                                                        const std::string& window,
                                                                        const host::CallingPage& page) {
  Result<std::optional<sessions::InterviewContext>> round = get_active_interview(state);
  if (round) page_asked_for_round(app, window, page);
  return round;
}

}  // namespace window
