/*
 * Runs continuous capture against a fake app and a sample feed, and checks what the app gets to
 * see: the events in order, the lengths of the delivered recordings and the listeners left behind.
 * A recording can end by its time limit, a manual-stop event, the end of the stream or the stop
 * token. The first three finish and deliver what was captured, while the token aborts and delivers
 * nothing. Most runs go through start and finish on a second thread; the stream-end cases run
 * directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "speaker/capture_modes.h"
#include "support/capture_events.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/sample_feed.h"

namespace {

using speaker::CaptureEnd;
using speaker::commands::VadConfig;
using testing_support::delivered_lengths;
using testing_support::event_names;
using Names = std::vector<std::string>;

constexpr std::uint32_t kContinuousRate = 8'000;

VadConfig continuous(std::uint64_t max_seconds = 180) {
  VadConfig config;
  config.enabled = false;
  config.max_recording_duration_secs = max_seconds;
  return config;
}

// The future is declared last and so destroyed first. A future from std::async waits for its task,
// so the run is over before the app, feed and stop source it uses are destroyed.
class ContinuousCaptureTest : public ::testing::Test {
 protected:
  // Starts continuous mode on a thread of its own, reading the feed.
  void start(const VadConfig& config = continuous()) {
    // The stream is created here on the test's thread and moved into the task, and the config is
    // copied, so neither depends on the caller's objects.
    run_ = std::async(std::launch::async, [this, config, stream = feed_.stream(kContinuousRate)] {
      return speaker::run_continuous_capture(app_, *stream, config, kContinuousRate, stop_.get_token());
    });
  }

  // Takes the result out of the future, so it can be called once per start.
  CaptureEnd finish() {
    EXPECT_EQ(run_.wait_for(testing_support::kPatience), std::future_status::ready);
    return run_.get();
  }

  testing_support::FakeApp app_;
  testing_support::SampleFeed feed_;
  std::stop_source stop_;
  std::future<CaptureEnd> run_;
};

TEST_F(ContinuousCaptureTest, ALimitOfOneSecondReportsProgressThenEndsAtTheSampleLimit) {
  // 8,500 samples against a limit of one second at 8,000 Hz: the 500 beyond the limit must not be
  // in the delivered recording.
  feed_.push(0.2f, kContinuousRate + 500);
  start(continuous(1));
  EXPECT_EQ(finish(), CaptureEnd::finished);
  EXPECT_EQ(app_.events().front(), (std::pair<std::string, std::string>{"continuous-recording-start", "1"}));
  // The sample that fills the first second triggers both.
  EXPECT_EQ(app_.events().at(1), (std::pair<std::string, std::string>{"recording-progress", "0"}));
  EXPECT_EQ(event_names(app_),
            (Names{"continuous-recording-start", "recording-progress", "speech-detected", "continuous-recording-stopped"}));
  EXPECT_EQ(delivered_lengths(app_, kContinuousRate), std::vector<std::size_t>{kContinuousRate});
}

TEST_F(ContinuousCaptureTest, AManualStopDeliversWhatCameAndRemovesItsListener) {
  // Nothing of the stop belongs to a recording that is not running.
  app_.emit("manual-stop-continuous", "null");
  start();
  feed_.push(0.2f, 1500);
  // Without this wait the stop could overtake the samples, and fewer than 1,500 would be
  // delivered.
  ASSERT_TRUE(feed_.wait_until_drained());
  EXPECT_EQ(app_.listener_count(), 1u);
  app_.emit("manual-stop-continuous", "null");
  EXPECT_EQ(finish(), CaptureEnd::finished);
  // The fake app records the test's own emits too, so the stop event shows up twice: once from
  // before the run and once from the stop that counted.
  EXPECT_EQ(event_names(app_), (Names{"manual-stop-continuous", "continuous-recording-start", "manual-stop-continuous",
                                     "speech-detected", "continuous-recording-stopped"}));
  EXPECT_EQ(delivered_lengths(app_, kContinuousRate), std::vector<std::size_t>{1500});
  EXPECT_EQ(app_.listener_count(), 0u);
}

TEST_F(ContinuousCaptureTest, TheStreamsEndWarnsAndStillDelivers) {
  struct Case {
    std::size_t samples;
    Names events;
    std::string diagnostics;
  };
  const Case cases[] = {
      {300, {"continuous-recording-start", "speech-detected", "continuous-recording-stopped"},
       "[warning] Audio stream ended unexpectedly\n"},
      {0, {"continuous-recording-start", "audio-encoding-error", "continuous-recording-stopped"},
       "[warning] Audio stream ended unexpectedly\n[warning] No audio captured in continuous mode\n"},
  };
  // Each case gets its own app and feed, so events do not add up across cases. The feed has
  // already ended, so the call returns by itself and needs no second thread.
  for (const Case& c : cases) {
    testing_support::FakeApp app;
    testing_support::SampleFeed feed;
    feed.push(0.2f, c.samples);
    feed.end();
    std::unique_ptr<speaker::SampleStream> stream = feed.stream(kContinuousRate);
    testing_support::CapturedOutput captured(stderr);
    EXPECT_EQ(speaker::run_continuous_capture(app, *stream, continuous(), kContinuousRate, std::stop_token()),
              CaptureEnd::finished);
    EXPECT_EQ(captured.text(), c.diagnostics);
    EXPECT_EQ(event_names(app), c.events);
    // With nothing captured, an encoding error takes the place of the delivery. Its payload is a
    // JSON string, hence the inner quotes.
    if (c.samples == 0) {
      EXPECT_EQ(app.events().at(1).second, R"("No audio recorded")");
    } else {
      EXPECT_EQ(delivered_lengths(app, kContinuousRate), std::vector<std::size_t>{c.samples});
    }
  }
}

TEST_F(ContinuousCaptureTest, AnAbortDeliversNothing) {
  start();
  feed_.push(0.2f, 1500);
  ASSERT_TRUE(feed_.wait_until_drained());
  // The samples have been read by now, so an empty delivery is due to the abort and not to missing
  // audio.
  stop_.request_stop();
  EXPECT_EQ(finish(), CaptureEnd::aborted);
  // Not even the stopped event follows an abort.
  EXPECT_EQ(event_names(app_), Names{"continuous-recording-start"});
  EXPECT_EQ(app_.listener_count(), 0u);
}

}  // namespace
