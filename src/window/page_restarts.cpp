/*
 * Drops ends 60 seconds old or older before counting: ends at 0, 30 and 59 seconds give the page
 * up, ends at 0, 30 and 60 do not.
 */
#include "window/page_restarts.h"

namespace window {

bool PageRestarts::reload_after_end(Clock::time_point now) {
  if (given_up_) return false;
  while (!recent_ends_.empty() && now - recent_ends_.front() >= kWindow) recent_ends_.pop_front();
  recent_ends_.push_back(now);
  given_up_ = recent_ends_.size() >= kLimit;
  return !given_up_;
}

}  // namespace window
