// Windows: what the core may ask of the application's windows, by label.
//
// The GTK shell carries every request out on its main loop, so the methods may
// be called from any thread; each answers success or the shell's error text.
// From a thread other than the main one each request waits for the main
// thread: REQUIRES there that the caller holds no runtime::MainThreadLock
// (see main_thread_waits.h).
// Positions and outer sizes are physical pixels; the sizes of new windows and
// set_inner_size are logical pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/result.h"
#include "host/window_settings.h"

namespace host {

// The label of the interview overlay's window, the one window whose page may
// start recording.
inline constexpr const char* kOverlay = "overlay";

struct Monitor {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  double scale = 1;
};

struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Position&) const = default;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

class Windows {
 public:
  virtual ~Windows() = default;

  virtual bool exists(const std::string& label) = 0;
  // Labels of the open windows, in the order they were opened.
  virtual std::vector<std::string> labels() = 0;
  virtual Result<void> create(const WindowSettings& settings) = 0;

  virtual Result<void> show(const std::string& label) = 0;
  virtual Result<void> hide(const std::string& label) = 0;
  virtual Result<void> focus(const std::string& label) = 0;
  virtual Result<void> close(const std::string& label) = 0;
  virtual Result<bool> is_visible(const std::string& label) = 0;

  // The primary monitor as seen from the window; none when there is none.
  virtual Result<std::optional<Monitor>> primary_monitor(const std::string& label) = 0;
  virtual Result<Position> outer_position(const std::string& label) = 0;
  virtual Result<Size> outer_size(const std::string& label) = 0;
  virtual Result<void> set_position(const std::string& label, Position position) = 0;
  virtual Result<void> set_inner_size(const std::string& label, double width, double height) = 0;
  virtual Result<void> set_always_on_top(const std::string& label, bool enabled) = 0;

  // Whether the application shows in the desktop's task bar.
  virtual Result<void> set_taskbar_presence(bool visible) = 0;
};

}  // namespace host
