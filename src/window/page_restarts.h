// When a window's page has ended (its web process crashed or was ended), the
// window loads it again; a page that keeps ending must not be reloaded for
// ever. PageRestarts counts one window's recent ends and says whether the next
// reload is still worth trying. Not thread-safe: one window's ends arrive on
// the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace window {

class PageRestarts {
 public:
  using Clock = std::chrono::steady_clock;

  // The page is given up once it has ended `limit` times within `window`.
  static constexpr std::size_t kLimit = 3;
  static constexpr std::chrono::seconds kWindow{60};

  // Records an end of the page at `now`; true when the page should be loaded
  // again, false once it has ended too often. A page given up stays given up.
  bool reload_after_end(Clock::time_point now);

  bool given_up() const { return given_up_; }

 private:
  std::deque<Clock::time_point> recent_ends_;
  bool given_up_ = false;
};

}  // namespace window
