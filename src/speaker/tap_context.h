// TapContext: what the system-audio tap's producer and consumer share, and
// the producer's one way into it (process_audio_data).
//
// The producer is the sound server's thread calling process_audio_data with
// each delivered run of samples; the consumer is a TapStream. Besides the ring
// and the waker they share three atomics: the current sample rate, the count
// of consecutive short pushes (changed by the producer only) and the
// terminate flag (set by the producer on critical overflow or on its stream's
// failure, and by the consumer's teardown). The context must outlive every
// producer call.
#pragma once

#include <atomic>
#include <cstdint>
#include <iostream>
#include <ostream>
#include <span>

#include "speaker/sample_ring.h"
#include "speaker/tap_waker.h"

namespace speaker {

inline constexpr const char* kAudioDropsWarning = "Warning: Audio buffer experiencing drops - system may be overloaded";
inline constexpr const char* kAudioOverflowCritical = "Critical: Audio buffer overflow - capture stopping";

struct TapContext {
  // The short push that warns, and the first that ends the capture.
  static constexpr std::uint32_t kWarnAtShortPush = 25;
  static constexpr std::uint32_t kTerminateFromShortPush = 51;

  explicit TapContext(std::uint32_t rate) : sample_rate(rate) {}

  SampleRing ring;
  TapWaker waker;
  std::atomic<std::uint32_t> sample_rate;  // Hz
  std::atomic<std::uint32_t> short_pushes{0};
  std::atomic<bool> terminate{false};
};

// Producer side: pushes samples into the ring, keeping what fits. A short
// push counts towards the overflow lines written to lines: the warning at
// exactly the 25th in a row, the critical line at the 51st and every later
// one, which also sets terminate and returns without waking the consumer. A
// complete push resets the count. Unless terminated here, signals the waker.
void process_audio_data(TapContext& context, std::span<const float> samples, std::ostream& lines = std::cerr);

// Producer side: no more samples will come (the producer failed). Sets
// terminate and wakes a parked consumer, which then drains the ring and ends.
void end_audio_data(TapContext& context);

}  // namespace speaker
