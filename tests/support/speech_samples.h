// Microphone audio for the transcription tests: a loud stretch the collector
// takes for speech, then enough quiet to end the utterance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/scripted_input.h"

namespace testing_support {

// Delivers seconds of speech (a constant level far above the threshold), then
// 3.5 s of silence, in 20 ms chunks at rate, as fast as the backend takes
// them. False when no stream was running to take them.
inline bool deliver_utterance(ScriptedInput& input, std::uint32_t rate, float seconds = 0.5f) {
  const std::size_t chunk = rate / 50;
  const std::vector<float> loud(chunk, 0.5f);
  const std::vector<float> quiet(chunk, 0.0f);
  const auto loud_chunks = static_cast<std::size_t>(seconds * 50);
  for (std::size_t i = 0; i < loud_chunks; ++i) {
    if (!input.deliver(loud)) return false;
  }
  for (std::size_t i = 0; i < 175; ++i) {
    if (!input.deliver(quiet)) return false;
  }
  return true;
}

}  // namespace testing_support
