/*
 * Drives live transcription through the command dispatcher, with a scripted microphone and a local
 * HTTP fake in place of the device and the speech service. A typical test starts a run, waits
 * until the microphone runs, feeds it an utterance or ends the run, and then compares the whole
 * ordered event list and the capturing flag. A start answers before its run has done its work, so
 * what the run does is polled with a time limit rather than read at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "speaker/audio_state.h"
#include "speaker/mic_capture.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"
#include "support/scripted_input.h"
#include "support/speech_samples.h"
#include "window/overlay_window_ends.h"

namespace {

using testing_support::error_text;
using testing_support::ScriptedAnswer;
using testing_support::ScriptedInput;
using Events = std::vector<std::pair<std::string, std::string>>;

constexpr std::uint32_t kSpeechRate = 16'000;

struct Ender {
  const char* name;
  const char* command;  // none: the shell gives up the overlay's page
  Events events;        // what ending the first run sends
};

// Live transcription through the dispatcher: a scripted microphone, the speech
// service a fake on 127.0.0.1.
class TranscriptionCommandsTest : public ::testing::Test {
 protected:
  // Registration comes before audio(), which dereferences the looked-up state unchecked. With only
  // the main window open an event is recorded once; tests that add the overlay see each one twice.
  void SetUp() override {
    environment_.set("GROQ_API_KEY", "test-key");
    environment_.set("QUOREL_STT_BASE_URL", speech_.base_url());
    app::register_managed_state(app_.states());
    app_.fake_windows().add("main");
    microphone_->config = speaker::InputConfig{1, kSpeechRate, speaker::SampleFormat::f32, "f32"};
    // The factory holds its own shared_ptr and hands every start the same input, which is why
    // streams_built() counts across runs.
    audio().microphone = [microphone = microphone_] { return microphone; };
  }

  speaker::AudioState& audio() { return *app_.states().find<speaker::AudioState>(); }

  ipc::Reply call(const std::string& command, const std::string& args = "{}") {
    return testing_support::invoke(dispatcher_, command, args);
  }

  // Waits for condition with a limit far beyond what any run needs.
  static bool eventually(const std::function<bool()>& condition) {
    return testing_support::eventually(condition, testing_support::kPatience);
  }

  bool event_arrived(const std::string& event) {
    return eventually([&] {
      for (const auto& [name, payload] : app_.events()) {
        if (name == event) return true;
      }
      return false;
    });
  }

  // The guard is a temporary that lives until the return statement ends. EndingOrder holds the
  // same lock itself and so calls this only after its block has closed.
  bool capturing() { return **audio().is_capturing->lock(); }

  // Ends the running run from outside as ender does; the reply's JSON.
  std::string end_run(const Ender& ender) {
    // The page-given-up path has no command reply, so its success is mapped to the text a
    // successful command answers; callers then check every ender against "null".
    if (ender.command != nullptr) return call(ender.command).json;
    return window::stop_what_given_up_page_ran(app_, "overlay") ? "null" : "the overlay was not recognised";
  }

  // Declaration order matters: members are destroyed in reverse, so the dispatcher goes before the
  // task pool and the app it was built on, and the fake service outlives them all.
  testing_support::FakeHttpService speech_;
  testing_support::ScopedEnvironment environment_;
  std::shared_ptr<ScriptedInput> microphone_ = std::make_shared<ScriptedInput>();
  testing_support::FakeApp app_;
  runtime::TaskPool tasks_;
  ipc::Dispatcher dispatcher_{ipc::command_table(), app_, tasks_};
};

struct EndingCase {
  const char* name;
  std::function<void(ScriptedInput&, testing_support::FakeHttpService&)> script;
  const char* error;
  bool overlay_open;
};

class RunEndings : public TranscriptionCommandsTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(RunEndings, TheRunEndsWithStartedErrorStoppedAndFreesTheSlot) {
  const EndingCase& c = GetParam();
  c.script(*microphone_, speech_);
  if (c.overlay_open) app_.fake_windows().add("overlay");

  // A missing device does not show in the reply: the start still answers null and the failure
  // follows as an event.
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  // Without a device no stream would ever run and this wait would time out. With one, the service
  // can refuse only after an utterance is sent to it.
  if (microphone_->has_device) {
    ASSERT_TRUE(eventually([&] { return microphone_->running(); }));
    ASSERT_TRUE(testing_support::deliver_utterance(*microphone_, kSpeechRate));
  }
  ASSERT_TRUE(event_arrived("transcription-stopped"));

  Events expected;
  // Each open window gets its own copy, and the copies of one event are adjacent: with the overlay
  // the list is started, started, error, error, stopped, stopped.
  const std::size_t copies = c.overlay_open ? 2 : 1;
  for (const auto& [event, payload] :
       Events{{"transcription-started", "null"},
              {"transcription-error", json::to_text(std::string(c.error))},
              {"transcription-stopped", "null"}}) {
    for (std::size_t i = 0; i < copies; ++i) expected.emplace_back(event, payload);
  }
  // The wait above ends at the first stopped event, so the second copy may still be on its way.
  // Waiting for at least the expected size lets a surplus event show as a difference below.
  EXPECT_TRUE(eventually([&] { return app_.events().size() >= expected.size(); }));
  EXPECT_EQ(app_.events(), expected);
  EXPECT_FALSE(capturing());
  EXPECT_TRUE(eventually([&] { return !microphone_->running(); }));
  EXPECT_EQ(call("start_groq_transcription").json, "null") << "the ended run left the slot free";
}

INSTANTIATE_TEST_SUITE_P(
    Dispatcher, RunEndings,
    ::testing::Values(
        EndingCase{"NoMicrophone", [](ScriptedInput& input, auto&) { input.has_device = false; },
                   speaker::kNoDefaultMicrophone, false},
        EndingCase{"NoMicrophoneWithOverlay", [](ScriptedInput& input, auto&) { input.has_device = false; },
                   speaker::kNoDefaultMicrophone, true},
        EndingCase{"ServiceRefuses",
                   [](ScriptedInput&, testing_support::FakeHttpService& speech) {
                     speech.answer({401, R"({"error":"bad key"})"});
                   },
                   R"(Groq API error (401 Unauthorized): {"error":"bad key"})", false}),
    [](const auto& info) { return info.param.name; });

TEST_F(TranscriptionCommandsTest, WithoutAKeyNothingStarts) {
  environment_.set("GROQ_API_KEY", std::nullopt);
  // With the slot taken beforehand, a start that looked at the slot first would answer
  // "Transcription already running" instead of the key error.
  ASSERT_TRUE(audio().task->reserve().value());  // the key is checked first, even before the slot
  EXPECT_EQ(error_text(call("start_groq_transcription")),
            "GROQ_API_KEY not found. Add it to a .env file in the project root.");
  EXPECT_FALSE(capturing());
  EXPECT_TRUE(app_.events().empty());
}

TEST_F(TranscriptionCommandsTest, OverlappingStartsLeaveOneRun) {
  std::vector<std::future<ipc::Reply>> replies;
  for (int i = 0; i < 4; ++i) {
    // The async policy gives each call its own thread; a deferred one would run at get(), one
    // after another, and nothing would overlap.
    replies.push_back(std::async(std::launch::async, [this] { return call("start_groq_transcription"); }));
  }
  std::vector<std::string> outcomes;
  for (auto& reply : replies) outcomes.push_back(error_text(reply.get()));
  // Which call wins is open, so the outcomes are compared sorted; '<' comes before 'T', which puts
  // the success first.
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, (std::vector<std::string>{"<ok: null>", "Transcription already running",
                                                "Transcription already running", "Transcription already running"}));
  ASSERT_TRUE(eventually([&] { return microphone_->running(); }));

  ASSERT_EQ(call("stop_groq_transcription").json, "null");
  EXPECT_TRUE(eventually([&] { return !microphone_->running(); })) << "the one run was the tracked one";
  EXPECT_EQ(microphone_->streams_built(), 1u);
  EXPECT_EQ(app_.events(), (Events{{"transcription-started", "null"}, {"transcription-stopped", "null"}}));
}

// The three ways a run is ended from outside.
const std::vector<Ender> kEnders = {
    {"Stop", "stop_groq_transcription", {{"transcription-stopped", "null"}}},
    {"OverlayClosed",
     "close_interview_overlay",
     {{"interview-ended", R"({"reportId":null,"candidateId":null,"roleId":null})"}, {"transcription-stopped", "null"}}},
    {"OverlayPageGivenUp", nullptr, {{"transcription-stopped", "null"}}},
};

class EndThenStart : public TranscriptionCommandsTest, public ::testing::WithParamInterface<Ender> {};

// Closing the overlay answers at once: the first run's watcher may never see
// the capturing flag cleared before the new start sets it again.
TEST_P(EndThenStart, TheNewRunLivesAndTheOldOneLetsTheMicrophoneGo) {
  const Ender& c = GetParam();
  // The spaces around the text show that the result event carries it trimmed. The first run is fed
  // no utterance, so only the second one uses this answer.
  speech_.answer({200, R"({"text":" second interview "})"});
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  ASSERT_TRUE(eventually([&] { return microphone_->running(); }));
  ASSERT_EQ(end_run(c), "null");
  ASSERT_EQ(call("start_groq_transcription").json, "null");

  // Two streams built is not enough, as the first could still be running; the utterance is
  // delivered only once the new stream alone is left.
  ASSERT_TRUE(eventually([&] { return microphone_->streams_built() == 2 && microphone_->only_the_newest_runs(); }));
  ASSERT_TRUE(testing_support::deliver_utterance(*microphone_, kSpeechRate));
  ASSERT_TRUE(event_arrived("transcription-result"));
  Events expected{{"transcription-started", "null"}};
  // For OverlayClosed the list becomes started, interview-ended, stopped, started, result. A stray
  // stopped event from the old run would break the match.
  expected.insert(expected.end(), c.events.begin(), c.events.end());
  expected.insert(expected.end(),
                  {{"transcription-started", "null"}, {"transcription-result", R"("second interview")"}});
  EXPECT_EQ(app_.events(), expected);
  // The old run's cleanup must not clear the flag that the new run has set, nor free its slot.
  EXPECT_TRUE(capturing());
  EXPECT_EQ(error_text(call("start_groq_transcription")), "Transcription already running");
}

INSTANTIATE_TEST_SUITE_P(
    Dispatcher, EndThenStart,
    ::testing::ValuesIn(kEnders),
    [](const auto& info) { return info.param.name; });

TEST_F(TranscriptionCommandsTest, AStopDuringAStalledRequestEndsTheRunWithoutItsTranscript) {
  speech_.answer({200, R"({"text":"too late"})", "application/json", std::chrono::minutes(10)});
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  ASSERT_TRUE(eventually([&] { return microphone_->running(); }));
  ASSERT_TRUE(testing_support::deliver_utterance(*microphone_, kSpeechRate));
  // Until the request has reached the service, a stop would only interrupt the collecting and not
  // the stalled request.
  ASSERT_TRUE(eventually([&] { return speech_.requests().size() == 1; }));

  ASSERT_EQ(call("stop_groq_transcription").json, "null");
  EXPECT_TRUE(eventually([&] { return !microphone_->running(); })) << "the stop cut the request off";
  EXPECT_EQ(app_.events(), (Events{{"transcription-started", "null"}, {"transcription-stopped", "null"}}));
}

// The stop, and the overlay's closing, used to clear the flag before they
// took the run out of the slot: a start landing between the two found the
// flag cleared under it and then had its own run taken and aborted, which
// left the flag set with nothing running. Holding the flag's lock shows the
// order: the run must end before the ending reaches the flag.
class EndingOrder : public TranscriptionCommandsTest, public ::testing::WithParamInterface<Ender> {};

TEST_P(EndingOrder, TakesTheRunOutOfTheSlotBeforeItTouchesTheFlag) {
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  ASSERT_TRUE(eventually([&] { return microphone_->running(); }));
  // Declared outside the block so that the lock is released before get(), or the future's
  // destructor, waits for the ending.
  std::future<std::string> ended;
  {
    auto flag = audio().is_capturing->lock();
    ASSERT_TRUE(flag);
    // The ending needs the flag's lock to finish, so on this thread it would never return.
    ended = std::async(std::launch::async, [this] { return end_run(GetParam()); });
    // An ending that went for the flag first would be stuck on the lock here, with the run
    // untouched and the microphone still running.
    EXPECT_TRUE(eventually([&] { return !microphone_->running(); })) << "the run was still in the slot";
  }
  ASSERT_EQ(ended.get(), "null");
  EXPECT_FALSE(capturing());
  Events expected{{"transcription-started", "null"}};
  expected.insert(expected.end(), GetParam().events.begin(), GetParam().events.end());
  EXPECT_EQ(app_.events(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dispatcher, EndingOrder,
    ::testing::ValuesIn(kEnders),
    [](const auto& info) { return info.param.name; });

// As the sound server going away does: the run used to say nothing and keep
// the flag set while it heard nothing.
TEST_F(TranscriptionCommandsTest, AFailedMicrophoneStreamEndsTheRunWithItsError) {
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  ASSERT_TRUE(eventually([&] { return microphone_->running(); }));
  microphone_->report_error("Connection terminated");
  ASSERT_TRUE(event_arrived("transcription-stopped"));
  EXPECT_EQ(app_.events(), (Events{{"transcription-started", "null"},
                                   {"transcription-error", R"("Mic stream failed: Connection terminated")"},
                                   {"transcription-stopped", "null"}}));
  EXPECT_FALSE(capturing());
  EXPECT_TRUE(eventually([&] { return !microphone_->running(); }));
  EXPECT_EQ(call("start_groq_transcription").json, "null") << "the ended run left the slot free";
}

TEST_F(TranscriptionCommandsTest, StopWithNothingRunningStillTellsThePage) {
  app_.fake_windows().add("overlay");
  // The slot is empty, yet the event is sent, once to each of the two open windows.
  ASSERT_EQ(call("stop_groq_transcription").json, "null");
  EXPECT_EQ(app_.events(), (Events{{"transcription-stopped", "null"}, {"transcription-stopped", "null"}}));
}

TEST_F(TranscriptionCommandsTest, MutingIsAFlagThatEveryStartClears) {
  // Set before a run exists; the start has to reset it, or the new run would begin muted.
  ASSERT_EQ(call("set_transcription_muted", R"({"muted":true})").json, "null");
  EXPECT_TRUE(audio().transcription_muted->load());
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  EXPECT_FALSE(audio().transcription_muted->load());
}

}  // namespace
