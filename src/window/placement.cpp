/*
 * Works out window positions in 64-bit integers, where sums of 32-bit positions and sizes cannot
 * overflow, and narrows them to 32 bits last, by saturating.
 */
#include "window/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace window {
namespace {

// A scaled length truncated toward zero, saturating at the 32-bit range.
std::int64_t truncated(double logical, double scale) {
  const double product = std::trunc(logical * scale);
  // std::clamp would hand a NaN on, and converting a NaN to an integer is undefined, so it becomes
  // zero first.
  if (std::isnan(product)) return 0;
  return static_cast<std::int64_t>(std::clamp(product, double{std::numeric_limits<std::int32_t>::min()},
                                              double{std::numeric_limits<std::int32_t>::max()}));
}

std::int32_t to_int32(std::int64_t value) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// A window larger than the monitor gives a negative offset, halved toward zero: extent 800 and
// window 1001 give origin - 100.
std::int64_t centred(std::int32_t origin, std::uint32_t extent, std::uint32_t window) {
  return origin + (static_cast<std::int64_t>(extent) - static_cast<std::int64_t>(window)) / 2;
}

}  // namespace

// A 1900-wide window on a 1920-wide monitor at x 0 would centre at 10, so x becomes 20.
host::Position main_window_position(const host::Monitor& monitor, const host::Size& window) {
  return {to_int32(std::max(centred(monitor.x, monitor.width, window.width), std::int64_t{monitor.x} + 20)),
          to_int32(std::max(centred(monitor.y, monitor.height, window.height), std::int64_t{monitor.y} + 40))};
}

host::Position overlay_position(const host::Monitor& monitor) {
  // On a monitor at 0,0 that is 1920 wide with scale 1.5, x is 1920 - 900 - 36 = 984 and y is 72.
  return {to_int32(std::int64_t{monitor.x} + monitor.width - truncated(600, monitor.scale) - truncated(24, monitor.scale)),
          to_int32(std::int64_t{monitor.y} + truncated(48, monitor.scale))};
}

std::optional<host::Position> stepped(host::Position from, std::string_view direction, std::int32_t step) {
  std::int64_t x = from.x;
  std::int64_t y = from.y;
  if (direction == "right") {
    x += step;
  } else if (direction == "left") {
    x -= step;
  } else if (direction == "down") {
    y += step;
  } else if (direction == "up") {
    y -= step;
  } else {
    return std::nullopt;
  }
  return host::Position{to_int32(x), to_int32(y)};
}

}  // namespace window
