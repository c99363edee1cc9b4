/*
 * Hands a wake from producer to consumer through two flags under one mutex, which also guards the
 * counters of parks and wakes.
 */
#include "speaker/tap_waker.h"

namespace speaker {

void TapWaker::signal() {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    if (has_data_) return;
    has_data_ = true;
    wake = waker_;
    waker_ = false;
    if (wake) ++wakes_;
  }
  if (wake) woken_.notify_one();
}

TapWaker::Wait TapWaker::park(const std::stop_token& stop, Deadline deadline, const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  // Cleared before ready is asked: a signal from here on needs the mutex, so it sets the flag only
  // once the wait has released it.
  has_data_ = false;
  waker_ = true;
  ++parks_;
  if (ready()) return Wait::woken;
  const auto signalled = [this] { return has_data_; };
  const bool woken = deadline ? woken_.wait_until(lock, stop, *deadline, signalled) : woken_.wait(lock, stop, signalled);
  if (woken) return Wait::woken;
  // When stop and the deadline have both come, stop is reported.
  return stop.stop_requested() ? Wait::stopped : Wait::timed_out;
}

std::uint64_t TapWaker::parks() const {
  std::lock_guard lock(mutex_);
  return parks_;
}

std::uint64_t TapWaker::wakes() const {
  std::lock_guard lock(mutex_);
  return wakes_;
}

}  // namespace speaker
