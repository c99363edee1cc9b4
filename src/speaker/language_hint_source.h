// Where live transcription takes the speech service's language hint from.
//
// What decides the language lies above the audio pipeline, so the part that
// knows registers the one LanguageHintSource in the application's state
// (start-up registers the interview shown in the overlay). It is asked anew
// for every utterance, on the transcription loop's thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "host/app_handle.h"

namespace speaker {

struct LanguageHintSource {
  // The language code to send, or nothing to let the service detect it.
  std::function<std::optional<std::string>(host::AppHandle&)> read;
};

// The registered source's hint; nothing when no source is registered.
std::optional<std::string> registered_language_hint(host::AppHandle& app);

}  // namespace speaker
