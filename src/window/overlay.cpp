#include "window/overlay.h"

#include "window/heard_transcripts.h"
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
                                     std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id,
                                     const std::optional<std::string>& report_error) {
  stop_overlay_audio(app, audio);
  if (Result<std::optional<sessions::InterviewContext>> taken = overlay_rounds(app.states()).take(interview); !taken) {
    return error(taken.error());
  }
  forget_heard_transcripts(app);
  announce_round_end(app, interview, report_id, candidate_id, role_id, report_error);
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
