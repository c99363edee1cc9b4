/*
 * Opens, closes and reads the round that the overlay shows, keeping the window, the audio and the
 * kept transcripts in step with it. OverlayRounds is asked first what an open or close amounts to,
 * and the remaining steps follow its answer. Closing a round that is not the active one leaves the
 * audio and the active round alone. A page's request for the active round also makes that page the
 * listener for transcripts and sets off the finishing of ends that earlier pages left behind.
 */
#include "window/overlay.h"

#include <iostream>

#include "window/gone_page_ends.h"
#include "window/heard_transcripts.h"
#include "window/overlay_round_end.h"
#include "window/overlay_rounds.h"
#include "window/overlay_show.h"

namespace window {

Result<void> open_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                    const sessions::InterviewContext& ctx) {
  Result<bool> show_now = overlay_rounds(app.states()).open(interview, ctx);
  // There are two answers here: the Result tells whether the round was opened, the bool inside it
  // whether this call has to show the window.
  if (!show_now) return error(show_now.error());
  if (!*show_now) return {};  // the going window's successor shows it
  return show_overlay(app, ctx);
}

Result<void> close_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                     speaker::AudioState& audio, std::optional<std::int64_t> report_id,
                                     std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id,
                                     const std::optional<std::string>& report_error,
                                     std::optional<std::int64_t> session_id) {
  const Result<OverlayRounds::Close> closed = overlay_rounds(app.states()).close(interview, session_id);
  if (!closed) {
    // Which round is active cannot be told: the audio stops all the same, as
    // it did before the lock failed the close.
    stop_overlay_audio(app, audio);
    return error(closed.error());
  }
  switch (*closed) {
    // This case and the next dereference session_id, so they rely on close giving these answers
    // only to a call that named a session.
    case OverlayRounds::Close::ended_before:
      std::cout << "UI: Session " << *session_id << " had ended already; nothing to close" << std::endl;
      return {};
    case OverlayRounds::Close::other_round:
      // Only the named session's transcripts are dropped, and the audio is not stopped, because
      // both the listening and the audio now serve the active round.
      forget_heard_transcripts(app, *session_id);
      announce_other_round_end(app, *session_id, report_id, candidate_id, role_id, report_error);
      return {};
    case OverlayRounds::Close::active:
      break;
  }
  // The audio stops before the kept transcripts are dropped; in the other order, audio still
  // running could add new ones after the relay was emptied.
  stop_overlay_audio(app, audio);
  forget_heard_transcripts(app);
  announce_round_end(app, interview, report_id, candidate_id, role_id, report_error);
  return {};
}

Result<std::optional<sessions::InterviewContext>> get_active_interview(sessions::ActiveInterview& state) {
  auto active = state.context.lock(runtime::kInterviewLockPoisoned);
  if (!active) return error(active.error());
  // Copies the context while the guard is still held, so the caller gets a snapshot that later
  // changes to the active round do not touch. An empty optional means that no round is active,
  // which is not an error.
  return **active;
}

Result<std::optional<sessions::InterviewContext>> read_active_interview(host::AppHandle& app,
                                                                        sessions::ActiveInterview& state,
                                                                        const std::string& window,
                                                                        const host::CallingPage& page) {
  Result<std::optional<sessions::InterviewContext>> round = get_active_interview(state);
  // A failed read does not make the page a listener. On success, transcripts kept for the page
  // before are stored before the round is returned, so this page finds them when it goes on to
  // read the round's lines.
  if (round) page_asked_for_round(app, window, page);
  // A page of the overlay that asks for its round has replaced the one before,
  // which may have left its round's end undone.
  if (window == host::kOverlay) finish_ends_of_gone_pages_soon(app);
  return round;
}

}  // namespace window
