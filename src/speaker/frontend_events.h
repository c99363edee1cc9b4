// Sending the live-transcription events to the page.
//
// The overlay page listens for these in both windows' script, and a window's
// own emit reaches every window too: while the overlay is open each listener
// therefore hears every event twice, back to back, and the page is built to
// tolerate that. Callable from any thread.
#pragma once

#include <optional>
#include <string>

#include "host/app_handle.h"

namespace speaker {

// Emits event with payload as a JSON string (null when none) to every window,
// and once more while a window labelled "overlay" exists. Emits cannot fail
// here; the shell drops an event no page can take.
void emit_to_frontend(host::AppHandle& app, const std::string& event,
                      const std::optional<std::string>& payload = std::nullopt);

// As emit_to_frontend, with whether the overlay exists asked by the caller
// beforehand: that question waits for the main thread, which a caller holding
// a lock the main thread takes must not do; emitting itself does not wait.
void emit_to_frontend(host::AppHandle& app, bool overlay_exists, const std::string& event,
                      const std::optional<std::string>& payload);

}  // namespace speaker
