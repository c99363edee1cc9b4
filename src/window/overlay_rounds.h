// OverlayRounds: which round the overlay's window serves while closes and
// opens interleave, and how far each round's end has come.
//
// Rounds are numbered as they open. A close ends the round that was active
// when it was asked for, never one opened after it: the desktop's close waits
// for the page to save, and meanwhile the main window's Continue may open the
// next round. A window asked to close is going: it never shows another round,
// since its page has ended and may not record, so a round that opens while it
// goes waits until it has gone and then gets a window of its own.
//
// Every round opened keeps a record, by session id, of where its end stands:
// live, then ending from the moment the overlay's page asks for its report
// (reported once the report is done, written or not), then ended. Each step
// of an end names its round, so the end of one round never touches another:
// the main window may open the next round while the last one's report is
// still being written, and that round records while the last one ends. A
// round ends once: a second end of it ends nothing. When the page that asked
// for a report is gone before it closed the round, the core finishes the end
// in its place (claim_ends_of_gone_pages).
//
// Each step changes the state under one lock and tells its caller what to do;
// none asks a window for anything, so that callers do that afterwards, outside
// the lock, on whatever thread they run. The lock is taken before the active
// interview's. Thread-safe.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "host/page_loads.h"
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

  // What a close of the overlay's round (the page's own, or the core's in
  // place of a page that is gone) does.
  enum class Close {
    active,       // the round closed is the active one, now forgotten: the
                  // audio stops and the window goes (it is going from now on)
    other_round,  // the round named ended while another is active, which
                  // goes on untouched: only the main window is told
    ended_before, // the round named had ended already: nothing to do
  };
  // Closes round `session_id`, or without one the active round (and with no
  // round active, nothing but the window). A close from the desktop that
  // waited to end the round closed has nothing left to end. Fails with the
  // interview lock's poisoned text.
  Result<Close> close(sessions::ActiveInterview& interview, std::optional<std::int64_t> session_id);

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

  // Page `page` of the overlay asks for round session_id's report: the round
  // is ending from now on, and records no more while it is active.
  void report_begins(sessions::ActiveInterview& interview, std::int64_t session_id, host::PageLoads::Id page);
  // Its report is done: written as report_id, or not, for report_error.
  void report_done(std::int64_t session_id, std::optional<std::int64_t> report_id,
                   std::optional<std::string> report_error);
  // Its page asks for, or has, the round's summary.
  void summary_begins(std::int64_t session_id);
  void summary_done(std::int64_t session_id);

  // The rest of an end that a page gone left undone.
  struct GonePageEnd {
    EndedRound round;
    std::optional<std::int64_t> report_id;
    std::optional<std::string> report_error;
    bool summary_needed = false;  // the page never asked for the summary
  };
  // Claims the end of each round whose report is done and whose page `pages`
  // no longer shows in the overlay, unless its summary is still being
  // written (that end is claimed once the summary is done). A claimed end
  // is the caller's to finish: the summary when needed, then the close.
  std::vector<GonePageEnd> claim_ends_of_gone_pages(const host::PageLoads& pages);

  // Whether the active round is ending (a poisoned interview lock reads as
  // no round).
  bool active_round_ending(sessions::ActiveInterview& interview);

 private:
  struct DesktopClose {
    std::uint64_t round = 0;
    EndedRound ids;
  };

  enum class Stage { live, reporting, reported, finishing, ended };
  enum class Summary { not_asked, writing, written };
  struct Round {
    EndedRound ids;
    Stage stage = Stage::live;
    host::PageLoads::Id page = host::PageLoads::kNoPage;  // the page that asked for the report
    std::optional<std::int64_t> report_id = std::nullopt;
    std::optional<std::string> report_error = std::nullopt;
    Summary summary = Summary::not_asked;
  };

  // The record of round `ids`, made live when it has none. REQUIRES: mutex_ held.
  Round& record(const EndedRound& ids);
  // REQUIRES: mutex_ held.
  void ended(const EndedRound& ids);

  runtime::MainThreadLock mutex_{"the overlay rounds' lock"};
  std::uint64_t opened_ = 0;  // the number of the active round
  bool going_ = false;
  bool waiting_ = false;      // a round opened while the window was going
  std::optional<DesktopClose> desktop_close_;
  std::map<std::int64_t, Round> rounds_;  // by session id
};

// The application's instance. Start-up registers it; a registry without one
// (as some tests build) gets one on first use.
OverlayRounds& overlay_rounds(host::StateRegistry& states);

}  // namespace window
