/*
 * Puts SpeakerInput behind the SystemAudioInput interface and runs the two steps, choosing a
 * device and starting it, as one call.
 */
#include "speaker/system_audio_input.h"

#include <utility>

#include "speaker/levelled_diagnostic.h"
#include "speaker/speaker_input.h"

namespace speaker {
namespace {

class SinkMonitorInput final : public SystemAudioInput {
 public:
  explicit SinkMonitorInput(SpeakerInput input) : input_(std::move(input)) {}

  Result<std::unique_ptr<SampleStream>> stream() override {
    if (!input_) return error("the input was already started");
    // Starting a SpeakerInput uses it up, so it is moved out and the optional emptied first; a
    // later call then gets the error above, even when this start fails.
    SpeakerInput input = std::move(*input_);
    input_.reset();
    return std::move(input).stream();
  }

 private:
  std::optional<SpeakerInput> input_;
};

}  // namespace

Result<std::unique_ptr<SystemAudioInput>> open_speaker_input(const std::optional<std::string>& device_id) {
  Result<SpeakerInput> input = SpeakerInput::create(device_id);
  if (!input) return error(input.error());
  return std::unique_ptr<SystemAudioInput>(std::make_unique<SinkMonitorInput>(std::move(*input)));
}

Result<std::unique_ptr<SampleStream>> start_system_audio(const SystemAudioSource& source,
                                                         const std::optional<std::string>& device_id) {
  Result<std::unique_ptr<SystemAudioInput>> input = source(device_id);
  if (!input) {
    raise_diagnostic(DiagnosticLevel::error, "Failed to create speaker input: " + input.error());
    return error("Failed to access system audio: " + input.error());
  }
  Result<std::unique_ptr<SampleStream>> stream = (*input)->stream();
  // Unlike a failure to choose, this one raises no diagnostic here; the caller gets the text
  // alone.
  if (!stream) return error("Failed to access system audio: " + stream.error());
  return stream;
}

}  // namespace speaker
