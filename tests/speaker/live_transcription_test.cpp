/*
 * Drives the live transcription loop from microphone to delivered text, with both the microphone
 * and the speech request scripted. The fixture runs the loop on its own thread: utterances go in
 * through the scripted input, the transcribe callback answers, and delivered transcripts collect
 * behind a mutex. The tests tell apart the ways a run ends. A stop is a success, while a failed
 * request, a failed stream or a microphone that cannot open ends the run with an error.
 */
#include "speaker/live_transcription.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "speaker/mic_capture.h"
#include "speaker/wav.h"
#include "support/eventually.h"
#include "support/locked_log.h"
#include "support/scripted_input.h"
#include "support/speech_samples.h"

namespace {

using testing_support::ScriptedInput;

constexpr std::uint32_t kLiveRate = 16'000;

// One run of the loop on a thread of its own, over a scripted microphone and
// a scripted speech request.
class LiveTranscriptionTest : public ::testing::Test {
 protected:
  void SetUp() override { input_.config = speaker::InputConfig{1, kLiveRate, speaker::SampleFormat::f32, "f32"}; }

  // The loop's thread uses the fixture's members, and two of them, the mutex and the delivered
  // list, are destroyed before the future would wait for it. The run must therefore be over here,
  // also after a failed assertion. The future is not valid if the loop was never started this way
  // or ended() has taken its result.
  void TearDown() override {
    stop_.request();
    if (ended_.valid()) ended_.wait();
  }

  // Returns once the microphone runs, so that a test can deliver audio straight away. The callback
  // is stored before the thread starts, because the loop's thread reads it.
  void start(speaker::LiveTranscription::Transcribe transcribe) {
    transcribe_ = std::move(transcribe);
    ended_ = std::async(std::launch::async, [this] {
      speaker::LiveTranscription run{
          .microphone = input_,
          .muted = muted_,
          .stop = stop_,
          .language_hint = [] { return std::optional<std::string>("en"); },
          .transcribe = transcribe_,
          .deliver =
              [this](const std::string& transcript) {
                // Called on the loop's thread while the test may be reading the list.
                std::lock_guard lock(mutex_);
                delivered_.push_back(transcript);
              },
          .receive_timeout = speaker::kReceiveTimeout,
      };
      return run_live_transcription(run, log_.stream());
    });
    const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
    while (!input_.running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_TRUE(input_.running()) << log_.text();
  }

  // The loop's result once it ended by itself; a failure when it runs on.
  Result<void> ended() {
    // Takes the result, so it works once per start. The timed wait turns a loop that hangs into a
    // test failure with an error result, where a bare get() would block.
    if (ended_.wait_for(testing_support::kPatience) != std::future_status::ready) {
      ADD_FAILURE() << "the loop did not end";
      return error("still running");
    }
    return ended_.get();
  }

  std::vector<std::string> delivered() {
    std::lock_guard lock(mutex_);
    return delivered_;
  }

  ScriptedInput input_;
  std::atomic<bool> muted_{false};
  speaker::RunStop stop_;
  testing_support::LockedLog log_;
  speaker::LiveTranscription::Transcribe transcribe_;
  std::future<Result<void>> ended_;
  std::mutex mutex_;
  std::vector<std::string> delivered_;
};

// The logged text is what the test waits for before it goes on, so it has to appear in every run
// of that case.
struct TranscriptCase {
  const char* name;
  Result<std::string> reply;
  std::vector<std::string> delivered;
  const char* logged;
};

class TranscriptOutcomes : public LiveTranscriptionTest, public ::testing::WithParamInterface<TranscriptCase> {};

TEST_P(TranscriptOutcomes, EachReplyIsTrimmedFilteredOrEndsTheRun) {
  const TranscriptCase& c = GetParam();
  std::promise<void> asked;
  start([&](const std::string& wav, const std::optional<std::string>& language, const std::stop_token&) {
    // 2 * 16,000 / 2 is 16,000 bytes, or 8,000 samples of 16 bits: more than half a second of
    // audio must reach the request.
    EXPECT_GT(wav.size(), speaker::kWavHeaderBytes + 2 * kLiveRate / 2) << "the whole utterance";
    EXPECT_EQ(language, "en");
    // A promise can be set only once, so a second request in the same run would throw here.
    asked.set_value();
    return c.reply;
  });
  ASSERT_TRUE(testing_support::deliver_utterance(input_, kLiveRate));
  ASSERT_EQ(asked.get_future().wait_for(testing_support::kPatience), std::future_status::ready);
  ASSERT_TRUE(log_.wait_for(c.logged)) << log_.text();
  // No stop is requested in this branch: the failed request alone must end the loop.
  if (!c.reply) {
    const Result<void> result = ended();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.reply.error()) << "a failed request ends the run with its text";
  } else {
    // The line is written before the transcript is handed on: only a loop
    // that has ended has delivered everything it will.
    stop_.request();
    ASSERT_TRUE(ended());
  }
  EXPECT_EQ(delivered(), c.delivered);
}

// The outer whitespace goes before the text is logged or delivered. A bare thank you is dropped
// although it is not empty. The failing request waits only for an early log line, since its error
// text comes back as the run's result.
INSTANTIATE_TEST_SUITE_P(
    Loop, TranscriptOutcomes,
    ::testing::Values(
        TranscriptCase{"Speech", std::string("  Hello there \n"), {"Hello there"},
                       "GROQ: Transcript received: Hello there"},
        TranscriptCase{"Filler", std::string(" thank you. "), {},
                       "GROQ: Ignoring hallucinated/empty transcript: \"thank you.\""},
        TranscriptCase{"RequestFails", error("Groq API error (401 Unauthorized): bad key"), {}, "GROQ: Received"}),
    [](const auto& info) { return info.param.name; });

struct StreamFailureCase {
  const char* name;
  std::size_t loud_chunks;  // 20 ms each, delivered before the stream fails
  std::vector<std::string> delivered;
  friend void PrintTo(const StreamFailureCase& c, std::ostream* out) { *out << c.name; }
};

class StreamFailures : public LiveTranscriptionTest, public ::testing::WithParamInterface<StreamFailureCase> {};

// The sound server going away fails the microphone's stream: the run used to
// go on hearing nothing. It ends with the stream's error instead, after
// transcribing the speech it was collecting.
TEST_P(StreamFailures, TheRunEndsWithTheStreamsErrorAfterWhatCameBefore) {
  const StreamFailureCase& c = GetParam();
  start([](const std::string&, const std::optional<std::string>&, const std::stop_token&) {
    return Result<std::string>(std::string("said before the failure"));
  });
  // 16,000 / 50 = 320 samples, which is 20 ms.
  const std::vector<float> loud(kLiveRate / 50, 0.5f);
  // No silence follows the loud chunks, so the 25 of them (half a second) are an utterance still
  // open when the stream fails. With no chunks at all there is nothing to transcribe, and the
  // delivered list stays empty.
  for (std::size_t i = 0; i < c.loud_chunks; ++i) ASSERT_TRUE(input_.deliver(loud));
  input_.report_error("Connection terminated");
  const Result<void> result = ended();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Mic stream failed: Connection terminated");
  EXPECT_EQ(delivered(), c.delivered);
}

INSTANTIATE_TEST_SUITE_P(
    Loop, StreamFailures,
    ::testing::Values(StreamFailureCase{"WhileWaitingForSpeech", 0, {}},
                      StreamFailureCase{"InTheMiddleOfAnUtterance", 25, {"said before the failure"}}),
    [](const auto& info) { return info.param.name; });

TEST_F(LiveTranscriptionTest, ATranscriptComingBackAfterTheStopIsDropped) {
  start([this](const std::string&, const std::optional<std::string>&, const std::stop_token&) {
    // Requesting the stop inside the callback fixes the order: the transcript always returns after
    // the stop, with no timing involved.
    stop_.request();  // the interview ends while the service works
    return Result<std::string>(std::string("words of the ended interview"));
  });
  ASSERT_TRUE(testing_support::deliver_utterance(input_, kLiveRate));
  EXPECT_TRUE(ended()) << "a stop is no error";
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(log_.count("TRANSCRIPTION: Dropped transcript of a stopped run"), 1u) << log_.text();
  EXPECT_FALSE(input_.running()) << "the loop lets the microphone go";
}

TEST_F(LiveTranscriptionTest, TheStopAbortsTheRequestInFlight) {
  std::promise<void> asked;
  start([&](const std::string&, const std::optional<std::string>&, const std::stop_token& token) {
    asked.set_value();
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // The predicate is always false, so only the token's stop request ends this wait. If the loop
    // did not pass its stop on to the request, the run would hang and ended() would report it.
    never.wait(lock, token, [] { return false; });
    return Result<std::string>(error("Failed to send request to Groq: aborted"));
  });
  ASSERT_TRUE(testing_support::deliver_utterance(input_, kLiveRate));
  // The stop must come after the request has begun. Earlier, it could end the loop before there
  // was anything to abort.
  ASSERT_EQ(asked.get_future().wait_for(testing_support::kPatience), std::future_status::ready);
  stop_.request();
  EXPECT_TRUE(ended()) << "ending through the stop is no error, even with the request cut off";
  EXPECT_TRUE(delivered().empty());
  EXPECT_EQ(log_.count("Dropped transcript"), 0u) << "nothing came back to drop";
}

TEST_F(LiveTranscriptionTest, AMicrophoneThatCannotOpenEndsTheRunWithItsError) {
  // The run ends by itself, so it is called directly on the test's thread. The callbacks are left
  // empty because the microphone fails before one is needed.
  input_.has_device = false;
  const Result<void> result = run_live_transcription(
      speaker::LiveTranscription{.microphone = input_,
                                 .muted = muted_,
                                 .stop = stop_,
                                 .language_hint = {},
                                 .transcribe = {},
                                 .deliver = {},
                                 .receive_timeout = speaker::kReceiveTimeout},
      log_.stream());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), speaker::kNoDefaultMicrophone);
}

}  // namespace
