// System-audio recordings as the page receives them: a 16-bit mono WAV at the
// capture's own rate, as base64 text. Thread-safe.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"

namespace speaker {

// The rates a recording may have, in Hz, both ends included.
inline constexpr std::uint32_t kLowestRecordingRate = 8'000;
inline constexpr std::uint32_t kHighestRecordingRate = 96'000;

// encode_wav(samples, sample_rate) as standard base64, encoded as the WAV
// bytes are made so that the whole file is never held. Errors: "Invalid sample
// rate: {rate}. Expected 8000-96000 Hz" (also raised as an error diagnostic),
// "Empty audio buffer", and the WAV writer's own.
Result<std::string> samples_to_wav_b64(std::uint32_t sample_rate, std::span<const float> samples);

// A finished recording as delivered: brought to kDeliveryRms in place
// (normalize_audio_level_in_place), then samples_to_wav_b64.
Result<std::string> recording_to_wav_b64(std::uint32_t sample_rate, std::span<float> samples);

}  // namespace speaker
