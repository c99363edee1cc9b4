// The producer side of the system-audio tap: what a push keeps and how runs
// of short pushes are reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "speaker/tap_context.h"

namespace {

using speaker::SampleRing;
using speaker::TapContext;
using speaker::TapWaker;
using namespace std::chrono_literals;

std::size_t count_of(const std::string& text, const std::string& line) {
  std::size_t found = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++found;
  return found;
}

// Fills the ring completely with one push, so that every later push is short.
void fill(TapContext& context) {
  const std::vector<float> full(SampleRing::kCapacity, 0.5f);
  std::ostringstream lines;
  speaker::process_audio_data(context, full, lines);
  ASSERT_EQ(lines.str(), "");
}

void short_pushes(TapContext& context, int count, std::ostream& lines) {
  const std::vector<float> run(960, 0.25f);
  for (int i = 0; i < count; ++i) speaker::process_audio_data(context, run, lines);
}

TEST(TapOverflowTest, APushKeepsTheFirstSamplesThatFit) {
  TapContext context(48000);
  std::vector<float> almost_full(SampleRing::kCapacity - 2);
  for (std::size_t i = 0; i < almost_full.size(); ++i) almost_full[i] = static_cast<float>(i % 1000);
  EXPECT_EQ(context.ring.push(almost_full), almost_full.size());
  const std::vector<float> run{-1.0f, -2.0f, -3.0f, -4.0f};
  EXPECT_EQ(context.ring.push(run), 2u);

  std::vector<float> popped;
  while (std::optional<float> sample = context.ring.pop()) popped.push_back(*sample);
  ASSERT_EQ(popped.size(), SampleRing::kCapacity);
  EXPECT_EQ(popped[1234], 234.0f);
  EXPECT_EQ(popped[SampleRing::kCapacity - 2], -1.0f);
  EXPECT_EQ(popped[SampleRing::kCapacity - 1], -2.0f);
}

TEST(TapOverflowTest, ConsecutiveShortPushesWarnAtTheTwentyFifthAndStopFromTheFiftyFirst) {
  struct Case {
    int short_pushes;
    std::size_t warnings;
    std::size_t criticals;
    bool terminated;
  };
  const Case cases[] = {
      {24, 0, 0, false}, {25, 1, 0, false}, {26, 1, 0, false},
      {50, 1, 0, false}, {51, 1, 1, true},  {53, 1, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.short_pushes);
    TapContext context(48000);
    fill(context);
    std::ostringstream lines;
    short_pushes(context, c.short_pushes, lines);
    EXPECT_EQ(count_of(lines.str(), speaker::kAudioDropsWarning + std::string("\n")), c.warnings) << lines.str();
    EXPECT_EQ(count_of(lines.str(), speaker::kAudioOverflowCritical + std::string("\n")), c.criticals) << lines.str();
    EXPECT_EQ(lines.str().size(), c.warnings * (std::string(speaker::kAudioDropsWarning).size() + 1) +
                                      c.criticals * (std::string(speaker::kAudioOverflowCritical).size() + 1));
    EXPECT_EQ(context.terminate.load(), c.terminated);
    EXPECT_EQ(context.short_pushes.load(), static_cast<std::uint32_t>(c.short_pushes));
  }
}

// After 30 short pushes a complete one starts the count again: the next run
// warns at its own 25th and is not stopped at the 51st of both runs together.
TEST(TapOverflowTest, ACompletePushResetsTheCount) {
  TapContext context(48000);
  fill(context);
  std::ostringstream lines;
  short_pushes(context, 30, lines);
  for (int i = 0; i < 10; ++i) context.ring.pop();
  const std::vector<float> fits(10, 0.0f);
  speaker::process_audio_data(context, fits, lines);
  EXPECT_EQ(context.short_pushes.load(), 0u);

  short_pushes(context, 50, lines);
  EXPECT_EQ(count_of(lines.str(), speaker::kAudioDropsWarning), 2u) << lines.str();
  EXPECT_EQ(count_of(lines.str(), speaker::kAudioOverflowCritical), 0u);
  EXPECT_FALSE(context.terminate.load());
}

// A parked consumer is woken by the 50th short push but not by the 51st,
// which ends the capture without a signal.
TEST(TapOverflowTest, TheStoppingShortPushDoesNotWakeTheConsumer) {
  for (const auto& [pushes_before, woken] : {std::pair{49, true}, std::pair{50, false}}) {
    SCOPED_TRACE(pushes_before);
    TapContext context(48000);
    fill(context);
    std::ostringstream lines;
    short_pushes(context, pushes_before, lines);

    std::optional<TapWaker::Wait> wait;
    std::jthread consumer([&] {
      wait = context.waker.park(std::stop_token(), std::chrono::steady_clock::now() + 300ms, [] { return false; });
    });
    while (context.waker.parks() == 0) std::this_thread::yield();
    short_pushes(context, 1, lines);
    consumer.join();
    EXPECT_EQ(wait, woken ? TapWaker::Wait::woken : TapWaker::Wait::timed_out);
    EXPECT_EQ(context.waker.wakes(), woken ? 1u : 0u);
  }
}

}  // namespace
