/*
 * Scales quiet samples by a cube-root curve: at threshold 0.08, a sample of 0.01 is halved to
 * 0.005.
 */
#include "speaker/noise_gate.h"

#include <cmath>

namespace speaker {

void apply_noise_gate(std::span<float> samples, float threshold) {
  constexpr float kExponent = 1.0f / 3.0f;
  for (float& sample : samples) {
    const float magnitude = std::fabs(sample);
    if (magnitude < threshold) sample *= std::pow(magnitude / threshold, kExponent);
  }
}

}  // namespace speaker
