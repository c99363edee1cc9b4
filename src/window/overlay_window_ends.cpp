/*
 * Handles the ends of the overlay that its page does not drive: a page given up, a close from the
 * desktop and the window's going. A desktop close takes two steps: window_close_requested() stops
 * the audio and asks for a save, then end_round_after_save() ends the round. If the window goes
 * before the second step, window_gone() ends the round instead. OverlayRounds decides which round
 * is meant, and the work on windows and audio follows outside its lock.
 */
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
#include "window/overlay_rounds.h"
#include "window/overlay_show.h"

namespace window {
namespace {

// Without an audio state there is nothing to stop, but the page is still ended, as
// stop_overlay_audio() would have done.
void stop_overlay_audio_of(host::AppHandle& app) {
  if (const std::shared_ptr<speaker::AudioState> audio = app.states().find<speaker::AudioState>()) {
    stop_overlay_audio(app, *audio);
  } else if (const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>()) {
    pages->end(kOverlay);
  }
}

// The end of a round that no page of the overlay ended: what it heard that no
// page stored is stored first.
void announce_ended(host::AppHandle& app, sessions::ActiveInterview& interview, const EndedRound& round) {
  store_heard_transcripts(app);
  announce_round_end(app, interview, std::nullopt, round.candidate_id, round.role_id, std::nullopt);
}

}  // namespace

// The round itself stays active here: only its audio ends, and what it heard is stored.
bool stop_what_given_up_page_ran(host::AppHandle& app, std::string_view label) {
  if (label != kOverlay) return false;
  stop_overlay_audio_of(app);
  store_heard_transcripts(app);
  app.emit("transcription-stopped", "null");
  std::cout << "AUDIO: Overlay page given up, capture and transcription stopped" << std::endl;
  return true;
}

CloseRequest window_close_requested(host::AppHandle& app, std::string_view label) {
  if (label != kOverlay) return CloseRequest::close;
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  // A second request while the window is going also gets a plain close, so the save is asked for
  // once.
  if (!interview || !overlay_rounds(app.states()).close_requested(*interview)) return CloseRequest::close;
  stop_overlay_audio_of(app);
  app.emit("transcription-stopped", "null");
  std::cout << "AUDIO: Overlay window asked to close, capture and transcription stopped" << std::endl;
  return CloseRequest::save_then_end;
}

void end_round_after_save(host::AppHandle& app) {
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  if (!interview) return;
  // When neither branch below applies, the window has already gone and its round was ended there.
  const OverlayRounds::DesktopCloseEnd end = overlay_rounds(app.states()).end_desktop_close(*interview);
  if (end.ended) {
    stop_overlay_audio_of(app);
    announce_ended(app, *interview, *end.ended);
  } else if (end.window_going) {
    close_overlay_window(app, *interview);
  }
}

void window_gone(host::AppHandle& app, std::string_view label) {
  if (const std::shared_ptr<host::PageLoads> pages = app.states().find<host::PageLoads>()) pages->end(label);
  if (label != kOverlay) return;
  const std::shared_ptr<sessions::ActiveInterview> interview = app.states().find<sessions::ActiveInterview>();
  if (!interview) return;
  // A close that ended its round before stopped the audio; one that ends
  // with the window stops it here.
  Result<OverlayRounds::Gone> gone = overlay_rounds(app.states()).gone(*interview);
  // With a poisoned interview lock it is unknown whether a round was still running, so the audio
  // is stopped in that case too.
  if (!gone || gone->ended) {
    stop_overlay_audio_of(app);
    std::cout << "AUDIO: Overlay window gone, capture and transcription stopped" << std::endl;
  }
  if (!gone) {
    std::cerr << "[quorel] the overlay's round could not be ended: " << gone.error() << std::endl;
    return;
  }
  // This marks the window as going again, and clears the mark once no window is found to close.
  // gone() has reset the waiting flag, so that step does not show the next round and it is opened
  // just once, below.
  if (gone->ended) announce_ended(app, *interview, *gone->ended);
  // After the end above, whose close must not reach the new window.
  if (gone->reopen) {
    if (Result<void> shown = show_overlay(app, *gone->reopen); !shown) {
      std::cerr << "[quorel] the overlay could not be opened for the next round: " << shown.error() << std::endl;
    }
  }
}

}  // namespace window
