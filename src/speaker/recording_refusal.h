// Why nothing may start recording now, as the part above the audio pipeline
// that knows the rounds says (start-up registers the overlay's: a round whose
// end has begun records no more). The starts of capture and transcription and
// the microphone's test ask it before they start anything.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/result.h"
#include "host/app_handle.h"

namespace speaker {

struct RecordingRefusal {
  // The error a start answers with, or nothing when it may start.
  std::function<std::optional<std::string>(host::AppHandle&)> reason;
};

// The registered refusal's reason as an error; nothing refuses when none is
// registered.
Result<void> recording_allowed(host::AppHandle& app);

}  // namespace speaker
