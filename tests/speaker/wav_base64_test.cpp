/*
 * Feeds float samples to the base64 WAV encoder and decodes the text again to compare rate and
 * 16-bit samples with what went in. A table covers the accepted rate range and the error texts,
 * including what reaches stderr. The other tests pin the conversion of single samples, the length
 * of the text, and a buffer long enough to span several encoder blocks.
 */
#include "speaker/wav_base64.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "support/captured_output.h"
#include "support/wav_base64_reading.h"

namespace {

using speaker::samples_to_wav_b64;
using testing_support::decode_wav_base64;

TEST(SamplesToWavB64Test, RefusesRatesOutsideTheRangeAndEmptyAudio) {
  struct Case {
    std::uint32_t rate;
    std::vector<float> samples;
    const char* error;  // nullptr: accepted
  };
  const Case cases[] = {
      {7999, {0.1f}, "Invalid sample rate: 7999. Expected 8000-96000 Hz"},
      {8000, {0.1f}, nullptr},
      {96000, {0.1f}, nullptr},
      {96001, {0.1f}, "Invalid sample rate: 96001. Expected 8000-96000 Hz"},
      {0, {0.1f}, "Invalid sample rate: 0. Expected 8000-96000 Hz"},
      {48000, {}, "Empty audio buffer"},
  };
  for (const Case& c : cases) {
    // Capturing starts before the call, so the text read afterwards holds what the conversion
    // itself printed.
    testing_support::CapturedOutput captured(stderr);
    const Result<std::string> wav = samples_to_wav_b64(c.rate, c.samples);
    const std::string diagnostics = captured.text();
    if (c.error) {
      ASSERT_FALSE(wav) << c.rate;
      EXPECT_EQ(wav.error(), c.error);
    } else {
      ASSERT_TRUE(wav) << wav.error();
      ASSERT_TRUE(decode_wav_base64(*wav)) << c.rate;
      EXPECT_EQ(decode_wav_base64(*wav)->sample_rate, c.rate);
    }
    // Only a bad rate is logged; the empty buffer at 48000 Hz returns its error silently.
    const bool bad_rate = c.rate < 8000 || c.rate > 96000;
    EXPECT_EQ(diagnostics, bad_rate ? "[error] Invalid sample rate: " + std::to_string(c.rate) + "\n" : "");
  }
}

TEST(SamplesToWavB64Test, WritesClampedTruncatedSamplesAsPaddedBase64) {
  const std::vector<float> samples = {1.5f, -1.0f, 0.5f, -0.5f, -1.5f, 0.0f, 0.99999f};
  const Result<std::string> wav = samples_to_wav_b64(44100, samples);
  ASSERT_TRUE(wav) << wav.error();
  // Seven samples make 44 + 14 = 58 bytes, which is 20 groups of three once rounded up, so 80
  // characters with padding.
  const std::size_t file_bytes = 44 + 2 * samples.size();
  EXPECT_EQ(wav->size(), 4 * ((file_bytes + 2) / 3));
  EXPECT_EQ(wav->find_first_of("\r\n"), std::string::npos);
  const std::optional<testing_support::DecodedWav> decoded = decode_wav_base64(*wav);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->sample_rate, 44100u);
  // Never -32768; truncated toward zero on both sides.
  EXPECT_EQ(decoded->samples, (std::vector<std::int16_t>{32767, -32767, 16383, -16383, -32767, 0, 32766}));
}

TEST(SamplesToWavB64Test, KeepsEverySampleAcrossTheEncodersBlocks) {
  std::vector<float> ramp(10'001);
  std::vector<std::int16_t> expected;
  for (std::size_t i = 0; i < ramp.size(); ++i) {
    ramp[i] = static_cast<float>(i) / 5000.0f - 1.0f;
    // The ramp runs from -1 to 1, so no value needs clamping and the plain cast gives the same
    // truncation toward zero.
    expected.push_back(static_cast<std::int16_t>(ramp[i] * 32767.0f));
  }
  const Result<std::string> wav = samples_to_wav_b64(16000, ramp);
  ASSERT_TRUE(wav) << wav.error();
  const std::optional<testing_support::DecodedWav> decoded = decode_wav_base64(*wav);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->samples, expected);
}

}  // namespace
