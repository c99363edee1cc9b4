// Where the windows go on the primary monitor, in physical pixels.
#pragma once

#include <optional>
#include <string_view>

#include "host/windows.h"

namespace window {

// Centred on the monitor, but never closer than 20 pixels to its left edge and
// 40 to its top edge.
host::Position main_window_position(const host::Monitor& monitor, const host::Size& window);

// The overlay's top right corner: 24 logical pixels inside the right edge and
// 48 below the top of a 600-pixel-wide window, each scaled product truncated.
host::Position overlay_position(const host::Monitor& monitor);

// `from` moved `step` pixels "up", "down", "left" or "right", saturating at the
// 32-bit range; nothing for any other direction.
std::optional<host::Position> stepped(host::Position from, std::string_view direction, std::int32_t step);

}  // namespace window
