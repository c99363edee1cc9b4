// The consumer side of the system-audio tap, with producers the tests run
// themselves.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <sstream>
#include <stop_token>
#include <thread>
#include <vector>

#include "speaker/tap_stream.h"

namespace {

using speaker::InputStream;
using speaker::NextSample;
using speaker::SampleRing;
using speaker::TapContext;
using speaker::TapStream;
using namespace std::chrono_literals;

// A producer driven by the test: it only remembers the context.
class HeldProducer final : public InputStream {
 public:
  Result<void> start() override { return {}; }
};

struct Started {
  std::unique_ptr<TapStream> stream;
  TapContext* context = nullptr;
};

Started start_held(std::uint32_t rate = 48000) {
  Started started;
  Result<std::unique_ptr<TapStream>> stream =
      TapStream::start(rate, [&](TapContext& context) -> Result<std::unique_ptr<InputStream>> {
        started.context = &context;
        return std::unique_ptr<InputStream>(std::make_unique<HeldProducer>());
      });
  EXPECT_TRUE(stream) << stream.error();
  if (stream) started.stream = std::move(*stream);
  return started;
}

// A producer on a thread of its own that pushes runs of 960 counting samples,
// as fast as it can or with a pause between runs, until it is destroyed or
// has pushed max_runs (0: no limit).
class PushingProducer final : public InputStream {
 public:
  PushingProducer(TapContext& context, std::chrono::microseconds pause, std::size_t max_runs,
                  std::atomic<bool>* saw_terminate_at_stop)
      : context_(context), saw_terminate_at_stop_(saw_terminate_at_stop) {
    thread_ = std::jthread([this, pause, max_runs](std::stop_token stop) {
      std::vector<float> run(960);
      std::ostringstream lines;
      float next = 0.0f;
      while (!stop.stop_requested() && (max_runs == 0 || runs_.load() < max_runs)) {
        for (float& sample : run) sample = next++;
        speaker::process_audio_data(context_, run, lines);
        runs_.fetch_add(1);
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
      }
    });
  }
  ~PushingProducer() override {
    thread_.request_stop();
    thread_.join();
    // The stream must still hold the context here, with terminate set.
    if (saw_terminate_at_stop_) *saw_terminate_at_stop_ = context_.terminate.load();
  }
  Result<void> start() override { return {}; }
  std::size_t runs() const { return runs_.load(); }

 private:
  TapContext& context_;
  std::atomic<bool>* saw_terminate_at_stop_;
  std::atomic<std::size_t> runs_{0};
  std::jthread thread_;
};

TEST(TapStreamTest, WaitsEndByTimeLimitOrStopAndASampleWakesAParkedReader) {
  Started started = start_held();
  ASSERT_TRUE(started.stream);
  EXPECT_EQ(started.stream->sample_rate(), 48000u);
  EXPECT_EQ(started.stream->next(std::stop_token(), 20ms).kind, NextSample::Kind::timed_out);

  std::stop_source stopped;
  stopped.request_stop();
  EXPECT_EQ(started.stream->next(stopped.get_token()).kind, NextSample::Kind::stopped);

  std::stop_source stop_later;
  std::jthread stopper([&] {
    std::this_thread::sleep_for(20ms);
    stop_later.request_stop();
  });
  EXPECT_EQ(started.stream->next(stop_later.get_token()).kind, NextSample::Kind::stopped);
  stopper.join();

  std::jthread pusher([&] {
    while (started.context->waker.parks() < 3) std::this_thread::yield();
    const std::vector<float> run{0.5f, -0.5f};
    std::ostringstream lines;
    speaker::process_audio_data(*started.context, run, lines);
  });
  const NextSample first = started.stream->next(std::stop_token());
  EXPECT_EQ(first.kind, NextSample::Kind::sample);
  EXPECT_EQ(first.value, 0.5f);
  EXPECT_EQ(started.stream->next(std::stop_token(), 0ms).value, -0.5f);
}

// After the critical overflow the reader still gets everything the ring
// holds, then the end, and the end again on every later call even when
// samples arrive afterwards.
TEST(TapStreamTest, AfterTheOverflowTheReaderDrainsTheRingThenEndsForGood) {
  Started started = start_held();
  ASSERT_TRUE(started.stream);
  std::vector<float> full(SampleRing::kCapacity);
  for (std::size_t i = 0; i < full.size(); ++i) full[i] = static_cast<float>(i);
  std::ostringstream lines;
  speaker::process_audio_data(*started.context, full, lines);
  for (int i = 0; i < 51; ++i) speaker::process_audio_data(*started.context, full, lines);
  ASSERT_TRUE(started.context->terminate.load());

  for (std::size_t i = 0; i < full.size(); ++i) {
    const NextSample next = started.stream->next(std::stop_token(), 0ms);
    ASSERT_EQ(next.kind, NextSample::Kind::sample) << i;
    ASSERT_EQ(next.value, static_cast<float>(i));
  }
  EXPECT_EQ(started.stream->next(std::stop_token()).kind, NextSample::Kind::ended);
  speaker::process_audio_data(*started.context, full, lines);
  EXPECT_EQ(started.stream->next(std::stop_token()).kind, NextSample::Kind::ended);
  EXPECT_EQ(started.stream->next(std::stop_token(), 0ms).kind, NextSample::Kind::ended);
}

// A producer that fails mid-stream wakes a parked reader, which then ends.
TEST(TapStreamTest, AProducerEndingWakesTheParkedReader) {
  Started started = start_held();
  ASSERT_TRUE(started.stream);
  std::jthread ender([&] {
    while (started.context->waker.parks() == 0) std::this_thread::yield();
    speaker::end_audio_data(*started.context);
  });
  EXPECT_EQ(started.stream->next(std::stop_token()).kind, NextSample::Kind::ended);
}

TEST(TapStreamTest, AProducerThatCannotStartFailsTheStart) {
  Result<std::unique_ptr<TapStream>> stream =
      TapStream::start(48000, [](TapContext&) -> Result<std::unique_ptr<InputStream>> { return error("No such entity"); });
  ASSERT_FALSE(stream);
  EXPECT_EQ(stream.error(), "No such entity");
}

// A reader that keeps falling behind its producer (it pauses for two runs'
// time after every three) and catching up again is woken at most once for
// each time it parked, however many runs came meanwhile. The producer stops
// before the ring could overflow, so every sample arrives, in order.
TEST(TapStreamTest, ASlowReaderIsWokenNoMoreOftenThanItParks) {
  Started started;
  PushingProducer* producer = nullptr;
  Result<std::unique_ptr<TapStream>> stream =
      TapStream::start(48000, [&](TapContext& context) -> Result<std::unique_ptr<InputStream>> {
        started.context = &context;
        auto pushing = std::make_unique<PushingProducer>(context, 3000us, 60, nullptr);
        producer = pushing.get();
        return std::unique_ptr<InputStream>(std::move(pushing));
      });
  ASSERT_TRUE(stream) << stream.error();

  const std::size_t wanted = 960 * 60;
  for (std::size_t i = 0; i < wanted; ++i) {
    const NextSample next = (*stream)->next(std::stop_token(), 60s);
    ASSERT_EQ(next.kind, NextSample::Kind::sample) << i;
    ASSERT_EQ(next.value, static_cast<float>(i));
    if (i % (3 * 960) == 0) std::this_thread::sleep_for(5ms);
  }
  const std::uint64_t parks = started.context->waker.parks();
  const std::uint64_t wakes = started.context->waker.wakes();
  EXPECT_GT(parks, 0u);
  EXPECT_LE(wakes, parks);
  EXPECT_LT(wakes, producer->runs());
  EXPECT_FALSE(started.context->terminate.load());
}

// Streams started and dropped over and over while their producers push
// without pause: the producer is always stopped, with terminate already set,
// before the context it pushes into goes (the sanitizer builds check the
// memory itself).
TEST(TapStreamTest, StartAndDropLoopsWithAPushingProducer) {
  for (int round = 0; round < 200; ++round) {
    std::atomic<bool> saw_terminate = false;
    {
      Result<std::unique_ptr<TapStream>> stream =
          TapStream::start(48000, [&](TapContext& context) -> Result<std::unique_ptr<InputStream>> {
            return std::unique_ptr<InputStream>(std::make_unique<PushingProducer>(context, 0us, 0, &saw_terminate));
          });
      ASSERT_TRUE(stream) << stream.error();
      // Some rounds read a little, some drop at once.
      for (int i = 0; i < round % 3 * 500; ++i) {
        ASSERT_EQ((*stream)->next(std::stop_token(), 60s).kind, NextSample::Kind::sample);
      }
    }
    ASSERT_TRUE(saw_terminate) << round;
  }
}

}  // namespace
