/*
 * Feeds run_vad_capture a finite, scripted sample stream and checks which events it sends and how
 * long the delivered utterances are. Each case pushes its chunks, ends the feed and then runs the
 * capture on the test's own thread. The stop token passed has no source and never fires; the
 * feed's end makes the capture return.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <stop_token>
#include <string>
#include <vector>

#include "speaker/capture_modes.h"
#include "support/capture_events.h"
#include "support/fake_app.h"
#include "support/sample_feed.h"

namespace {

using speaker::CaptureEnd;
using speaker::commands::VadConfig;
using testing_support::delivered_lengths;
using testing_support::event_names;
using Names = std::vector<std::string>;

// At this rate a hop is about 21 ms, the 45 silent chunks that end an utterance are 0.96 s, and
// 150 ms are 7200 samples.
constexpr std::uint32_t kVadRate = 48'000;
constexpr std::size_t kHop = 1024;

// Chunks of the default hop size: loud alternating samples, or digital silence.
void push_speech(testing_support::SampleFeed& feed, std::size_t chunks) {
  std::vector<float> chunk(kHop);
  for (std::size_t i = 0; i < kHop; ++i) chunk[i] = i % 2 ? -0.1f : 0.1f;
  for (std::size_t c = 0; c < chunks; ++c) feed.push(chunk);
}
void push_silence(testing_support::SampleFeed& feed, std::size_t chunks) { feed.push(0.0f, chunks * kHop); }

class VadCaptureTest : public ::testing::Test {
 protected:
  // Runs VAD mode over what was pushed, up to the feed's end.
  CaptureEnd run(const VadConfig& config = {}) {
    // Ended before the capture starts, as it reads until the stream is over on this same thread;
    // tests push everything first.
    feed_.end();
    std::unique_ptr<speaker::SampleStream> stream = feed_.stream(kVadRate);
    return speaker::run_vad_capture(app_, *stream, config, kVadRate, std::stop_token());
  }

  testing_support::FakeApp app_;
  testing_support::SampleFeed feed_;
};

TEST_F(VadCaptureTest, AnUtteranceNeedsItsMinimumOfSpeechChunks) {
  // 20 quiet chunks fill the 12-chunk pre-roll; 45 quiet chunks end the
  // utterance, of which 150 ms (7200 samples) stay.
  for (const std::size_t speech_chunks : {7, 6}) {
    testing_support::FakeApp app;
    testing_support::SampleFeed feed;
    push_silence(feed, 20);
    push_speech(feed, speech_chunks);
    push_silence(feed, 45);
    feed.end();
    std::unique_ptr<speaker::SampleStream> stream = feed.stream(kVadRate);
    EXPECT_EQ(speaker::run_vad_capture(app, *stream, VadConfig{}, kVadRate, std::stop_token()), CaptureEnd::finished);
    if (speech_chunks == 7) {
      EXPECT_EQ(event_names(app), (Names{"speech-start", "speech-detected"}));
      // Of the 20 leading chunks the last 12 stay, and 46,080 trailing samples are cut to 7200:
      // 12,288 + 7168 + 7200 = 26,656.
      EXPECT_EQ(delivered_lengths(app, kVadRate), std::vector<std::size_t>{12 * kHop + 7 * kHop + 7200});
    } else {
      // speech-start goes out with the first speech chunk, before the minimum of 7 can be judged,
      // so too short an utterance is taken back by a second event.
      EXPECT_EQ(app.events(), (std::vector<std::pair<std::string, std::string>>{
                                  {"speech-start", "null"},
                                  {"speech-discarded", R"x("Audio too short (likely background noise)")x"}}));
    }
  }
}

TEST_F(VadCaptureTest, APauseShorterThanTheSilenceLimitKeepsTheUtteranceOpen) {
  push_speech(feed_, 7);
  // One chunk under the limit of 45; the speech chunk after it restarts the count, and the 44 stay
  // in the audio whole.
  push_silence(feed_, 44);
  push_speech(feed_, 1);
  push_silence(feed_, 45);
  run();
  EXPECT_EQ(event_names(app_), (Names{"speech-start", "speech-detected"}));
  EXPECT_EQ(delivered_lengths(app_, kVadRate), std::vector<std::size_t>{(7 + 44 + 1) * kHop + 7200});
}

TEST_F(VadCaptureTest, ATrailingSilenceShorterThanWhatIsKeptIsNotTrimmed) {
  VadConfig config;
  config.silence_chunks = 5;  // 5120 samples, less than the 7200 kept
  push_silence(feed_, 3);
  push_speech(feed_, 7);
  push_silence(feed_, 5);
  run(config);
  EXPECT_EQ(delivered_lengths(app_, kVadRate), std::vector<std::size_t>{(3 + 7 + 5) * kHop});
}

TEST_F(VadCaptureTest, SpeechIsAnRmsAboveTheSensitivityOrAPeakAboveItsThreshold) {
  // Powers of two keep the f32 sums exact: 1008 x 2^-12 plus one 2^-8 is
  // 2^-2 either way, so both chunks have an RMS of exactly 2^-6.
  constexpr float kLevel = 0.015625f;
  std::vector<float> level_chunk(kHop);
  for (std::size_t i = 0; i < kHop; ++i) level_chunk[i] = i % 2 ? -kLevel : kLevel;
  std::vector<float> peak_chunk(kHop, 0.0f);
  for (std::size_t i = 0; i < 1008; ++i) peak_chunk[i] = i % 2 ? -kLevel : kLevel;
  peak_chunk[1023] = 0.0625f;
  // Samples at half the gate's threshold come out near 0.00119: above 0.0013
  // before the gate, below it after.
  const std::vector<float> gated_chunk(kHop, 0.0015f);

  struct Case {
    const char* name;
    const std::vector<float>& chunk;
    float sensitivity;
    bool speech;
  };
  const Case cases[] = {
      {"RMS equal to the sensitivity", level_chunk, kLevel, false},
      {"RMS just above the sensitivity", level_chunk, 0.015624f, true},
      {"same RMS with a peak above 0.035", peak_chunk, kLevel, true},
      {"quiet samples measured after the gate", gated_chunk, 0.0013f, false},
  };
  for (const Case& c : cases) {
    testing_support::FakeApp app;
    testing_support::SampleFeed feed;
    feed.push(c.chunk);
    feed.end();
    VadConfig config;
    config.sensitivity_rms = c.sensitivity;
    std::unique_ptr<speaker::SampleStream> stream = feed.stream(kVadRate);
    speaker::run_vad_capture(app, *stream, config, kVadRate, std::stop_token());
    // The feed ends after one chunk, so speech shows as speech-start alone and the open utterance
    // is dropped.
    EXPECT_EQ(event_names(app), c.speech ? Names{"speech-start"} : Names{}) << c.name;
  }
}

TEST_F(VadCaptureTest, ALongUtteranceIsFlushedWholeWithoutItsMinimumAndSpeechStartsAnew) {
  VadConfig config;
  // Far above what is pushed, so the flush must pass over the minimum for the audio to be
  // delivered.
  config.min_speech_chunks = 100'000;
  // 1407 chunks are the first to exceed 30 s (1,440,000 samples).
  push_speech(feed_, 1407);
  // 1406 chunks are 1,439,744 samples, still within 30 s; 1407 are 1,440,768 and flush. This chunk
  // then opens a second utterance, which the feed's end drops.
  push_speech(feed_, 1);
  run(config);
  EXPECT_EQ(event_names(app_), (Names{"speech-start", "speech-detected", "speech-start"}));
  EXPECT_EQ(delivered_lengths(app_, kVadRate), std::vector<std::size_t>{1407 * kHop});
}

TEST_F(VadCaptureTest, TheStreamsEndDropsAnOpenUtteranceSilently) {
  push_speech(feed_, 30);
  // Ten silent chunks are short of 45, so the utterance is still open at the end although its 30
  // speech chunks pass the minimum.
  push_silence(feed_, 10);
  EXPECT_EQ(run(), CaptureEnd::finished);
  EXPECT_EQ(event_names(app_), Names{"speech-start"});
}

TEST_F(VadCaptureTest, UnholdableSettingsThrowBeforeAnythingHappens) {
  VadConfig config;
  config.hop_size = std::numeric_limits<std::size_t>::max() / 2;
  // Three chunks of half the size_t range exceed what a size_t can count, so the pre-roll cannot
  // be sized.
  config.pre_speech_chunks = 3;
  push_speech(feed_, 1);
  EXPECT_THROW(run(config), std::length_error);
  EXPECT_TRUE(app_.events().empty());
}

}  // namespace
