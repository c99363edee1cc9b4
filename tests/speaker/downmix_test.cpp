/*
 * Checks that interleaved audio in three sample formats becomes mono floats, one per group of
 * channels. The table pairs each input with its expected output, and a single parameterized test
 * runs every row. Integer input is scaled by 32768, unsigned input after moving its midpoint to
 * zero.
 */
#include "speaker/downmix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct DownmixCase {
  std::string name;
  speaker::InterleavedSamples buffer;
  std::uint16_t channels;
  std::vector<float> mono;
};

// The cases hold spans over these vectors, so the data has to outlive the call to cases().
const std::vector<float> kSevenStereo = {0.1f, 0.3f, -0.5f, 0.5f, 1.0f, 0.0f, 0.8f};
const std::vector<float> kSixTriple = {0.3f, 0.6f, 0.9f, -0.3f, -0.6f, -0.9f};
const std::vector<float> kPlain = {0.25f, -0.75f, 1.0f};
const std::vector<std::int16_t> kSigned = {-32768, 0, 16384, 32767};
const std::vector<std::uint16_t> kUnsigned = {0, 32768, 49152, 65535};
const std::vector<std::int16_t> kSignedStereo = {-32768, 32767, 16384, 16384};
const std::vector<float> kEmpty;

// In the short stereo group the lone 0.8 is still divided by two and gives 0.4. For unsigned
// input, 49152 becomes (49152 - 32768) / 32768 = 0.5.
std::vector<DownmixCase> cases() {
  return {
      {"MonoFloatUnchanged", std::span(kPlain), 1, {0.25f, -0.75f, 1.0f}},
      {"NoChannelsCountsAsMono", std::span(kPlain), 0, {0.25f, -0.75f, 1.0f}},
      {"StereoShortLastGroupStillHalved", std::span(kSevenStereo), 2, {0.2f, 0.0f, 0.5f, 0.4f}},
      {"ThreeChannelsAveraged", std::span(kSixTriple), 3, {0.6f, -0.6f}},
      {"SignedSixteenBit", std::span(kSigned), 1, {-1.0f, 0.0f, 0.5f, 32767.0f / 32768.0f}},
      {"UnsignedSixteenBit", std::span(kUnsigned), 1, {-1.0f, 0.0f, 0.5f, 32767.0f / 32768.0f}},
      {"SignedStereo", std::span(kSignedStereo), 2, {(-1.0f + 32767.0f / 32768.0f) / 2.0f, 0.5f}},
      {"EmptyBuffer", std::span(kEmpty), 2, {}},
  };
}

class DownmixTest : public ::testing::TestWithParam<DownmixCase> {};

TEST_P(DownmixTest, GivesOneMonoFloatPerGroup) {
  const std::vector<float> mono = speaker::downmix_to_mono(GetParam().buffer, GetParam().channels);
  // The loop below indexes both vectors, so unequal sizes must end the test here.
  ASSERT_EQ(mono.size(), GetParam().mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i) EXPECT_FLOAT_EQ(mono[i], GetParam().mono[i]) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Buffers, DownmixTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
