// The language hint for the speech service, from the interview in the overlay.
#pragma once

#include <optional>
#include <string>

#include "host/app_handle.h"

namespace sessions {

// "ar" or "en" when the overlay's interview has exactly that primary language;
// nothing for any other value ("mixed", "", "AR"), when no interview is open,
// or when the interview state is missing or its lock poisoned. Live
// transcription asks anew for every utterance, through the LanguageHintSource
// that start-up registers with this function; the interview lock is held only
// to copy the two bytes.
std::optional<std::string> whisper_language_hint(host::AppHandle& app);

}  // namespace sessions
