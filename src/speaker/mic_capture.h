// MicCapture: the system's default microphone, opened and running.
//
// start() opens the default input device at its default configuration and
// starts a stream whose callback turns every buffer into one mono 32-bit float
// chunk (downmix_to_mono) and queues it; receive() hands the chunks out in
// order. The queue holds the last 60 seconds of audio at most (ChunkQueue), so
// a reader held up loses the oldest audio instead of growing the process.
// A stream error ends the capture, as when the sound server goes away: what
// came before it can still be received, then failure() says why nothing
// follows.
// A MicCapture belongs to one thread at a time (a blocking worker); the
// callback runs on the backend's thread. Destroying it stops the stream.
#pragma once

#include <chrono>
#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "common/result.h"
#include "speaker/chunk_queue.h"
#include "speaker/input_backend.h"

namespace speaker {

inline constexpr const char* kNoDefaultMicrophone = "No default microphone / input device found";

class MicCapture {
 public:
  // How much audio the queue keeps while nobody reads.
  static constexpr std::uint32_t kQueueSeconds = 60;

  // Prints "AUDIO: Capture initialized on device: {}" on out before the
  // stream is built; stream errors go to err as "AUDIO: mic stream error: {}".
  // Errors: kNoDefaultMicrophone, "Failed to get input config: {}",
  // "Unsupported mic sample format: {}", "Failed to build mic stream: {}",
  // "Failed to start mic stream: {}". The clock times the queue's reports.
  // REQUIRES: out and err outlive the capture.
  static Result<MicCapture> start(InputBackend& backend, std::ostream& out = std::cout,
                                  std::ostream& err = std::cerr,
                                  ChunkQueue::Clock clock = std::chrono::steady_clock::now);

  MicCapture(MicCapture&&) noexcept = default;
  MicCapture& operator=(MicCapture&&) noexcept = default;

  // The oldest chunk not yet received, waiting at most timeout for one.
  std::optional<Chunk> receive(std::chrono::steady_clock::duration timeout) { return queue_->receive(timeout); }

  // The stream's error text once the stream has failed and every chunk it
  // delivered before was received; nothing until then.
  std::optional<std::string> failure() const;

  const std::string& device_name() const { return device_name_; }
  // The device's rate: every chunk is at this rate. May be 0 when the device
  // reports no rate.
  std::uint32_t sample_rate() const { return sample_rate_; }

 private:
  struct StreamFailure;

  MicCapture(std::shared_ptr<ChunkQueue> queue, std::shared_ptr<StreamFailure> failure,
             std::unique_ptr<InputStream> stream, std::string device_name, std::uint32_t sample_rate);

  // The callbacks hold the queue and the failure too, so they stay valid until the stream is gone.
  std::shared_ptr<ChunkQueue> queue_;
  std::shared_ptr<StreamFailure> failure_;
  std::unique_ptr<InputStream> stream_;
  std::string device_name_;
  std::uint32_t sample_rate_;
};

}  // namespace speaker
