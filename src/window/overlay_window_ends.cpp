#include "window/overlay_window_ends.h"

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>

#include "host/page_loads.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "window/heard_transcripts.h"
#include "window/overlay_round_end.h"

namespace window {
namespace {

void stop_overlay_audio_of(host::AppHandle& app) {
  if (const std::shared_ptr<speaker::AudioState> audio = app.states().find<speaker::AudioState>()) {
    stop_overlay_audio(app, *audio);
  } else if (const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>()) {
    pages->end(kOverlay);
  }
}

// The active round's session; none without a round (or a usable lock).
std::optional<std::int64_t> active_session(host::AppHandle& app) {
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  if (!interview) return std::nullopt;
  auto active = interview->context.lock();
  if (!active || !(*active)->has_value()) return std::nullopt;
  return (**active)->session_id;
}

bool round_active(host::AppHandle& app) { return active_session(app).has_value(); }

// The active round, forgotten; nothing when none was active. Fails with the
// interview lock's poisoned text.
Result<std::optional<sessions::InterviewContext>> take_round(host::AppHandle& app) {
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  if (!interview) return std::optional<sessions::InterviewContext>();
  return take_active_round(*interview);
}

}  // namespace

bool stop_what_given_up_page_ran(host::AppHandle& app, std::string_view label) {
  if (label != kOverlay) return false;
  stop_overlay_audio_of(app);
  if (const std::optional<std::int64_t> session = active_session(app)) store_heard_transcripts(app, *session);
  app.emit("transcription-stopped", "null");
  std::cout << "AUDIO: Overlay page given up, capture and transcription stopped" << std::endl;
  return true;
}

CloseRequest window_close_requested(host::AppHandle& app, std::string_view label) {
  if (label != kOverlay || !round_active(app)) return CloseRequest::close;
  stop_overlay_audio_of(app);
  app.emit("transcription-stopped", "null");
  std::cout << "AUDIO: Overlay window asked to close, capture and transcription stopped" << std::endl;
  return CloseRequest::save_then_end;
}

void end_round_after_save(host::AppHandle& app) {
  Result<std::optional<sessions::InterviewContext>> round = take_round(app);
  if (round && *round) {
    stop_overlay_audio_of(app);
    store_heard_transcripts(app, (*round)->session_id);
    announce_round_end(app, std::nullopt, (*round)->candidate_id, (*round)->role_id);
  } else if (app.windows().exists(kOverlay)) {
    (void)app.windows().close(kOverlay);
  }
}

void window_gone(host::AppHandle& app, std::string_view label) {
  if (const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>()) pages->end(label);
  if (label != kOverlay) return;
  Result<std::optional<sessions::InterviewContext>> round = take_round(app);
  if (round && !*round) return;  // the close that ended the round stopped the audio
  stop_overlay_audio_of(app);
  std::cout << "AUDIO: Overlay window gone, capture and transcription stopped" << std::endl;
  if (round) {
    store_heard_transcripts(app, (*round)->session_id);
    announce_round_end(app, std::nullopt, (*round)->candidate_id, (*round)->role_id);
  } else {
    std::cerr << "[quorel] the overlay's round could not be ended: " << round.error() << std::endl;
  }
}

}  // namespace window
