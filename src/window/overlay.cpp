#include "window/overlay.h"

#include "window/overlay_round_end.h"
#include "window/overlay_rounds.h"
#include "window/overlay_show.h"

namespace window {

Result<void> open_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                    const sessions::InterviewContext& ctx) {
  Result<bool> show_now = overlay_rounds(app.states()).open(interview, ctx);
  if (!show_now) return error(show_now.error());
  if (!*show_now) return {};  // the going window's successor shows it
  return show_overlay(app, ctx);
}

Result<void> close_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                     speaker::AudioState& audio, std::optional<std::int64_t> report_id,
                                     std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id) {
  stop_overlay_audio(app, audio);
  if (Result<std::optional<sessions::InterviewContext>> taken = overlay_rounds(app.states()).take(interview); !taken) {
    return error(taken.error());
  }
  announce_round_end(app, interview, report_id, candidate_id, role_id);
  return {};
}

Result<std::optional<sessions::InterviewContext>> get_active_interview(sessions::ActiveInterview& state) {
  auto active = state.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  return **active;
}

}  // namespace window
