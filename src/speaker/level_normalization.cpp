/*
 * Measures a recording's loudness once, then applies one gain to all its samples, soft-clipping
 * those that leave the range. The copying form runs the in-place form on its copy, so both give
 * the same values.
 */
#include "speaker/level_normalization.h"

#include <algorithm>
#include <cmath>

namespace speaker {
namespace {

constexpr float kQuietestRms = 0.001f;
constexpr float kLargestGain = 10.0f;

float rms_of(std::span<const float> samples) {
  float sum_of_squares = 0.0f;
  for (const float sample : samples) sum_of_squares += sample * sample;
  return std::sqrt(sum_of_squares / static_cast<float>(samples.size()));
}

}  // namespace

std::vector<float> normalize_audio_level(std::span<const float> samples, float target_rms) {
  std::vector<float> out(samples.begin(), samples.end());
  normalize_audio_level_in_place(out, target_rms);
  return out;
}

void normalize_audio_level_in_place(std::span<float> samples, float target_rms) {
  // rms_of would divide zero by zero here.
  if (samples.empty()) return;
  const float rms = rms_of(samples);
  if (rms < kQuietestRms) return;
  // With a target of 0.1, an RMS of 0.05 gives a gain of 2, while 0.002 would give 50 and is held
  // to 10.
  const float gain = std::min(target_rms / rms, kLargestGain);
  for (float& sample : samples) {
    const float scaled = sample * gain;
    const float magnitude = std::fabs(scaled);
    sample = magnitude > 1.0f ? std::copysign(1.0f - std::exp(-magnitude), scaled) : scaled;
  }
}

}  // namespace speaker
