// A window whose page has ended (its web process crashed, ran out of memory
// or was ended) gets its page back: the shell logs the end and loads the page
// again at the address it showed, and the page rebuilds its view from the
// core. A page that keeps ending is not reloaded for ever: the window then
// shows a short message in the remembered look and the page's language. The
// message is a page too; when its own process ends, the end is logged and the
// message shown again, after a pause when it keeps ending.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "shell/window_look.h"

typedef struct _WebKitWebView WebKitWebView;

namespace shell {

// What a window says once its page is given up.
enum class GivenUpMessage {
  page,       // the page is gone; restarting the application brings it back
  interview,  // the interview's recording stopped too; the window closes from
              // the message, and the round goes on from the main window
};

// REQUIRES: main thread. `label` names the window in the log; `page_uri` is
// loaded when the view has no address of its own yet; the look of the message
// is read from `data_directory` when it is shown. `stop_what_it_ran` is called
// once, when the page is given up and before its message is shown: it stops
// what the page had running and says which message the window shows.
void reload_page_when_it_ends(WebKitWebView* view, const std::string& label, const std::string& page_uri,
                              const std::filesystem::path& data_directory,
                              std::function<GivenUpMessage()> stop_what_it_ran);

// The message a window shows once its page is no longer reloaded, as a page
// of its own that needs nothing of the application's.
std::string page_given_up_html(Look look, GivenUpMessage message);

}  // namespace shell
