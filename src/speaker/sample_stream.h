// SampleStream: system audio as the capture task reads it, one mono 32-bit
// float sample per item.
//
// The system-audio tap is one implementation; tests script others. A stream
// is read by one thread at a time; its producer runs elsewhere. Destroying
// the stream stops its producer before anything the producer touches is
// freed, so no delivery follows the destructor.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>

namespace speaker {

// What one wait for the next item gave.
struct NextSample {
  enum class Kind {
    sample,     // value holds the oldest sample not read yet
    ended,      // the stream has ended; every later wait says so too
    timed_out,  // the wait's time limit passed with nothing to read
    stopped,    // stop was requested before an item came
  };
  Kind kind = Kind::ended;
  float value = 0.0f;
};

class SampleStream {
 public:
  virtual ~SampleStream() = default;

  // Returns the oldest unread sample at once when there is one; otherwise
  // waits until one arrives, the stream ends, stop is requested or limit
  // passes (no limit: wait without one).
  virtual NextSample next(const std::stop_token& stop,
                          std::optional<std::chrono::steady_clock::duration> limit = std::nullopt) = 0;

  // The rate the producer currently delivers at, in Hz.
  virtual std::uint32_t sample_rate() const = 0;
};

}  // namespace speaker
