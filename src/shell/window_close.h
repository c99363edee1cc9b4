// A window that the desktop asks to close (the window manager's close:
// Alt+F4, the task bar's Close) goes the way the core decides
// (window::window_close_requested): at once, or once its page has been asked
// to store what it holds and has answered (or can no longer answer: the
// request failed in the page, which is logged), or kPageSaveBound has passed,
// whichever comes first. The application's quit asks the same way
// (request_close).
#pragma once

#include <chrono>
#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;

namespace host {
class AppHandle;
}

namespace shell {

// How long a page may take to store what it holds before its window closes.
// Its save is one call to the core, which answers in milliseconds; the person
// who closed the window sees it stay this long at most, and a page that is
// hung, gone or not listening loses only what it had not stored yet (the
// overlay stores its transcript 4 s after each change).
inline constexpr std::chrono::milliseconds kPageSaveBound{2000};

// REQUIRES: main thread; `view` is the page of `window`, labelled `label`;
// app outlives every window.
void follow_close_requests(host::AppHandle& app, GtkWidget* window, WebKitWebView* view, const std::string& label);

// Asks `window` to close as the desktop's close asks it, but leaves its going
// to the caller: calls `may_go` at once when the window may go now, and
// otherwise once its page has saved or had all the time it gets and
// window::end_round_after_save() has run (which closes the window a moment
// later): within kPageSaveBound, on the main loop. A request while the page
// already saves for an earlier one waits for that save; a window that does
// not follow close requests may go at once.
// REQUIRES: main thread.
void request_close(GtkWidget* window, std::function<void()> may_go);

}  // namespace shell
