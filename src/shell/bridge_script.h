// The script injected into every page before its own scripts run.
#pragma once

#include <string>

namespace shell {

// The name of the script message channel the injected script posts to.
inline constexpr const char* kBridgeChannel = "quorel";

// Defines window.__QUOREL_IPC__ = { label, invoke, listen } for the window
// labelled label, and the hidden hook through which the shell delivers events.
std::string bridge_script(const std::string& label);

// How a reply reaches the page: as text, "1" and the JSON value or "0" and
// the JSON error text, handed over as the reply's error message, which the
// page's promise receives as the message of the Error it is rejected with and
// the injected script turns back into the value or the error. An error
// message crosses as plain text: no JavaScript value is made for it in this
// process, so a reply needs none of the engine's JavaScript contexts, however
// late it comes (the engine lets go of the one a message arrived in after a
// few seconds without messages), and a reply of megabytes costs no copy more
// on each side and is not held here until this process collects its garbage.
std::string reply_text(bool ok, std::string json);

// A script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

// The DOM event through which the shell asks a page to store what it holds
// before its window closes; the page's bridge module listens for it. Its
// detail is { waitUntil(promise) }, for each save the page starts.
inline constexpr const char* kSaveRequestEvent = "quorel-save-request";

// The body of an async function that sends the page kSaveRequestEvent and
// returns once every save it started has settled.
std::string save_request_script();

}  // namespace shell
