// The interview overlay: an always-on-top window at the top right of the
// primary monitor that shows the running interview, and the interview context
// it works from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/app_handle.h"
#include "host/page_loads.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"

namespace window {

// Keeps ctx as the active interview, then shows the overlay (creating and
// placing it when it does not exist) and sends "interview-context". While
// the overlay's window is on its way out (a close of the round before is
// under way) that waits until the window has gone, and a new one shows ctx
// (see overlay_rounds.h).
Result<void> open_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                    const sessions::InterviewContext& ctx);

// Closes round session_id, or without one the active round (see
// OverlayRounds::close). When it is the active round: ends the overlay's page
// and stops the audio pipeline's capture and transcription (as every end of
// the overlay does, see overlay_window_ends.h), forgets the active interview,
// closes the overlay and sends "interview-ended" (see announce_round_end),
// then "transcription-stopped". When another round has opened since, that
// round goes on untouched, in the overlay, recording: only "interview-ended"
// is sent, for the main window. A round that had ended already is not ended
// again.
Result<void> close_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                     speaker::AudioState& audio, std::optional<std::int64_t> report_id,
                                     std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id,
                                     const std::optional<std::string>& report_error = std::nullopt,
                                     std::optional<std::int64_t> session_id = std::nullopt);

Result<std::optional<sessions::InterviewContext>> get_active_interview(sessions::ActiveInterview& state);

// get_active_interview as a page asks: the overlay's page that asks listens
// for transcripts from then on (see heard_transcripts.h).
Result<std::optional<sessions::InterviewContext>> read_active_interview(host::AppHandle& app,
                                                                        sessions::ActiveInterview& state,
                                                                        const std::string& window,
                                                                        const host::CallingPage& page);

}  // namespace window
