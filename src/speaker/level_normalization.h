// Bringing a recording to a common loudness before it is delivered.
// Thread-safe.
#pragma once

#include <span>
#include <vector>

namespace speaker {

// The loudness every system-audio recording is brought to.
inline constexpr float kDeliveryRms = 0.1f;

// samples scaled towards target RMS, as a new list of the same length. RMS
// (sqrt of the mean square, summed in 32-bit float) below 0.001 leaves the
// samples unchanged; otherwise gain = min(target / RMS, 10), and a scaled
// value y with |y| > 1 becomes sign(y) * (1 - e^-|y|). That soft clip is kept
// as it is, although it maps a value just above 1 to about 0.632.
std::vector<float> normalize_audio_level(std::span<const float> samples, float target_rms);

// The same, changing samples where they are.
void normalize_audio_level_in_place(std::span<float> samples, float target_rms);

}  // namespace speaker
