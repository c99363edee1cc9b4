/*
 * Opens the default input device and ties its stream to a MicCapture through shared state. The
 * data callback pushes mono chunks into the queue; the error callback stores the first message and
 * then closes the queue. The reader learns of a failure through failure(), once it has taken
 * everything queued before it.
 */
#include "speaker/mic_capture.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "speaker/downmix.h"

namespace speaker {

// Written by the stream's error callback, read by the capture's thread.
struct MicCapture::StreamFailure {
  std::mutex mutex;
  std::optional<std::string> text;  // the first error's
};

MicCapture::MicCapture(std::shared_ptr<ChunkQueue> queue, std::shared_ptr<StreamFailure> failure,
                       std::unique_ptr<InputStream> stream, std::string device_name, std::uint32_t sample_rate)
    : queue_(std::move(queue)), failure_(std::move(failure)), stream_(std::move(stream)),
      device_name_(std::move(device_name)), sample_rate_(sample_rate) {}

std::optional<std::string> MicCapture::failure() const {
  // Chunks still waiting come first, so a failure stays hidden until the reader has taken the last
  // one.
  if (!queue_->drained()) return std::nullopt;
  // Only the error callback closes the queue.
  std::lock_guard lock(failure_->mutex);
  // The text is missing when storing it ran out of memory. The empty string still tells the caller
  // that the stream has failed.
  return failure_->text.value_or(std::string());
}

Result<MicCapture> MicCapture::start(InputBackend& backend, std::ostream& out, std::ostream& err,
                                     ChunkQueue::Clock clock) {
  std::unique_ptr<InputDevice> device = backend.default_input_device();
  if (!device) return error(kNoDefaultMicrophone);
  std::string name = device->name().value_or("Unknown Microphone");
  Result<InputConfig> config = device->default_config();
  if (!config) return error("Failed to get input config: " + config.error());

  // A reported rate of 0 counts as 1, so the queue is given a limit of 60 and not 0. At 48000 Hz
  // the limit is 48000 * 60 = 2880000.
  const std::uint64_t rate = std::max<std::uint32_t>(config->sample_rate, 1);
  auto queue = std::make_shared<ChunkQueue>(rate * kQueueSeconds, out, std::move(clock));
  out << "AUDIO: Capture initialized on device: " << name << std::endl;

  if (config->format == SampleFormat::other) return error("Unsupported mic sample format: " + config->format_name);
  StreamCallbacks callbacks;
  // The callback holds the queue itself and a copy of the channel count, never the MicCapture,
  // which can therefore be moved while the stream runs.
  callbacks.data = [queue, channels = config->channels](InterleavedSamples buffer) noexcept {
    try {
      queue->push(std::make_unique<Chunk>(downmix_to_mono(buffer, channels)));
    } catch (...) {
      // Out of memory on the audio thread: this buffer is lost, capture goes on.
    }
  };
  auto failure = std::make_shared<StreamFailure>();
  callbacks.error = [&err, queue, failure](const std::string& message) {
    err << "AUDIO: mic stream error: " << message << std::endl;
    try {
      std::lock_guard lock(failure->mutex);
      if (!failure->text) failure->text = message;
    } catch (...) {
      // Out of memory for the text: the capture still ends, without it.
    }
    // Closed only after the text is stored, so a reader that finds the queue drained finds the
    // text as well.
    queue->close();
  };
  Result<std::unique_ptr<InputStream>> stream = device->build_stream(*config, std::move(callbacks));
  if (!stream) return error("Failed to build mic stream: " + stream.error());
  if (Result<void> started = (*stream)->start(); !started) {
    return error("Failed to start mic stream: " + started.error());
  }
  return MicCapture(std::move(queue), std::move(failure), std::move(*stream), std::move(name), config->sample_rate);
}

}  // namespace speaker
