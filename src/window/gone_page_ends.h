// The end of a round whose overlay page went (its web process ended, or the
// window loaded another page) after it asked for the round's report and
// before it closed the round. Nobody else would finish that end, and a page
// of the overlay that loads meanwhile is refused recording and shows the end:
// the core finishes it as the page would have, once the report and any
// summary the page asked for are done. It writes the summary when the page
// never asked for it, then closes the round it names (close_interview_overlay
// with the report's id, or with why there is none), so that the main window
// is told and the overlay closes, or goes on with a round opened since.
//
// Each end is finished once, whichever of its triggers comes first: the
// report or summary being done, the page's end, another page asking for the
// round. Thread-safe.
#pragma once

#include <stop_token>
#include <string_view>

#include "host/app_handle.h"

namespace window {

// Finishes, on the calling thread, the end of each round whose page is gone
// and whose report (and summary, when asked for) is done. Waits for the AI
// service when a summary is written: never on the main thread.
void finish_ends_of_gone_pages(host::AppHandle& app, const std::stop_token& stop);

// The same on a task of the application's pool, for the main thread.
void finish_ends_of_gone_pages_soon(host::AppHandle& app);

// Window `label`'s page has ended (its web process ended): ends it, and for
// the overlay finishes what its round's end needs of it.
void page_ended(host::AppHandle& app, std::string_view label);

}  // namespace window
