// An utterance as the sound server delivers it: 12 s of stereo 48 kHz
// speech-like sound (a few harmonics under a slow envelope) in 20 ms chunks.
// Twelve seconds is live transcription's cap, so an utterance ends the moment
// its last chunk is taken, with no quiet to wait out.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

inline constexpr std::uint32_t kSpeechRate = 48'000;
inline constexpr std::uint16_t kSpeechChannels = 2;

inline std::vector<std::vector<float>> twelve_second_utterance() {
  constexpr std::size_t kChunkFrames = kSpeechRate / 50;
  constexpr std::size_t kChunks = 12 * 50;
  std::vector<std::vector<float>> chunks(kChunks, std::vector<float>(kChunkFrames * kSpeechChannels));
  std::size_t frame = 0;
  for (std::vector<float>& chunk : chunks) {
    for (std::size_t i = 0; i < kChunkFrames; ++i, ++frame) {
      const float t = static_cast<float>(frame) / kSpeechRate;
      const float envelope = 0.5f + 0.5f * std::sin(6.2831855f * 3.0f * t);
      const float value = 0.3f * envelope * (std::sin(6.2831855f * 220.0f * t) + 0.5f * std::sin(6.2831855f * 660.0f * t));
      chunk[2 * i] = value;
      chunk[2 * i + 1] = value * 0.8f;
    }
  }
  return chunks;
}

}  // namespace bench
