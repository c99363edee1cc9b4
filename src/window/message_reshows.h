// Once a window's page is given up, the window shows a short message page of
// the shell's own. When that page's process ends too, the message is shown
// again: it needs nothing of the application's page, so this cannot bring
// back what ended it. An engine that cannot keep even that page running must
// not start page processes in a loop, though: MessageReshows says how long to
// wait before the next showing, longer for each end that comes soon after the
// last showing. Not thread-safe: one window's ends arrive on the main thread.
#pragma once

#include <chrono>
#include <optional>

namespace window {

class MessageReshows {
 public:
  using Clock = std::chrono::steady_clock;

  // A message that stayed up this long is shown again at once when it ends.
  static constexpr std::chrono::seconds kSettled{60};
  // The wait after an end that comes sooner: this at first, doubled each
  // time, never more than kLongestWait.
  static constexpr std::chrono::seconds kFirstWait{1};
  static constexpr std::chrono::seconds kLongestWait{60};

  // Records an end of the message at `now`; the wait before it is shown again.
  Clock::duration wait_after_end(Clock::time_point now);

 private:
  std::optional<Clock::time_point> shown_again_at_;
  Clock::duration last_wait_{};
};

}  // namespace window
