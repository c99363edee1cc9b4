// SampleRing: the lock-free ring that carries system audio from the tap's
// producer (the sound server's thread) to its one consumer.
//
// It holds at most kCapacity samples, allocated once. One thread pushes and
// one thread pops (and asks whether anything is there); neither ever waits,
// locks or allocates.
#pragma once

#include <boost/lockfree/spsc_queue.hpp>

#include <cstddef>
#include <optional>
#include <span>

namespace speaker {

class SampleRing {
 public:
  // About 2.7 s at 48 kHz: what a stalled consumer may fall behind before
  // samples are lost.
  static constexpr std::size_t kCapacity = 131'072;

  SampleRing() : queue_(kCapacity) {}
  SampleRing(const SampleRing&) = delete;
  SampleRing& operator=(const SampleRing&) = delete;

  // Producer side. Stores the first samples of run, as many as fit, and
  // returns how many that was; the rest are dropped.
  std::size_t push(std::span<const float> run) { return queue_.push(run.data(), run.size()); }

  // Consumer side: the oldest sample, or nothing when the ring is empty.
  std::optional<float> pop() {
    float sample = 0.0f;
    if (!queue_.pop(sample)) return std::nullopt;
    return sample;
  }

  // Consumer side.
  bool has_samples() const { return queue_.read_available() > 0; }

 private:
  boost::lockfree::spsc_queue<float> queue_;
};

}  // namespace speaker
