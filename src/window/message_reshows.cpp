/*
 * Grows the wait for ends that come within kSettled of the last showing and drops it to zero
 * otherwise, so a run of quick ends waits 0, 1, 2, 4, 8, 16, 32 and then 60 seconds.
 */
#include "window/message_reshows.h"

#include <algorithm>

namespace window {

MessageReshows::Clock::duration MessageReshows::wait_after_end(Clock::time_point now) {
  Clock::duration wait{};
  if (shown_again_at_ && now - *shown_again_at_ < kSettled) {
    wait = last_wait_ == Clock::duration{} ? Clock::duration{kFirstWait}
                                           : std::min<Clock::duration>(2 * last_wait_, kLongestWait);
  }
  // The message reappears only after the wait, so the time it stays up is counted from then.
  shown_again_at_ = now + wait;
  last_wait_ = wait;
  return wait;
}

}  // namespace window
