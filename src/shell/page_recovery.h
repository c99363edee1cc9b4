// A window whose page has ended (its web process crashed, ran out of memory
// or was ended) gets its page back: the shell logs the end and loads the page
// again at the address it showed, and the page rebuilds its view from the
// core. A page that keeps ending is not reloaded for ever: the window then
// shows a short message in the remembered look and the page's language. The
// message is a page too; when its own process ends, the end is logged and the
// message shown again, after a pause when it keeps ending.
#pragma once

#include <filesystem>
#include <string>

#include "shell/window_look.h"

typedef struct _WebKitWebView WebKitWebView;

namespace shell {

// REQUIRES: main thread. `label` names the window in the log; `page_uri` is
// loaded when the view has no address of its own yet; the look of the message
// is read from `data_directory` when it is shown.
void reload_page_when_it_ends(WebKitWebView* view, const std::string& label, const std::string& page_uri,
                              const std::filesystem::path& data_directory);

// The message a window shows once its page is no longer reloaded, as a page
// of its own that needs nothing of the application's.
std::string page_given_up_html(Look look);

}  // namespace shell
