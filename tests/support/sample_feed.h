// SampleFeed: system audio scripted by a test. The test pushes samples and
// ends the feed from its own thread; stream() hands out the SampleStream that
// a capture task reads them from, and the feed tells when that stream has been
// dropped and when its reader is waiting with nothing left to read.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "speaker/sample_stream.h"
#include "support/eventually.h"

namespace testing_support {

class SampleFeed {
 public:
  void push(std::span<const float> samples) {
    std::lock_guard lock(state_->mutex);
    state_->samples.insert(state_->samples.end(), samples.begin(), samples.end());
    state_->changed.notify_all();
  }
  void push(float value, std::size_t count) { push(std::vector<float>(count, value)); }

  // After the samples pushed so far, the stream ends.
  void end() {
    std::lock_guard lock(state_->mutex);
    state_->ended = true;
    state_->changed.notify_all();
  }

  // The stream reading this feed; one per feed.
  std::unique_ptr<speaker::SampleStream> stream(std::uint32_t sample_rate) {
    return std::make_unique<Stream>(state_, sample_rate);
  }

  // True once the reader has read every pushed sample and waits for more,
  // within timeout.
  bool wait_until_drained(std::chrono::milliseconds timeout = kPatience) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->samples.empty() && state_->reader_waiting; });
  }

  // True once the stream has been destroyed, within timeout.
  bool wait_until_dropped(std::chrono::milliseconds timeout = kPatience) {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, timeout, [&] { return state_->dropped; });
  }

  bool dropped() {
    std::lock_guard lock(state_->mutex);
    return state_->dropped;
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::deque<float> samples;
    bool ended = false;
    bool reader_waiting = false;
    bool dropped = false;
  };

  class Stream final : public speaker::SampleStream {
   public:
    Stream(std::shared_ptr<State> state, std::uint32_t rate) : state_(std::move(state)), rate_(rate) {}
    ~Stream() override {
      std::lock_guard lock(state_->mutex);
      state_->dropped = true;
      state_->changed.notify_all();
    }

    speaker::NextSample next(const std::stop_token& stop,
                             std::optional<std::chrono::steady_clock::duration> limit) override {
      using Kind = speaker::NextSample::Kind;
      std::unique_lock lock(state_->mutex);
      const auto ready = [&] { return !state_->samples.empty() || state_->ended; };
      if (!ready()) {
        state_->reader_waiting = true;
        state_->changed.notify_all();
        const bool came = limit ? state_->changed.wait_for(lock, stop, *limit, ready)
                                : state_->changed.wait(lock, stop, ready);
        state_->reader_waiting = false;
        if (!came) return {stop.stop_requested() ? Kind::stopped : Kind::timed_out, 0.0f};
      }
      if (state_->samples.empty()) return {Kind::ended, 0.0f};
      const float value = state_->samples.front();
      state_->samples.pop_front();
      return {Kind::sample, value};
    }

    std::uint32_t sample_rate() const override { return rate_; }

   private:
    std::shared_ptr<State> state_;
    std::uint32_t rate_;
  };

  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace testing_support
