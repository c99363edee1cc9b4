/*
 * Streams a WAV file into a base64 writer, header first and then the samples in blocks through one
 * reused buffer. recording_to_wav_b64 puts a levelling step in front, which works on the caller's
 * own samples.
 */
#include "speaker/wav_base64.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "speaker/level_normalization.h"
#include "speaker/levelled_diagnostic.h"
#include "speaker/wav.h"
#include "text/base64.h"

namespace speaker {
namespace {

// Samples turned into WAV bytes at a time: small enough to stay in cache.
constexpr std::size_t kSamplesPerBlock = 3 * 1024;

}  // namespace

Result<std::string> samples_to_wav_b64(std::uint32_t sample_rate, std::span<const float> samples) {
  if (sample_rate < kLowestRecordingRate || sample_rate > kHighestRecordingRate) {
    const std::string rate = std::to_string(sample_rate);
    raise_diagnostic(DiagnosticLevel::error, "Invalid sample rate: " + rate);
    return error("Invalid sample rate: " + rate + ". Expected 8000-96000 Hz");
  }
  if (samples.empty()) return error("Empty audio buffer");
  Result<std::string> header = wav_header(samples.size(), sample_rate);
  if (!header) return error(header.error());
  // Given the size of the raw WAV bytes, not of the text: 48,000 samples make 96,044.
  text::Base64Writer writer(header->size() + 2 * samples.size());
  writer.append(*header);
  std::string block;
  block.reserve(2 * kSamplesPerBlock);
  for (std::size_t first = 0; first < samples.size(); first += kSamplesPerBlock) {
    block.clear();
    // The last block takes what is left: 7,000 samples go out as 3,072, 3,072 and 856.
    append_pcm16(block, samples.subspan(first, std::min(kSamplesPerBlock, samples.size() - first)));
    writer.append(block);
  }
  return std::move(writer).finish();
}

Result<std::string> recording_to_wav_b64(std::uint32_t sample_rate, std::span<float> samples) {
  // Runs before the rate is checked, so the caller's samples may be changed even when an error is
  // returned.
  normalize_audio_level_in_place(samples, kDeliveryRms);
  return samples_to_wav_b64(sample_rate, samples);
}

}  // namespace speaker
