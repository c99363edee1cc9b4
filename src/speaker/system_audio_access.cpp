/*
 * Wraps the volume control and the system-audio source as commands, each reporting through its
 * result and, for the first two, also through a diagnostic raised here.
 */
#include "speaker/system_audio_access.h"

#include <memory>
#include <optional>

#include "platform/detached_process.h"
#include "speaker/levelled_diagnostic.h"
#include "speaker/system_audio_input.h"

namespace speaker::commands {

Result<void> request_system_audio_access() {
  Result<void> started = platform::start_detached_process({"pavucontrol"});
  if (!started) raise_diagnostic(DiagnosticLevel::error, "Failed to open system preferences: " + started.error());
  return started;
}

bool check_system_audio_access(AudioState& audio) {
  Result<std::unique_ptr<SystemAudioInput>> input = audio.system_audio(std::nullopt);
  if (!input) raise_diagnostic(DiagnosticLevel::error, "System audio access check failed: " + input.error());
  return input.ok();
}

// The rate is read while the stream is alive; returning then destroys the stream, which stops its
// producer.
Result<std::uint32_t> get_audio_sample_rate(AudioState& audio) {
  Result<std::unique_ptr<SampleStream>> stream = start_system_audio(audio.system_audio, std::nullopt);
  if (!stream) return error(stream.error());
  return (*stream)->sample_rate();
}

}  // namespace speaker::commands
