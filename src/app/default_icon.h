// The default window icon: 32 x 32 pixels of 8-bit RGBA, compiled in.
#pragma once

#include <cstdint>
#include <span>

namespace app {

extern const std::span<const std::uint8_t> default_icon_rgba;

}  // namespace app
