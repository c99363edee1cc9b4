#include "speaker/wav_base64.h"

#include <vector>

#include "speaker/level_normalization.h"
#include "speaker/levelled_diagnostics.h"
#include "speaker/wav.h"
#include "text/base64.h"

namespace speaker {

Result<std::string> samples_to_wav_b64(std::uint32_t sample_rate, std::span<const float> samples) {
  if (sample_rate < kLowestRecordingRate || sample_rate > kHighestRecordingRate) {
    const std::string rate = std::to_string(sample_rate);
    raise_diagnostic(DiagnosticLevel::error, "Invalid sample rate: " + rate);
    return error("Invalid sample rate: " + rate + ". Expected 8000-96000 Hz");
  }
  if (samples.empty()) return error("Empty audio buffer");
  Result<std::string> wav = encode_wav(samples, sample_rate);
  if (!wav) return error(wav.error());
  return text::base64_encode(*wav);
}

Result<std::string> recording_to_wav_b64(std::uint32_t sample_rate, std::span<const float> samples) {
  const std::vector<float> normalized = normalize_audio_level(samples, kDeliveryRms);
  return samples_to_wav_b64(sample_rate, normalized);
}

}  // namespace speaker
