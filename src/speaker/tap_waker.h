// TapWaker: how the tap's producer wakes a consumer parked on an empty ring.
//
// has_data is set by the producer when it signals and cleared by the consumer
// when it parks; while it is set the producer does not signal again, so a
// parked consumer is woken at most once per park however often samples
// arrive. Each side holds the one mutex for a few instructions; the wake
// itself happens after the producer has released it. One producer and one
// consumer may use it at the same time.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

namespace speaker {

class TapWaker {
 public:
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;
  enum class Wait { woken, stopped, timed_out };

  // Producer side, after samples went into the ring (or the stream ended).
  void signal();

  // Consumer side: parks, then waits until the producer signals, stop is
  // requested or deadline passes (no deadline: no limit). ready is asked once
  // under the lock right after parking; when it holds the wait returns at
  // once, so that what the producer delivered between the consumer's last look
  // and its park (when has_data was still set and no signal came) is not slept
  // through.
  Wait park(const std::stop_token& stop, Deadline deadline, const std::function<bool()>& ready);

  // How often the consumer parked and how often the producer woke it.
  std::uint64_t parks() const;
  std::uint64_t wakes() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable_any woken_;
  bool has_data_ = false;
  bool waker_ = false;  // a parked consumer's wake is still to be given
  std::uint64_t parks_ = 0;
  std::uint64_t wakes_ = 0;
};

}  // namespace speaker
