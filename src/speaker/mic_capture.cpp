#include "speaker/mic_capture.h"

#include <algorithm>
#include <utility>

#include "speaker/downmix.h"

namespace speaker {

MicCapture::MicCapture(std::shared_ptr<ChunkQueue> queue, std::unique_ptr<InputStream> stream,
                       std::string device_name, std::uint32_t sample_rate)
    : queue_(std::move(queue)), stream_(std::move(stream)), device_name_(std::move(device_name)),
      sample_rate_(sample_rate) {}

Result<MicCapture> MicCapture::start(InputBackend& backend, std::ostream& out, std::ostream& err,
                                     ChunkQueue::Clock clock) {
  std::unique_ptr<InputDevice> device = backend.default_input_device();
  if (!device) return error(kNoDefaultMicrophone);
  std::string name = device->name().value_or("Unknown Microphone");
  Result<InputConfig> config = device->default_config();
  if (!config) return error("Failed to get input config: " + config.error());

  const std::uint64_t rate = std::max<std::uint32_t>(config->sample_rate, 1);
  auto queue = std::make_shared<ChunkQueue>(rate * kQueueSeconds, out, std::move(clock));
  out << "AUDIO: Capture initialized on device: " << name << std::endl;

  if (config->format == SampleFormat::other) return error("Unsupported mic sample format: " + config->format_name);
  StreamCallbacks callbacks;
  callbacks.data = [queue, channels = config->channels](InterleavedSamples buffer) noexcept {
    try {
      queue->push(std::make_unique<Chunk>(downmix_to_mono(buffer, channels)));
    } catch (...) {
      // Out of memory on the audio thread: this buffer is lost, capture goes on.
    }
  };
  callbacks.error = [&err](const std::string& message) {
    err << "AUDIO: mic stream error: " << message << std::endl;
  };
  Result<std::unique_ptr<InputStream>> stream = device->build_stream(*config, std::move(callbacks));
  if (!stream) return error("Failed to build mic stream: " + stream.error());
  if (Result<void> started = (*stream)->start(); !started) {
    return error("Failed to start mic stream: " + started.error());
  }
  return MicCapture(std::move(queue), std::move(*stream), std::move(name), config->sample_rate);
}

}  // namespace speaker
