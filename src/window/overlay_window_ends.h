// The ends of a window that its page does not ask for, as the shell reports
// them: its page given up, a close asked by the desktop (the window manager's
// close: Alt+F4, the task bar's Close), the window gone for any reason.
//
// For the overlay each goes the way of the page's own close: capture and
// transcription stop at once, the overlay's page is ended so that a start it
// sent starts nothing, a line is logged, and the round ends once, with
// "interview-ended" naming its candidate and role and no report, so that the
// main window shows the role, where the round goes on from its saved
// transcript. What was heard in the round that no page stored is stored
// first (window/heard_transcripts.h). For any other window they change nothing but the end of its
// page. None waits: each takes only short locks, so the shell calls them on
// the main thread.
#pragma once

#include <string_view>

#include "host/app_handle.h"

namespace window {

// Window `label`'s page was given up (see PageRestarts): the window shows only
// the shell's message from now on, so nothing that page ran may go on
// unseen. For the overlay that is capture and transcription, which stop, with
// "transcription-stopped" sent and a line logged; the interview stays active
// and the window open, so that closing the overlay from its message ends it
// the usual way. Returns whether `label` is the overlay's.
bool stop_what_given_up_page_ran(host::AppHandle& app, std::string_view label);

// What the shell does with the desktop's request to close a window.
enum class CloseRequest {
  close,           // lets the window go now
  save_then_end,   // keeps it while its page is asked to save what it holds,
                   // for a short while at most, then calls end_round_after_save()
};

// The desktop asks to close window `label`. For the overlay of an active
// round, capture and transcription stop now ("transcription-stopped" is sent
// and a line logged) and the round stays until end_round_after_save(), so
// that the page can store its last lines; without a round it just goes.
CloseRequest window_close_requested(host::AppHandle& app, std::string_view label);

// The overlay's page has saved, or was given all the time it gets, after
// window_close_requested(): the round that the close was asked to end ends as
// the page's own close ends it, with its ids and no report, and the window
// closes. A round opened meanwhile (the main window's Continue) stays active
// and opens in a window of its own once this one has gone. With the round
// ended meanwhile only the window closes; once the window has gone, nothing
// happens.
void end_round_after_save(host::AppHandle& app);

// Window `label` is gone, whatever closed it. Its page has ended. For the
// overlay, a round that a close from the desktop was still to end, or the
// active round when nothing had asked the window to go, ends as
// end_round_after_save() ends it, after capture and transcription stop and a
// line is logged; a round that had ended (the usual closes end it before the
// window goes) is not ended again. A round opened since the window was asked
// to go is then shown in a new overlay window.
void window_gone(host::AppHandle& app, std::string_view label);

}  // namespace window
