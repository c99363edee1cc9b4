/*
 * Checks two steps on float samples against worked values: a noise gate that changes its buffer in
 * place, and a level normalisation that returns a new one. Both keep the sign of a sample, so the
 * inputs come in positive and negative pairs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "speaker/level_normalization.h"
#include "speaker/noise_gate.h"

namespace {

using speaker::apply_noise_gate;
using speaker::normalize_audio_level;

TEST(NoiseGateTest, SoftensOnlySamplesQuieterThanTheThreshold) {
  // The values lie below, exactly at and above the threshold of 0.003, with zero as an edge case
  // of its own.
  std::vector<float> samples = {0.0015f, -0.0015f, 0.0f, 0.003f, -0.003f, 0.5f, -0.2f};
  apply_noise_gate(samples, 0.003f);
  // Half the threshold keeps (1/2)^(1/3) of itself.
  EXPECT_NEAR(samples[0], 0.0011906f, 1e-7f);
  EXPECT_NEAR(samples[1], -0.0011906f, 1e-7f);
  EXPECT_EQ(samples[2], 0.0f);
  EXPECT_EQ(samples[3], 0.003f) << "the curve meets the identity at the threshold";
  EXPECT_EQ(samples[4], -0.003f);
  EXPECT_EQ(samples[5], 0.5f);
  EXPECT_EQ(samples[6], -0.2f);

  std::vector<float> ungated = {0.0015f, -0.0001f};
  apply_noise_gate(ungated, 0.0f);
  EXPECT_EQ(ungated, (std::vector<float>{0.0015f, -0.0001f})) << "a threshold of 0 changes nothing";
}

struct NormalizeCase {
  const char* name;
  std::vector<float> samples;
  float target;
  std::vector<float> expected;
};

TEST(NormalizeAudioLevelTest, ScalesTowardsTheTargetWithCappedGainAndTheSoftClip) {
  // RMS of {a, -a} is a, so the gain is target / a unless capped.
  const float clipped = 1.0f - std::exp(-1.01f);  // about 0.636, not near 1
  // In the capped row 0.1 / 0.005 would be 20, but gain 10 gives 0.05. In the last row 0.5 times
  // 2.02 is 1.01, which passes 1 and is clipped.
  const NormalizeCase cases[] = {
      {"nothing", {}, 0.1f, {}},
      {"RMS 0.0009 is left alone", {0.0009f, -0.0009f}, 0.1f, {0.0009f, -0.0009f}},
      {"RMS 0.005 gets gain 10, not 20", {0.005f, -0.005f}, 0.1f, {0.05f, -0.05f}},
      {"RMS 0.2 to 0.1 halves", {0.2f, -0.2f}, 0.1f, {0.1f, -0.1f}},
      {"exactly 1 stays", {0.5f, -0.5f}, 1.0f, {1.0f, -1.0f}},
      {"just above 1 falls to 1 - e^-|y|", {0.5f, -0.5f}, 1.01f, {clipped, -clipped}},
  };
  for (const NormalizeCase& c : cases) {
    const std::vector<float> out = normalize_audio_level(c.samples, c.target);
    // Stops before the loop could index past a shorter expected list.
    ASSERT_EQ(out.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6f) << c.name << " at " << i;
  }
}

}  // namespace
