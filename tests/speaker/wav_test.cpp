/*
 * Checks the path from float samples at some rate to a 16 kHz mono 16-bit WAV file, and the
 * reading of a file's duration. Resampling and encoding are first tested apart, then together
 * through samples_to_wav_16k. Expected values come from signals whose result can be worked out by
 * hand, or from the bytes of the file itself, read by two small little-endian helpers.
 */
#include "speaker/wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// s[k] = k / count, a ramp whose interpolation is known in closed form.
std::vector<float> ramp(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t k = 0; k < count; ++k) samples[k] = static_cast<float>(k) / static_cast<float>(count);
  return samples;
}

// A signal with no two neighbours alike, so that picking a wrong index shows.
std::vector<float> tone(std::size_t count) {
  std::vector<float> samples(count);
  for (std::size_t k = 0; k < count; ++k) samples[k] = std::sin(0.37f * static_cast<float>(k));
  return samples;
}

// Low byte first: the bytes 01 c0 give 0xC001, which is -16383 as a signed value. Without the
// unsigned casts a low byte such as ff would be sign-extended and overwrite the high byte.
std::int16_t sample_at(const std::string& wav, std::size_t index) {
  const std::size_t at = speaker::kWavHeaderBytes + 2 * index;
  return static_cast<std::int16_t>(static_cast<unsigned char>(wav[at]) |
                                   (static_cast<unsigned char>(wav[at + 1]) << 8));
}

std::uint32_t u32_at(const std::string& wav, std::size_t at) {
  std::uint32_t value = 0;
  // Runs from the highest byte down, so the byte at the lowest offset ends up least significant.
  for (int k = 3; k >= 0; --k) value = (value << 8) | static_cast<unsigned char>(wav[at + k]);
  return value;
}

TEST(ResampleTo16kTest, SixteenKilohertzPassesUnchanged) {
  const std::vector<float> input = tone(1000);
  EXPECT_EQ(*speaker::resample_to_16k(input, 16'000), input);
}

TEST(ResampleTo16kTest, AnIntegerRatioPicksEveryNthSample) {
  const std::vector<float> input = tone(48'000);
  const std::vector<float> output = *speaker::resample_to_16k(input, 48'000);
  ASSERT_EQ(output.size(), 16'000u);
  // The ratio is exactly 3, so every position falls on an input sample and exact equality can be
  // asked for.
  for (std::size_t i = 0; i < output.size(); ++i) ASSERT_EQ(output[i], input[3 * i]) << "at " << i;
}

TEST(ResampleTo16kTest, AFractionalRatioInterpolatesLinearly) {
  const std::vector<float> input = ramp(44'100);
  const std::vector<float> output = *speaker::resample_to_16k(input, 44'100);
  ASSERT_EQ(output.size(), 16'000u);
  for (std::size_t i = 0; i < output.size(); ++i) {
    // The ramp's value at position p is p / 44100. Output 1 lies at position 2.75625, between
    // samples 2 and 3, and should be 0.0000625.
    const double position = 44'100.0 / 16'000.0 * static_cast<double>(i);
    ASSERT_NEAR(output[i], position / 44'100.0, 1e-6) << "at " << i;
  }
}

TEST(ResampleTo16kTest, UpsamplingPutsEachOddSampleHalfwayAndRepeatsTheLast) {
  const std::vector<float> input = tone(8'000);
  const std::vector<float> output = *speaker::resample_to_16k(input, 8'000);
  ASSERT_EQ(output.size(), 16'000u);
  for (std::size_t k = 0; k + 1 < input.size(); ++k) {
    ASSERT_EQ(output[2 * k], input[k]) << "at " << 2 * k;
    // Output 2k + 1 lies at input position k + 0.5, so both neighbours weigh one half.
    ASSERT_EQ(output[2 * k + 1], 0.5f * input[k] + 0.5f * input[k + 1]) << "at " << 2 * k + 1;
  }
  EXPECT_EQ(output[15'998], input.back());
  // Output 15,999 would lie at position 7999.5, but input 8000 does not exist, so the last sample
  // is used again.
  EXPECT_EQ(output[15'999], input.back());
}

TEST(ResampleTo16kTest, NothingToResampleIsAnError) {
  struct Case {
    std::size_t count;
    std::uint32_t rate;
  };
  // Two samples at 48 kHz are less than one output sample and round down to none; a zero rate
  // gives the same error although there are samples.
  for (const Case c : {Case{0, 16'000}, Case{0, 48'000}, Case{100, 0}, Case{2, 48'000}}) {
    const auto output = speaker::resample_to_16k(tone(c.count), c.rate);
    ASSERT_FALSE(output) << c.count << " samples at " << c.rate;
    EXPECT_EQ(output.error(), "Empty audio buffer after resampling");
  }
  // Three samples at 48 kHz are the least that yield one output sample.
  EXPECT_EQ(speaker::resample_to_16k(tone(3), 48'000)->size(), 1u);
}

TEST(EncodeWav16kTest, WritesTheHeaderByteForByte) {
  const std::string wav = *speaker::encode_wav_16k(std::vector<float>{0.5f, -0.5f});
  // The length of 48 is passed because the text holds zero bytes, at which a plain C string would
  // end. The sizes are 0x28 = 36 + 4 and 4 data bytes; the rates are 0x3e80 = 16000 Hz and 0x7d00
  // = 32000 bytes per second.
  const std::string expected("RIFF\x28\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x80\x3e\0\0\0\x7d\0\0\x02\0\x10\0data\x04\0\0\0"
                             "\xff\x3f\x01\xc0",
                             48);
  EXPECT_EQ(wav, expected);
}

TEST(EncodeWav16kTest, ClampsScalesAndTruncatesTowardZero) {
  struct Case {
    float sample;
    std::int16_t expected;
  };
  // 0.99999 scales to about 32766.67 and loses its fraction. Infinities clamp like other values
  // out of range, while NaN, which no comparison would clamp, must come out as 0.
  const Case cases[] = {{0.0f, 0},          {1.0f, 32767},       {-1.0f, -32767},  {1.5f, 32767},
                        {-2.0f, -32767},    {0.99999f, 32766},   {-0.99999f, -32766}, {0.5f, 16383},
                        {-0.5f, -16383},    {1e-6f, 0},          {-1e-6f, 0},     {std::numeric_limits<float>::infinity(), 32767},
                        {-std::numeric_limits<float>::infinity(), -32767}, {std::numeric_limits<float>::quiet_NaN(), 0}};
  std::vector<float> samples;
  for (const Case& c : cases) samples.push_back(c.sample);
  const std::string wav = *speaker::encode_wav_16k(samples);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(sample_at(wav, i), cases[i].expected) << "sample " << cases[i].sample;
  }
}

TEST(SamplesToWav16kTest, TwelveSecondsAt48kHzMakeTheDocumentedFile) {
  // 576,000 samples become 192,000, or 384,000 data bytes. The header adds 44, and the size at
  // offset 4 leaves out the file's first 8 bytes.
  const std::string wav = *speaker::samples_to_wav_16k(tone(576'000), 48'000);
  EXPECT_EQ(wav.size(), 384'044u);
  EXPECT_EQ(u32_at(wav, 4), 384'036u);
  EXPECT_EQ(u32_at(wav, 40), 384'000u);
  EXPECT_EQ(speaker::wav_duration(wav), std::chrono::milliseconds(12'000));
}

TEST(SamplesToWav16kTest, PassesTheResamplersErrorOn) {
  EXPECT_EQ(speaker::samples_to_wav_16k({}, 48'000).error(), "Empty audio buffer after resampling");
}

TEST(WavDurationTest, ReadsTheByteRateAndNothingShorterThanAHeader) {
  std::string eight_kilohertz = *speaker::encode_wav_16k(tone(16'000));
  // Halving the byte rate from 32,000 doubles the duration of the 32,000 data bytes to two
  // seconds. The two upper bytes of the field are already zero.
  eight_kilohertz[28] = '\x80';  // 16,000 bytes per second
  eight_kilohertz[29] = '\x3e';
  EXPECT_EQ(speaker::wav_duration(eight_kilohertz), std::chrono::milliseconds(2'000));
  EXPECT_EQ(speaker::wav_duration(std::string(43, 'x')), std::chrono::milliseconds(0));
  std::string no_rate = *speaker::encode_wav_16k(tone(10));
  // A byte rate of zero cannot be divided by, so the duration has to be reported as zero.
  no_rate.replace(28, 4, std::string(4, '\0'));
  EXPECT_EQ(speaker::wav_duration(no_rate), std::chrono::milliseconds(0));
}

}  // namespace
