// The main window and the small commands that move, resize and raise it.
#pragma once

#include <cstdint>
#include <string>

#include "host/app_handle.h"

namespace window {

// Places the main window on the primary monitor once at start: centred, at
// least 20 pixels from the left and 40 from the top; then focuses it.
Result<void> setup_main_window(host::AppHandle& app);

// Tells the main window's page to show a candidate's profile and raises it.
Result<void> open_candidate_profile_in_main(host::AppHandle& app, std::int64_t role_id, std::int64_t candidate_id);

// Moves the main window by step physical pixels ("up", "down", "left" or
// "right"); the new position is clamped to the 32-bit range.
Result<void> move_window(host::AppHandle& app, const std::string& direction, std::int32_t step);

// Resizes the calling window to 1100 logical pixels wide and height high,
// clamped to what the display accepts (1 to 32767).
Result<void> set_window_height(host::AppHandle& app, const std::string& window, std::uint32_t height);

}  // namespace window
