// The interview overlay: an always-on-top window at the top right of the
// primary monitor that shows the running interview, and the interview context
// it works from.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "host/app_handle.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"

namespace window {

// Keeps ctx as the active interview, then shows the overlay (creating and
// placing it when it does not exist) and sends "interview-context".
Result<void> open_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                    const sessions::InterviewContext& ctx);

// Stops the audio pipeline's capture and transcription, forgets the active
// interview, closes the overlay and sends "interview-ended", then
// "transcription-stopped".
Result<void> close_interview_overlay(host::AppHandle& app, sessions::ActiveInterview& interview,
                                     speaker::AudioState& audio, std::optional<std::int64_t> report_id,
                                     std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id);

// Window `label`'s page was given up (see PageRestarts): the window shows only
// the shell's message from now on, so nothing that page ran may go on
// unseen. For the overlay that is capture and transcription, which stop as
// closing the overlay stops them, with "transcription-stopped" sent and a line
// logged; the interview stays active and the window open, so that closing
// the overlay from its message ends it the usual way. Any other window's
// give-up changes nothing. Returns whether `label` is the overlay's.
// Never waits: it takes only the audio state's own short locks, so the shell
// may call it on the main thread.
bool stop_what_given_up_page_ran(host::AppHandle& app, std::string_view label);

Result<std::optional<sessions::InterviewContext>> get_active_interview(sessions::ActiveInterview& state);

}  // namespace window
