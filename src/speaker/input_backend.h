// InputBackend: the audio-input library as the microphone capture sees it.
//
// A backend finds the system's default input device, reports its default
// configuration and builds a stream that hands interleaved buffers to a
// callback on the backend's own thread. Real backends talk to the sound
// server; tests script one. A backend's objects are used by one thread at a
// time; only the stream's callbacks run elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "common/result.h"

namespace speaker {

enum class SampleFormat { f32, i16, u16, other };

struct InputConfig {
  std::uint16_t channels = 1;
  std::uint32_t sample_rate = 0;
  SampleFormat format = SampleFormat::f32;
  // The library's short name of the format, shown when it is not supported.
  std::string format_name = "f32";
};

// One buffer of interleaved samples as the device delivered it.
using InterleavedSamples =
    std::variant<std::span<const float>, std::span<const std::int16_t>, std::span<const std::uint16_t>>;

struct StreamCallbacks {
  // Called once per buffer. REQUIRES of the implementation: never throws,
  // never waits on a lock or on the consumer.
  std::function<void(InterleavedSamples)> data;
  // Called with the library's text when the stream fails while running.
  std::function<void(const std::string&)> error;
};

// A built stream: delivers buffers from start() until it is destroyed, and
// calls no callback once its destructor has returned.
class InputStream {
 public:
  virtual ~InputStream() = default;
  // The error is the library's text.
  virtual Result<void> start() = 0;
};

class InputDevice {
 public:
  virtual ~InputDevice() = default;
  // Nothing when the name cannot be read.
  virtual std::optional<std::string> name() = 0;
  // The error is the library's text.
  virtual Result<InputConfig> default_config() = 0;
  // REQUIRES: config.format is not SampleFormat::other. The error is the
  // library's text.
  virtual Result<std::unique_ptr<InputStream>> build_stream(const InputConfig& config,
                                                            StreamCallbacks callbacks) = 0;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Nothing when there is no default input device (or no sound server).
  virtual std::unique_ptr<InputDevice> default_input_device() = 0;
};

}  // namespace speaker
