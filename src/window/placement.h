// Where the windows go on the primary monitor, in physical pixels.
#pragma once

#include <optional>
#include <string_view>

#include "app/windows.h"

namespace window {

// Centred on the monitor, but never closer than 20 pixels to its left edge and
// 40 to its top edge.
app::Position main_window_position(const app::Monitor& monitor, const app::Size& window);

// The overlay's top right corner: 24 logical pixels inside the right edge and
// 48 below the top of a 600-pixel-wide window, each scaled product truncated.
app::Position overlay_position(const app::Monitor& monitor);

// `from` moved `step` pixels "up", "down", "left" or "right", saturating at the
// 32-bit range; nothing for any other direction.
std::optional<app::Position> stepped(app::Position from, std::string_view direction, std::int32_t step);

}  // namespace window
