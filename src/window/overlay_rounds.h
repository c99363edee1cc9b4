// OverlayRounds: which round the overlay's window serves while closes and
// opens interleave.
//
// Rounds are numbered as they open. A close ends the round that was active
// when it was asked for, never one opened after it: the desktop's close waits
// for the page to save, and meanwhile the main window's Continue may open the
// next round. A window asked to close is going: it never shows another round,
// since its page has ended and may not record, so a round that opens while it
// goes waits until it has gone and then gets a window of its own.
//
// Each step changes the state under one lock and tells its caller what to do;
// none asks a window for anything, so that callers do that afterwards, outside
// the lock, on whatever thread they run. The lock is taken before the active
// interview's. Thread-safe.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "common/result.h"
#include "host/state_registry.h"
#include "sessions/active_interview.h"
#include "runtime/main_thread_waits.h"

namespace window {

// The round an end ends, and the ids it names in "interview-ended".
struct EndedRound {
  std::int64_t session_id = 0;
  std::optional<std::int64_t> candidate_id;
  std::optional<std::int64_t> role_id;
};

class OverlayRounds {
 public:
  // ctx becomes the active round. True when its window may be shown now;
  // false while the window is going, until gone() hands the round back.
  // Fails with the interview lock's poisoned text.
  Result<bool> open(sessions::ActiveInterview& interview, const sessions::InterviewContext& ctx);

  // The active round, forgotten; nothing when none was active. A close from
  // the desktop that waited to end that round has nothing left to end. Fails
  // with the interview lock's poisoned text.
  Result<std::optional<sessions::InterviewContext>> take(sessions::ActiveInterview& interview);

  // The desktop asks to close the window, which is going from now on. True
  // when the close is to end a round, the active one, remembered until
  // end_desktop_close(); false when the window was going already or shows no
  // round (a poisoned interview lock reads as none).
  bool close_requested(sessions::ActiveInterview& interview);

  // What is left of a close from the desktop once its page has saved.
  struct DesktopCloseEnd {
    // The round it was asked to end, if that has not ended meanwhile; taken
    // from the active interview unless a later round replaced it there.
    std::optional<EndedRound> ended;
    bool window_going = false;
  };
  DesktopCloseEnd end_desktop_close(sessions::ActiveInterview& interview);

  // The core is about to ask the window to close: it is going from now on.
  void closing();
  // No window was there to close after closing(), so none will go: the round
  // that opened meanwhile, to be shown now.
  std::optional<sessions::InterviewContext> nothing_closed(sessions::ActiveInterview& interview);

  // The window has gone.
  struct Gone {
    // The round that ends with it: the one a close from the desktop was still
    // to end, else the active one when nothing had asked the window to go.
    std::optional<EndedRound> ended;
    // A round opened after the window was asked to go, for a window of its own.
    std::optional<sessions::InterviewContext> reopen;
  };
  // Fails with the interview lock's poisoned text; the window is not going
  // any more all the same.
  Result<Gone> gone(sessions::ActiveInterview& interview);

  // Round session_id's report is being written: when it is the active round,
  // it is ending from now on, until another round opens (a poisoned
  // interview lock reads as no round).
  void ending_begins(sessions::ActiveInterview& interview, std::int64_t session_id);
  // Whether the active round is ending.
  bool active_round_ending();

 private:
  struct DesktopClose {
    std::uint64_t round = 0;
    EndedRound ids;
  };

  runtime::MainThreadLock mutex_{"the overlay rounds' lock"};
  std::uint64_t opened_ = 0;  // the number of the active round
  bool going_ = false;
  bool waiting_ = false;      // a round opened while the window was going
  std::optional<std::uint64_t> ending_;  // the number of the round that is ending
  std::optional<DesktopClose> desktop_close_;
};

// The application's instance. Start-up registers it; a registry without one
// (as some tests build) gets one on first use.
OverlayRounds& overlay_rounds(host::StateRegistry& states);

}  // namespace window
