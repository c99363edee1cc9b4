// The script injected into every page before its own scripts run.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

// The name of the script message channel the injected script posts to.
inline constexpr const char* kBridgeChannel = "quorel";

// Defines window.__QUOREL_IPC__ = { label, invoke, listen } for the window
// labelled label, and the hidden hook through which the shell delivers events.
std::string bridge_script(const std::string& label);

// How a reply reaches the page. A reply is text: "1" and the JSON value, or "0"
// and the JSON error text, handed over as the reply's string value. A
// successful reply of at least kLargeReplyMinimum bytes of JSON is "2" and the
// JSON instead, handed over as the reply's error message, which the page's
// promise receives as the message of the Error it is rejected with. A value
// is made into a JavaScript string in this process and serialised before it
// crosses; an error message crosses as plain text: that keeps a reply of
// megabytes from costing a copy more on each side and from being held here
// until this process collects its garbage.
inline constexpr std::size_t kLargeReplyMinimum = 64 * 1024;

struct ReplyMessage {
  std::string text;
  bool as_error_message = false;
};

ReplyMessage reply_message(bool ok, std::string json);

// A script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

}  // namespace shell
