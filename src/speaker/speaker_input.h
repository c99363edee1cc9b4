// SpeakerInput: what the computer plays, chosen and ready to be captured.
//
// On Linux the system-audio tap is stood in for by the PulseAudio monitor of
// an output device (a sink): create() chooses the sink over a connection of
// its own and starts nothing; stream() records the sink's monitor
// ("{sink}.monitor") as mono 32-bit float at the sink's rate (the server mixes
// the channels down) in 20 ms fragments, each handed to process_audio_data on
// the connection's thread, and returns the TapStream that reads them. When
// the sink goes away the stream fails, raising the error-level "System audio
// stream failed: {}", and ends once drained. An input is used by one thread at
// a time; dropping an unstarted one just disconnects.
#pragma once

#include <cstdint>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "common/result.h"
#include "platform/pulse_connection.h"
#include "speaker/sample_stream.h"

namespace speaker {

class SpeakerInput {
 public:
  // device_id absent, "" or exactly "default": the server's default sink. Any
  // other text is a sink name, compared byte for byte with the server's sink
  // names in the server's order; when none is equal, or the list cannot be
  // read, the default sink is taken and diagnostics gets the error-level
  // "[find_output_device_by_uid] No matching device found for UID: {}"
  // (respectively "[find_output_device_by_uid] Failed to get system devices:
  // {}" with libpulse's text). Errors: libpulse's text (no reachable server
  // included), the connection's time-limit text when the server stalls,
  // kNoDefaultOutput.
  static Result<SpeakerInput> create(const std::optional<std::string>& device_id,
                                     std::ostream& diagnostics = std::cerr);

  static constexpr const char* kNoDefaultOutput = "the sound server has no default output device";

  const std::string& sink_name() const { return sink_name_; }
  std::uint32_t sample_rate() const { return sample_rate_; }

  // Starts the capture; the input is used up. Errors: "invalid sample
  // format", libpulse's text, the connection's time-limit text.
  Result<std::unique_ptr<SampleStream>> stream() &&;

 private:
  SpeakerInput(std::shared_ptr<platform::PulseConnection> connection, std::string sink_name,
               std::uint32_t sample_rate);

  std::shared_ptr<platform::PulseConnection> connection_;
  std::string sink_name_;
  std::uint32_t sample_rate_;
};

}  // namespace speaker
