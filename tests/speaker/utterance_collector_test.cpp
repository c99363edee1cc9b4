#include "speaker/utterance_collector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/comma_decimal_locale.h"
#include "support/eventually.h"
#include "support/locked_log.h"
#include "support/scripted_input.h"

namespace {

using namespace std::chrono_literals;
using speaker::Collection;

// At 4,096 Hz: silence limit 12,288 samples (12 windows), timeout credit 819,
// length cap 49,152, minimum 1,024.
constexpr std::uint32_t kCollectorRate = 4096;
constexpr std::size_t kWindow = 1024;

std::vector<float> loud(std::size_t samples) { return std::vector<float>(samples, 0.5f); }
std::vector<float> quiet(std::size_t samples) { return std::vector<float>(samples, 0.001f); }
std::vector<float> joined(std::vector<float> first, const std::vector<float>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

class CollectorTest : public ::testing::Test {
 protected:
  void open(std::uint32_t rate = kCollectorRate) {
    input_.config = speaker::InputConfig{1, rate, speaker::SampleFormat::f32, "f32"};
    Result<speaker::MicCapture> mic = speaker::MicCapture::start(input_, log_.stream(), log_.stream());
    ASSERT_TRUE(mic) << mic.error();
    mic_.emplace(std::move(*mic));
  }

  void deliver(const std::vector<float>& chunk) { ASSERT_TRUE(input_.deliver(chunk)); }

  void expect_utterance_from_the_first_loud_window();

  // Runs one collection on a thread of its own. A short receive timeout lets
  // an empty queue count as silence quickly; a long one keeps timeouts out of
  // a case that the test paces itself.
  std::future<Collection> collect(std::chrono::milliseconds receive_timeout) {
    return std::async(std::launch::async, [this, receive_timeout] {
      return speaker::collect_speech_utterance_blocking(*mic_, stop_, muted_, receive_timeout, log_.stream());
    });
  }

  Collection finish(std::future<Collection>& collection) {
    if (collection.wait_for(testing_support::kPatience) != std::future_status::ready) {
      stop_ = true;
      ADD_FAILURE() << "the collection did not end by itself; log:\n" << log_.text();
    }
    return collection.get();
  }

  // Waits until the collector has read `chunks` chunks, then stops it.
  Collection stop_after(std::future<Collection>& collection, std::size_t chunks) {
    EXPECT_TRUE(log_.wait_for("AUDIO: Chunk received", chunks)) << log_.text();
    stop_ = true;
    return finish(collection);
  }

  testing_support::ScriptedInput input_;
  testing_support::LockedLog log_;
  std::atomic<bool> stop_ = false;
  std::atomic<bool> muted_ = false;
  std::optional<speaker::MicCapture> mic_;
};

TEST(CollectorLimitsTest, FollowTheDeviceRate) {
  struct Case {
    std::uint32_t rate;
    std::size_t silence, credit, cap, minimum;
  };
  for (const Case& c : {Case{48000, 144000, 9600, 576000, 12000}, Case{44100, 132300, 8820, 529200, 11025},
                        Case{4096, 12288, 819, 49152, 1024}, Case{0, 3, 0, 12, 0}}) {
    const speaker::CollectorLimits limits(c.rate);
    EXPECT_EQ(limits.silence_limit, c.silence) << c.rate;
    EXPECT_EQ(limits.timeout_credit, c.credit) << c.rate;
    EXPECT_EQ(limits.length_cap, c.cap) << c.rate;
    EXPECT_EQ(limits.minimum_length, c.minimum) << c.rate;
  }
}

TEST_F(CollectorTest, AWindowExactlyAtTheThresholdIsSpeechAndOneJustBelowIsNot) {
  open();
  // One sample of 0.32 among zeros: in 32-bit float the window's RMS is
  // exactly 0.01; the next float down gives just below it.
  const float at_threshold = 0.01f * 32.0f;
  for (const float sample : {at_threshold, std::nextafter(at_threshold, 0.0f)}) {
    SCOPED_TRACE(sample);
    std::vector<float> window(kWindow, 0.0f);
    window[100] = sample;
    const std::vector<float> chunk = joined(window, std::vector<float>(kWindow, 0.0f));
    deliver(chunk);
    std::future<Collection> collection = collect(1ms);
    if (sample == at_threshold) {
      const Collection result = finish(collection);
      EXPECT_EQ(result.end, Collection::End::utterance);
      EXPECT_EQ(result.samples, chunk);
    } else {
      EXPECT_EQ(stop_after(collection, 2).end, Collection::End::stopped);
      EXPECT_EQ(log_.count("collecting until"), 1u);  // only the first pass's
    }
  }
}

// A quiet chunk, then one with a loud window in its middle; the utterance is
// the loud window and the chunk's tail.
void CollectorTest::expect_utterance_from_the_first_loud_window() {
  open();
  deliver(quiet(kWindow + 512));
  const std::vector<float> tail = {0.2f, -0.2f, 0.0f};
  deliver(joined(joined(quiet(512), loud(kWindow)), tail));
  std::future<Collection> collection = collect(1ms);
  const Collection result = finish(collection);
  ASSERT_EQ(result.end, Collection::End::utterance);
  EXPECT_EQ(result.samples, joined(loud(kWindow), tail));
  EXPECT_EQ(log_.text(),
            "AUDIO: Capture initialized on device: Scripted Microphone\n"
            "AUDIO: Waiting for speech\u2026\n"
            "AUDIO: Chunk received, 6144 bytes, peak amplitude 0.0010\n"
            "AUDIO: Chunk received, 6156 bytes, peak amplitude 0.5000\n"
            "AUDIO: Speech detected, collecting until 3s silence\u2026\n"
            "AUDIO: Speech detected, sending to STT (1027 samples, 0.25s)\n");
}

TEST_F(CollectorTest, AnUtteranceStartsAtTheFirstLoudWindowWithWhatWasPendingBehindIt) {
  expect_utterance_from_the_first_loud_window();
}

// The audio lines are the same text whatever the user's locale.
class CollectorUnderCommaDecimalLocaleTest : public CollectorTest {
 protected:
  void SetUp() override { german_.enter(); }

  testing_support::CommaDecimalLocale german_;
};

TEST_F(CollectorUnderCommaDecimalLocaleTest, TheAudioLinesWriteNumbersWithAFullStop) {
  expect_utterance_from_the_first_loud_window();
}

TEST_F(CollectorTest, WhileMutedNoSpeechStartsHoweverLoud) {
  open();
  muted_ = true;
  for (int i = 0; i < 3; ++i) deliver(loud(2 * kWindow));
  std::future<Collection> collection = collect(1ms);
  EXPECT_EQ(stop_after(collection, 3).end, Collection::End::stopped);
  EXPECT_EQ(log_.count("AUDIO: Chunk received, 8192 bytes, peak amplitude 0.5000"), 3u);
  EXPECT_EQ(log_.count("Speech detected"), 0u);
}

// The collector reads the muted flag once per chunk, so the test mutes only
// after the first chunk was read; the receive timeout is long so that only
// muted chunks count as silence.
TEST_F(CollectorTest, MutingWhileCollectingEndsTheUtteranceAfterASilenceLimitOfMutedAudio) {
  open();
  deliver(loud(kWindow + 10));
  std::future<Collection> collection = collect(30s);
  ASSERT_TRUE(log_.wait_for("collecting until"));
  muted_ = true;
  for (int i = 0; i < 13; ++i) deliver(loud(kWindow));  // 12 reach the limit; the 13th is left
  const Collection result = finish(collection);
  ASSERT_EQ(result.end, Collection::End::utterance);
  EXPECT_EQ(result.samples, loud(kWindow + 10));
  EXPECT_EQ(log_.count("AUDIO: Chunk received"), 13u);
  EXPECT_EQ(mic_->receive(0s), loud(kWindow));
}

// An utterance of exactly one window is never ended by timeouts (the timeout
// rule wants more than one window), so here only the stop flag ends it.
TEST_F(CollectorTest, StoppingWhileCollectingDiscardsTheUtterance) {
  open();
  deliver(loud(kWindow));
  std::future<Collection> collection = collect(1ms);
  ASSERT_TRUE(log_.wait_for("collecting until"));
  std::this_thread::sleep_for(100ms);  // many empty receives, far past the silence limit in credits
  stop_ = true;
  const Collection result = finish(collection);
  EXPECT_EQ(result.end, Collection::End::stopped);
  EXPECT_TRUE(result.samples.empty());
  EXPECT_EQ(log_.count("sending to STT"), 0u);
}

TEST_F(CollectorTest, AStopFlagAlreadySetEndsAtOnceWithoutReading) {
  open();
  deliver(loud(kWindow));
  stop_ = true;
  std::future<Collection> collection = collect(1ms);
  EXPECT_EQ(finish(collection).end, Collection::End::stopped);
  EXPECT_EQ(log_.count("AUDIO: Waiting for speech"), 1u);
  EXPECT_EQ(mic_->receive(0s), loud(kWindow));
}

// The silence limit falls inside a chunk: its rest belongs to no utterance,
// and the next collection starts with the chunk after it.
TEST_F(CollectorTest, TheChunkInWhichTheSilenceLimitFallsIsCutThere) {
  open();
  deliver(loud(kWindow));
  deliver(joined(quiet(12 * kWindow), loud(500)));
  const std::vector<float> next = joined(loud(kWindow), quiet(kWindow));
  deliver(next);

  std::future<Collection> first = collect(1ms);
  const Collection cut = finish(first);
  ASSERT_EQ(cut.end, Collection::End::utterance);
  EXPECT_EQ(cut.samples, joined(loud(kWindow), quiet(12 * kWindow)));

  std::future<Collection> second = collect(1ms);
  const Collection after = finish(second);
  ASSERT_EQ(after.end, Collection::End::utterance);
  EXPECT_EQ(after.samples, next);
}

// The cap is tested before each receive, so the chunk that crosses it is kept whole.
TEST_F(CollectorTest, ContinuousSpeechEndsAtTwelveSecondsPlusTheLastChunk) {
  open();
  for (int i = 0; i < 60; ++i) deliver(loud(1000));
  std::future<Collection> collection = collect(1ms);
  const Collection result = finish(collection);
  ASSERT_EQ(result.end, Collection::End::utterance);
  EXPECT_EQ(result.samples.size(), 50'000u);
  EXPECT_EQ(log_.count("AUDIO: Speech detected, sending to STT (50000 samples, 12.21s)\n"), 1u);
  EXPECT_EQ(log_.count("AUDIO: Chunk received"), 50u);
}

TEST_F(CollectorTest, AnUtteranceShorterThanAQuarterSecondIsSkipped) {
  open(48000);
  deliver(loud(kWindow + 1));
  std::future<Collection> collection = collect(1ms);
  const Collection result = finish(collection);
  EXPECT_EQ(result.end, Collection::End::skipped);
  EXPECT_TRUE(result.samples.empty());
  EXPECT_EQ(log_.count("AUDIO: Silence detected, skipping chunk\n"), 1u);
}

}  // namespace
