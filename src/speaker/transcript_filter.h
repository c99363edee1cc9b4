// The filler transcripts that the speech model makes out of noise or silence.
#pragma once

#include <string_view>

namespace speaker {

// True when transcript, trimmed and lower-cased by Unicode rules, is empty,
// one character long (one Arabic letter or "…" included), or exactly one of
// the known fillers ("you", "thanks.", "thank you for watching", ...).
// Anything longer passes: "thank you very much." and "thanks!" are speech.
bool is_hallucinated_transcript(std::string_view transcript);

}  // namespace speaker
