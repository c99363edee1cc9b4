/*
 * Visits the buffer's variant once, so the sample format is settled per buffer and the matching
 * to_float overload is chosen at compile time.
 */
#include "speaker/downmix.h"

#include <algorithm>
#include <cstddef>
#include <span>
#include <variant>

namespace speaker {
namespace {

float to_float(float sample) { return sample; }
float to_float(std::int16_t sample) { return static_cast<float>(sample) / 32768.0f; }
// Unsigned samples have their zero at 32768: 0 becomes -1, 32768 becomes 0 and 65535 just under 1.
float to_float(std::uint16_t sample) { return (static_cast<float>(sample) - 32768.0f) / 32768.0f; }

template <class Sample>
std::vector<float> downmix(std::span<const Sample> buffer, std::uint16_t channels) {
  std::vector<float> mono;
  if (channels <= 1) {
    mono.reserve(buffer.size());
    for (Sample sample : buffer) mono.push_back(to_float(sample));
    return mono;
  }
  // Rounds up to count a short last group: 5 samples in 2 channels reserve (5 + 1) / 2 = 3.
  mono.reserve((buffer.size() + channels - 1) / channels);
  const auto divisor = static_cast<float>(channels);
  for (std::size_t group = 0; group < buffer.size(); group += channels) {
    const std::size_t end = std::min(buffer.size(), group + channels);
    float sum = 0.0f;
    for (std::size_t i = group; i < end; ++i) sum += to_float(buffer[i]);
    mono.push_back(sum / divisor);
  }
  return mono;
}

}  // namespace

std::vector<float> downmix_to_mono(const InterleavedSamples& buffer, std::uint16_t channels) {
  return std::visit([channels](const auto& samples) { return downmix(samples, channels); }, buffer);
}

}  // namespace speaker
