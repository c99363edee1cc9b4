// SystemAudioInput: an output device chosen for capture, not started yet; what
// the system-audio commands hold between choosing the device and starting it.
//
// The sound server's sinks serve the application (open_speaker_input, over
// SpeakerInput); tests stand a scripted source in through AudioState. An input
// is used by one thread at a time. Dropping an unstarted input releases
// whatever it holds of the device.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/result.h"
#include "speaker/sample_stream.h"

namespace speaker {

class SystemAudioInput {
 public:
  virtual ~SystemAudioInput() = default;

  // Starts the capture. Called at most once; the input is used up either
  // way. The error is the platform's text.
  virtual Result<std::unique_ptr<SampleStream>> stream() = 0;
};

// Chooses the output device that device_id names (absent: the default one)
// and makes it ready; the error is the platform's text.
using SystemAudioSource =
    std::function<Result<std::unique_ptr<SystemAudioInput>>(const std::optional<std::string>& device_id)>;

// SpeakerInput::create behind the interface above, its diagnostics on
// standard error.
Result<std::unique_ptr<SystemAudioInput>> open_speaker_input(const std::optional<std::string>& device_id);

// Chooses the device through source and starts its capture; the input is
// dropped before this returns. A failure to choose raises the error-level
// diagnostic "Failed to create speaker input: {}"; both failures are
// "Failed to access system audio: {}" with the platform's text.
Result<std::unique_ptr<SampleStream>> start_system_audio(const SystemAudioSource& source,
                                                         const std::optional<std::string>& device_id);

}  // namespace speaker
