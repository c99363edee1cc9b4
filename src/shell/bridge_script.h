// The script injected into every page before its own scripts run.
#pragma once

#include <string>

namespace shell {

// The name of the script message channel the injected script posts to.
inline constexpr const char* kBridgeChannel = "quorel";

// Defines window.__QUOREL_IPC__ = { label, invoke, listen } for the window
// labelled label, and the hidden hook through which the shell delivers events.
std::string bridge_script(const std::string& label);

// A script that hands one event to the page's listeners.
std::string event_delivery_script(const std::string& event, const std::string& payload_json);

}  // namespace shell
