// The steps that every end of the overlay shares: the page's own close, its
// give-up, a close asked by the desktop and the window's going.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "common/result.h"
#include "host/app_handle.h"
#include "host/windows.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"

namespace window {

using host::kOverlay;

// Ends the overlay's page, so that a start it sent that has not yet claimed
// the audio slot starts nothing, then ends whatever capture or transcription
// runs and clears the muted flag. Never waits: it takes only short locks, so
// the shell may call it on the main thread; a poisoned lock only skips its
// own step.
void stop_overlay_audio(host::AppHandle& app, speaker::AudioState& audio);

// Asks the overlay's window to close if it is open; it is going from then on
// (see overlay_rounds.h). With no window to close, a round that opened
// meanwhile is shown at once.
void close_overlay_window(host::AppHandle& app, sessions::ActiveInterview& interview);

// Closes the overlay's window as close_overlay_window() does, sends
// "interview-ended" with the ids given, then "transcription-stopped", and
// logs the end. A report_error (why the round's report could not be written)
// goes with the ids as "reportError", for the main window to tell; without
// one the payload holds the ids alone.
// REQUIRES: the round is forgotten and stop_overlay_audio() has run.
void announce_round_end(host::AppHandle& app, sessions::ActiveInterview& interview,
                        std::optional<std::int64_t> report_id, std::optional<std::int64_t> candidate_id,
                        std::optional<std::int64_t> role_id, const std::optional<std::string>& report_error);

// Sends "interview-ended" for round session_id, which ended while another
// round is active in the overlay, and logs it: the overlay, its audio and its
// round are not touched.
void announce_other_round_end(host::AppHandle& app, std::int64_t session_id, std::optional<std::int64_t> report_id,
                              std::optional<std::int64_t> candidate_id, std::optional<std::int64_t> role_id,
                              const std::optional<std::string>& report_error);

}  // namespace window
