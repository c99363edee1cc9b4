/*
 * Exercises the audio commands the way the page does: JSON arguments go through the dispatcher,
 * and the tests judge the reply, the events sent to the page and what is left behind. The fixture
 * puts scripted system audio into the managed state, so a test sets the script first and then
 * starts a capture. Captures and live transcription share one capturing flag and one task slot,
 * and much of the file checks that both are right again after failures, stops, runs that end by
 * themselves and overlapping commands. Hooks that run just before a stream opens place a second
 * action inside a start. The rest covers settings, the access check, the rate probe and the volume
 * control.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <future>
#include <limits>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "json/json.h"
#include "speaker/audio_state.h"
#include "support/capture_events.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"
#include "support/scripted_input.h"
#include "support/scripted_system_audio.h"
#include "support/temp_dir.h"

namespace {

using speaker::commands::VadConfig;
using testing_support::error_text;
using testing_support::event_names;
using testing_support::ScriptedSystemAudio;
using Events = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;

// The text a lock reports once a task has thrown while holding it; the failed-store test expects
// it behind the start's own prefix.
constexpr const char* kPoisoned = "poisoned lock: another task failed inside";

// Serves both as command argument and as expected reply, so settings are compared as exact JSON
// text.
std::string to_json(const VadConfig& config) { return json::to_text(config); }

// The file's text; empty when it cannot be read (yet).
std::string file_text(const std::filesystem::path& path) {
  // A stream that failed to open yields no characters, which is how a missing file comes out as an
  // empty string.
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// System-audio capture through the dispatcher, with scripted system audio.
class SystemAudioCommandsTest : public ::testing::Test {
 protected:
  // The states must be registered before audio() is used, and the scripted source must be in place
  // before the first command opens a device.
  void SetUp() override {
    app::register_managed_state(app_.states());
    app_.fake_windows().add("main");
    audio().system_audio = system_audio_->source();
  }

  // Dereferences the lookup unchecked, so it may be used only after SetUp has registered the
  // states.
  speaker::AudioState& audio() { return *app_.states().find<speaker::AudioState>(); }

  ipc::Reply call(const std::string& command, const std::string& args = "{}") {
    return testing_support::invoke(dispatcher_, command, args);
  }
  // Runs the command on its own thread, with its name copied in. The future's destructor waits for
  // that thread, so a future local to a test cannot outlive the fixture it uses.
  std::future<ipc::Reply> call_later(const std::string& command) {
    return std::async(std::launch::async, [this, command] { return call(command); });
  }

  static bool eventually(const std::function<bool()>& condition) {
    return testing_support::eventually(condition, testing_support::kPatience);
  }

  // Reads the flag under its own lock, which is separate from the slot's, so it still works in the
  // test that poisons the slot.
  bool capturing() { return **audio().is_capturing->lock(); }
  // Finds out by trying: it reserves the slot and gives the reservation straight back. A failed
  // lock and an occupied slot both count as not free. The probe is itself a reservation, so a test
  // that relies on the slot's first generation must not call this beforehand.
  bool slot_free() {
    Result<std::optional<speaker::TaskSlot::Generation>> reserved = audio().task->reserve();
    if (!reserved || !*reserved) return false;
    // Released by its own generation, so the probe gives back only what it took. A reservation
    // left behind would block the next start.
    EXPECT_TRUE(audio().task->release_if(**reserved));
    return true;
  }
  // Nothing runs and nothing opened is left: the state of a fresh start. A
  // run that ends by itself drops its stream before it leaves the slot, and
  // clears the flag as it leaves, so the flag is read once the slot is free.
  void expect_idle() {
    // Polled, because a run drops its stream on its own task, possibly after the command has
    // replied.
    EXPECT_TRUE(eventually([&] { return system_audio_->streams_alive() == 0; })) << "a stream outlived its capture";
    EXPECT_EQ(system_audio_->inputs_alive(), 0u);
    EXPECT_TRUE(eventually([&] { return slot_free(); }));
    EXPECT_FALSE(capturing());
  }
  std::size_t count(const std::string& event) {
    const Names names = event_names(app_);
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), event));
  }

  // Declaration order matters from here on: dispatcher_ is built from app_ and tasks_, so it comes
  // after them and is destroyed before them. The scripted audio is declared first and outlives all
  // three.
  std::shared_ptr<ScriptedSystemAudio> system_audio_ = std::make_shared<ScriptedSystemAudio>();
  testing_support::FakeApp app_;
  runtime::TaskPool tasks_;
  ipc::Dispatcher dispatcher_{ipc::command_table(), app_, tasks_};
};

TEST_F(SystemAudioCommandsTest, ACaptureRunsFromStartToStop) {
  ASSERT_EQ(call("start_system_audio_capture", R"({"deviceId":"sink-a"})").json, "null");
  EXPECT_EQ(app_.events(), (Events{{"capture-started", "48000"}}));
  EXPECT_EQ(call("get_capture_status").json, "true");
  // A second start is refused while the first runs, and it must not disturb it: the stop below
  // still finds one capture to end.
  EXPECT_EQ(error_text(call("start_system_audio_capture")), "Capture already running");

  ASSERT_EQ(call("stop_system_audio_capture").json, "null");
  expect_idle();
  EXPECT_EQ(call("get_capture_status").json, "false");
  EXPECT_EQ(app_.events(), (Events{{"capture-started", "48000"}, {"capture-stopped", "null"}}));
  // Both device forms reach the device choice as the page sent them.
  ASSERT_EQ(call("start_system_audio_capture", R"({"vadConfig":null,"deviceId":null})").json, "null");
  // Three starts were sent but only two devices were requested, since the refused one never got as
  // far as choosing a device. A null device and an absent one both mean the default.
  EXPECT_EQ(system_audio_->requested_devices(),
            (std::vector<std::optional<std::string>>{"sink-a", std::nullopt}));
}

// One way for a start to fail after its settings were accepted, with the reply's error and the
// line printed for it.
struct StartFailure {
  const char* name;
  ScriptedSystemAudio::Script script;
  const char* error;
  const char* diagnostic;  // the line on standard error, if any
  friend void PrintTo(const StartFailure& c, std::ostream* out) { *out << c.name; }
};

class StartFailures : public SystemAudioCommandsTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(StartFailures, LeaveNoFlagNoSlotEntryAndNothingOpen) {
  const StartFailure& c = GetParam();
  system_audio_->script(c.script);
  VadConfig given;
  // Differs from the default of 1024, so the last check can tell stored settings from untouched
  // ones.
  given.hop_size = 512;
  testing_support::CapturedOutput captured(stderr);
  const ipc::Reply reply = call("start_system_audio_capture", R"({"vadConfig":)" + to_json(given) + "}");
  const std::string diagnostics = captured.text();
  EXPECT_EQ(error_text(reply), c.error);
  // An empty diagnostic is found in any text, so StreamRefused makes no demand on the error
  // output.
  EXPECT_NE(diagnostics.find(c.diagnostic), std::string::npos) << diagnostics;
  expect_idle();
  // Not even "capture-started" may be sent: the page hears of a capture only once the device is
  // open and its rate accepted.
  EXPECT_TRUE(app_.events().empty());
  EXPECT_EQ(call("get_vad_config").json, to_json(given)) << "checked settings stay stored after a later failure";
}

// The two rates lie one step outside the accepted range of 8000 to 96000; the edges themselves
// have their own test below. Fields a script leaves out keep their defaults. The names become part
// of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, StartFailures,
    ::testing::Values(
        StartFailure{"NoDevice", {.create_error = "no sink"}, "Failed to access system audio: no sink",
                     "[error] Failed to create speaker input: no sink\n"},
        StartFailure{"StreamRefused", {.stream_error = "record refused"},
                     "Failed to access system audio: record refused", ""},
        StartFailure{"RateTooLow", {.sample_rate = 7999}, "Invalid sample rate: 7999. Expected 8000-96000 Hz",
                     "[error] Invalid sample rate: 7999\n"},
        StartFailure{"RateTooHigh", {.sample_rate = 96001}, "Invalid sample rate: 96001. Expected 8000-96000 Hz",
                     "[error] Invalid sample rate: 96001\n"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SystemAudioCommandsTest, TheRatesAtTheEdgesAreAccepted) {
  for (const std::uint32_t rate : {8000u, 96000u}) {
    system_audio_->script({.sample_rate = rate});
    ASSERT_EQ(call("start_system_audio_capture").json, "null") << rate;
    ASSERT_EQ(call("stop_system_audio_capture").json, "null");
  }
  // Each rate must give its own pair in order, which also shows that a stop frees the slot for the
  // start that follows at once.
  EXPECT_EQ(app_.events(), (Events{{"capture-started", "8000"},
                                   {"capture-stopped", "null"},
                                   {"capture-started", "96000"},
                                   {"capture-stopped", "null"}}));
  expect_idle();
}

TEST_F(SystemAudioCommandsTest, StopWithNothingRunningWaitsHalfASecondAndTellsThePage) {
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(call("stop_system_audio_capture").json, "null");
  const auto took = std::chrono::steady_clock::now() - before;
  // The lower bound is the stop's fixed wait, which it keeps even when there is nothing to end.
  // The upper bound is loose, so that a busy machine does not fail the test.
  EXPECT_GE(took, 500ms);
  EXPECT_LT(took, 10s);
  EXPECT_EQ(app_.events(), (Events{{"capture-stopped", "null"}}));
}

// A stream that ends at once may end its run before the start stores the
// run's handle; a later end always comes after. Neither is a failure, and
// both leave the state of a fresh start without "capture-stopped".
TEST_F(SystemAudioCommandsTest, ARunEndingByItselfLeavesNoFlagAndAnEmptySlot) {
  // Repeated because the order of the run's end and the storing of its handle is up to the
  // scheduler; several rounds give both orders a chance.
  for (int round = 0; round < 10; ++round) {
    system_audio_->script({.ended_at_once = true});
    ASSERT_EQ(call("start_system_audio_capture").json, "null") << round;
    expect_idle();
  }
  // Back to a stream that stays open, so that the end below comes clearly after the start has
  // finished.
  system_audio_->script({});
  ASSERT_EQ(call("start_system_audio_capture").json, "null");
  system_audio_->newest_feed().end();
  expect_idle();
  // Ten rounds plus the late end make eleven starts, none of them followed by a stop event.
  EXPECT_EQ(count("capture-started"), 11u);
  EXPECT_EQ(count("capture-stopped"), 0u);
  EXPECT_EQ(call("get_capture_status").json, "false");
}

TEST_F(SystemAudioCommandsTest, AManualStopEndsAContinuousRecordingWhichDeliversAndEndsTheRun) {
  VadConfig continuous;
  // With detection switched off the capture records continuously until it is told to stop, instead
  // of cutting the audio by speech.
  continuous.enabled = false;
  ASSERT_EQ(call("start_system_audio_capture", R"({"vadConfig":)" + to_json(continuous) + "}").json, "null");
  testing_support::SampleFeed feed = system_audio_->newest_feed();
  feed.push(0.2f, 480);
  // The samples must have been taken before the manual stop, or the recording could end without
  // them and deliver nothing.
  ASSERT_TRUE(feed.wait_until_drained());

  ASSERT_EQ(call("manual_stop_continuous").json, "null");
  expect_idle();
  // The manual stop is announced first, then the recording is delivered, and only then is it
  // reported as stopped. "capture-stopped" is missing because the run ended itself and no capture
  // stop was called.
  EXPECT_EQ(event_names(app_), (Names{"capture-started", "continuous-recording-start", "manual-stop-continuous",
                                      "speech-detected", "continuous-recording-stopped"}));
  // One delivery of exactly the 480 samples pushed, 10 ms at 48 kHz: nothing lost and nothing
  // added.
  EXPECT_EQ(testing_support::delivered_lengths(app_, 48'000), std::vector<std::size_t>{480});
}

// Live transcription with a scripted microphone; its speech service is never
// reached.
class WithTranscription : public SystemAudioCommandsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, since it registers the state that audio() looks up below.
    SystemAudioCommandsTest::SetUp();
    environment_.set("GROQ_API_KEY", "test-key");
    environment_.set("QUOREL_STT_BASE_URL", speech_.base_url());
    microphone_->config = speaker::InputConfig{1, 16'000, speaker::SampleFormat::f32, "f32"};
    // The factory holds its own share of the microphone, so the state and the test work with the
    // same object and the test can watch whether it runs.
    audio().microphone = [microphone = microphone_] { return microphone; };
  }

  testing_support::FakeHttpService speech_;
  testing_support::ScopedEnvironment environment_;
  std::shared_ptr<testing_support::ScriptedInput> microphone_ = std::make_shared<testing_support::ScriptedInput>();
};

TEST_F(WithTranscription, AStartDuringTranscriptionFailsAndTheStopEndsTheTranscription) {
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  // Waits until the transcription really has the microphone, so that the refused start below meets
  // a running one.
  ASSERT_TRUE(eventually([&] { return microphone_->running(); }));

  EXPECT_EQ(error_text(call("start_system_audio_capture")), "Capture already running");
  // The start was turned away before it chose a device, and the transcription goes on undisturbed.
  EXPECT_TRUE(system_audio_->requested_devices().empty());
  EXPECT_TRUE(microphone_->running());

  // This stop ends whatever holds the shared slot and flag, so it reaches a transcription as well
  // as a capture.
  ASSERT_EQ(call("stop_system_audio_capture").json, "null");
  EXPECT_TRUE(eventually([&] { return !microphone_->running(); }));
  expect_idle();
  EXPECT_EQ(count("capture-stopped"), 1u);
}

// The stop used to clear the flag after its wait whatever had started in the
// meantime, which ended a transcription started during that wait.
TEST_F(WithTranscription, ATranscriptionStartedWhileAStopWaitsKeepsRunning) {
  ASSERT_EQ(call("start_system_audio_capture").json, "null");
  testing_support::SampleFeed capture = system_audio_->newest_feed();
  std::future<ipc::Reply> stopped = call_later("stop_system_audio_capture");
  // The dropped stream shows that the stop has ended the capture and is now in its half-second
  // wait, which is the moment the transcription has to start in.
  ASSERT_TRUE(capture.wait_until_dropped());
  ASSERT_EQ(call("start_groq_transcription").json, "null");
  // The stop must have finished completely before the checks below, because its last steps are the
  // ones that could harm the transcription.
  ASSERT_EQ(stopped.get().json, "null");

  std::this_thread::sleep_for(200ms);  // several turns of the transcription's watcher
  EXPECT_TRUE(capturing());
  EXPECT_TRUE(microphone_->running());
  // The refusal shows that the slot still belongs to the transcription, not only that the flag is
  // set.
  EXPECT_EQ(error_text(call("start_system_audio_capture")), "Capture already running");
  ASSERT_EQ(call("stop_groq_transcription").json, "null");
  EXPECT_TRUE(eventually([&] { return !microphone_->running(); }));
}

// Starts used to check the slot and store their task in two lock sections, so
// overlapping starts could each start a capture, one of them untracked.
TEST_F(SystemAudioCommandsTest, OverlappingStartsLeaveOneTrackedCapture) {
  // Holds the winning start inside its opening phase for 20 ms, so that the other three arrive
  // while it has only a reservation and no stored task.
  system_audio_->script({.before_stream = [] { std::this_thread::sleep_for(20ms); }});
  std::vector<std::future<ipc::Reply>> replies;
  for (int i = 0; i < 4; ++i) replies.push_back(call_later("start_system_audio_capture"));
  std::vector<std::string> outcomes;
  for (auto& reply : replies) outcomes.push_back(error_text(reply.get()));
  // Which of the four wins is open, so the outcomes are sorted; '<' sorts before 'C', which puts
  // the successful one first.
  std::sort(outcomes.begin(), outcomes.end());
  EXPECT_EQ(outcomes, (Names{"<ok: null>", "Capture already running", "Capture already running",
                             "Capture already running"}));
  // The losers must be turned away before they open anything, so a single stream is made for four
  // starts.
  EXPECT_EQ(system_audio_->streams_made(), 1u);

  ASSERT_EQ(call("stop_system_audio_capture").json, "null");
  expect_idle();
}

TEST_F(SystemAudioCommandsTest, AFailedStoreAbortsTheCaptureAndClearsTheFlag) {
  // Poisons the slot's lock while the start holds its reservation (the first
  // one of this slot).
  system_audio_->script({.before_stream = [this] {
    // The throw happens while if_latest holds the slot's lock, and that poisons it. The call runs
    // only for the newest generation, which is 1 here because the start made the slot's first
    // reservation.
    EXPECT_THROW((void)audio().task->if_latest(1, [] { throw std::runtime_error("failed inside"); }),
                 std::runtime_error);
  }});
  EXPECT_EQ(error_text(call("start_system_audio_capture")), std::string("Failed to store task: ") + kPoisoned);
  EXPECT_FALSE(capturing());
  // The checks are spelled out here because expect_idle would fail: it reserves the slot to see
  // whether it is free, and a poisoned lock refuses that.
  EXPECT_TRUE(eventually([&] { return system_audio_->streams_alive() == 0; }));
  // The event had already gone out when the store failed, and no "capture-stopped" follows it.
  EXPECT_EQ(app_.events(), (Events{{"capture-started", "48000"}}));
}

// A stop that lands while a start opens the device takes the start's
// reservation out; the start then ends the capture it made itself and leaves
// the flag clear, even though it set it after the stop had cleared it.
TEST_F(SystemAudioCommandsTest, AStopDuringAStartLeavesNoCaptureAndNoFlag) {
  // Declared outside the hook because the hook only launches the stop; a future local to the hook
  // would wait there for the stop to finish.
  std::future<ipc::Reply> stopped;
  system_audio_->script({.before_stream = [&] {
    stopped = call_later("stop_system_audio_capture");
    // 400 ms is also shorter than the stop's half-second wait, so the start carries on while the
    // stop is still under way and sends its event before the stop sends its own.
    std::this_thread::sleep_for(400ms);  // past the stop's clearing of the flag
  }});
  // The start still answers with success, although the capture it made is already ended when
  // nothing of its reservation is left.
  ASSERT_EQ(call("start_system_audio_capture").json, "null");
  ASSERT_EQ(stopped.get().json, "null");
  expect_idle();
  EXPECT_EQ(app_.events(), (Events{{"capture-started", "48000"}, {"capture-stopped", "null"}}));
}

// One change applied to the default settings, with the error that both commands must give for it.
struct SettingsCase {
  const char* name;
  std::function<void(VadConfig&)> change;
  const char* error;  // "" when the settings are accepted
  friend void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }
};

class Settings : public SystemAudioCommandsTest, public ::testing::WithParamInterface<SettingsCase> {};

// Start used to store settings unchecked, and a chunk of no samples spun the
// task where no stop could land.
TEST_P(Settings, BothCommandsCheckThemAlikeBeforeStoringOrOpeningAnything) {
  const SettingsCase& c = GetParam();
  VadConfig config;
  c.change(config);
  // Read before either command runs, so the rejected cases can show that neither of them stored
  // anything.
  const std::string stored_before = call("get_vad_config").json;

  const ipc::Reply updated = call("update_vad_config", R"({"config":)" + to_json(config) + "}");
  // The two commands take the same record under different argument names, "config" and
  // "vadConfig".
  const ipc::Reply started = call("start_system_audio_capture", R"({"vadConfig":)" + to_json(config) + "}");
  if (*c.error == '\0') {
    EXPECT_EQ(error_text(updated), "<ok: null>");
    EXPECT_EQ(error_text(started), "<ok: null>");
    EXPECT_EQ(call("get_vad_config").json, to_json(config));
    ASSERT_EQ(call("stop_system_audio_capture").json, "null");
  } else {
    EXPECT_EQ(error_text(updated), c.error);
    EXPECT_EQ(error_text(started), c.error);
    EXPECT_EQ(call("get_vad_config").json, stored_before);
    // A rejected start must fail before it chooses a device, not after opening one.
    EXPECT_TRUE(system_audio_->requested_devices().empty());
    EXPECT_TRUE(app_.events().empty());
  }
  expect_idle();
}

constexpr std::size_t kMost = std::numeric_limits<std::size_t>::max();

// The rules are checked in a fixed order: sensitivity, recording length, chunk size, pre-roll.
// Cases that break several of them pin the order by expecting the first one's text. The pre-roll
// limit applies to the product: with the default chunk of 1024 samples, 938 chunks make 960512,
// just above 960000, while 937 would make 959488.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, Settings,
    ::testing::Values(
        SettingsCase{"Defaults", [](VadConfig&) {}, ""},
        SettingsCase{"SensitivityAtItsBounds", [](VadConfig& c) { c.sensitivity_rms = 1.0f; }, ""},
        SettingsCase{"SensitivityAboveOne", [](VadConfig& c) { c.sensitivity_rms = 5.0f; },
                     "Invalid sensitivity_rms: must be 0.0-1.0"},
        SettingsCase{"SensitivityBelowZero", [](VadConfig& c) { c.sensitivity_rms = -0.001f; },
                     "Invalid sensitivity_rms: must be 0.0-1.0"},
        SettingsCase{"AnHour", [](VadConfig& c) { c.max_recording_duration_secs = 3600; }, ""},
        SettingsCase{"OverAnHour", [](VadConfig& c) { c.max_recording_duration_secs = 3601; },
                     "Invalid max_recording_duration_secs: must be <= 3600 (1 hour)"},
        // Every rule broken at once: the first rule's text.
        SettingsCase{"AllWrong",
                     [](VadConfig& c) {
                       c.sensitivity_rms = 2.0f;
                       c.max_recording_duration_secs = 3601;
                       c.hop_size = 0;
                       c.pre_speech_chunks = kMost;
                     },
                     "Invalid sensitivity_rms: must be 0.0-1.0"},
        SettingsCase{"LengthBeforeChunk",
                     [](VadConfig& c) {
                       c.max_recording_duration_secs = 3601;
                       c.hop_size = 0;
                     },
                     "Invalid max_recording_duration_secs: must be <= 3600 (1 hour)"},
        SettingsCase{"NoSamplesPerChunk", [](VadConfig& c) { c.hop_size = 0; }, "Invalid hop_size: must be 1-65536"},
        SettingsCase{"LargestChunk",
                     [](VadConfig& c) {
                       c.hop_size = 65536;
                       // 65536 x 14 = 917504 stays within the pre-roll limit; one more chunk would
                       // make 983040 and fail for the wrong reason.
                       c.pre_speech_chunks = 14;
                     },
                     ""},
        SettingsCase{"ChunkTooLarge", [](VadConfig& c) { c.hop_size = 65537; }, "Invalid hop_size: must be 1-65536"},
        SettingsCase{"HugeChunk", [](VadConfig& c) { c.hop_size = kMost; }, "Invalid hop_size: must be 1-65536"},
        SettingsCase{"ChunkBeforePreRoll",
                     [](VadConfig& c) {
                       c.hop_size = 0;
                       // The chunk size has to be judged first: multiplied by zero, even this
                       // count gives a product of 0, which is within the limit.
                       c.pre_speech_chunks = kMost;
                     },
                     "Invalid hop_size: must be 1-65536"},
        SettingsCase{"LongestPreRoll",
                     [](VadConfig& c) {
                       c.hop_size = 1;
                       // Chunks of one sample make the product equal the count, so this sits
                       // exactly on the limit and the next case one above it.
                       c.pre_speech_chunks = 960000;
                     },
                     ""},
        SettingsCase{"PreRollOneSampleTooLong",
                     [](VadConfig& c) {
                       c.hop_size = 1;
                       c.pre_speech_chunks = 960001;
                     },
                     "Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 960000"},
        SettingsCase{"PreRollOneChunkTooLong", [](VadConfig& c) { c.pre_speech_chunks = 938; },
                     "Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 960000"},
        // A product that wraps round to a small number must not pass.
        SettingsCase{"PreRollProductWraps",
                     [](VadConfig& c) {
                       c.hop_size = 2;
                       // This is half the range of size_t, so doubling it wraps to exactly 0,
                       // which a plain comparison of the product would accept.
                       c.pre_speech_chunks = kMost / 2 + 1;
                     },
                     "Invalid pre_speech_chunks: hop_size x pre_speech_chunks must be at most 960000"}),
    [](const auto& info) { return info.param.name; });

TEST_F(SystemAudioCommandsTest, TheSettingsReadBackInTheirJsonFormAndAnIncompleteRecordChangesNothing) {
  // The text is compared as a whole, so the order of the keys and the way the numbers are written
  // count as well as the values.
  const std::string defaults =
      R"({"enabled":true,"hop_size":1024,"sensitivity_rms":0.012,"peak_threshold":0.035,"silence_chunks":45,)"
      R"("min_speech_chunks":7,"pre_speech_chunks":12,"noise_gate_threshold":0.003,"max_recording_duration_secs":180})";
  EXPECT_EQ(call("get_vad_config").json, defaults);
  // Both values differ from the defaults, so a record that was stored in part before the missing
  // fields were noticed would show in the last check.
  EXPECT_FALSE(call("update_vad_config", R"({"config":{"enabled":false,"hop_size":512}})").ok);
  EXPECT_FALSE(call("update_vad_config").ok);
  EXPECT_EQ(call("get_vad_config").json, defaults);
}

TEST_F(SystemAudioCommandsTest, TheAccessCheckOnlyChoosesTheDefaultDevice) {
  // A working default device is enough for the answer; no stream is opened, so the check cannot
  // tell whether recording would be refused.
  EXPECT_EQ(call("check_system_audio_access").json, "true");
  EXPECT_EQ(system_audio_->streams_made(), 0u);
  EXPECT_EQ(system_audio_->inputs_alive(), 0u);

  system_audio_->script({.create_error = "no sink"});
  testing_support::CapturedOutput captured(stderr);
  EXPECT_EQ(call("check_system_audio_access").json, "false");
  EXPECT_EQ(captured.text(), "[error] System audio access check failed: no sink\n");
  // Both checks asked for the default device, the failed one included.
  EXPECT_EQ(system_audio_->requested_devices(), (std::vector<std::optional<std::string>>{std::nullopt, std::nullopt}));
}

TEST_F(SystemAudioCommandsTest, TheRateProbeStartsAndDropsATap) {
  system_audio_->script({.sample_rate = 44'100});
  EXPECT_EQ(call("get_audio_sample_rate").json, "44100");
  // The rate is read from a real stream, which the probe must drop again without keeping the flag
  // or the slot.
  EXPECT_EQ(system_audio_->streams_made(), 1u);
  expect_idle();

  // A capture start refuses this same rate; the probe only reports what the device says.
  system_audio_->script({.sample_rate = 7999});
  EXPECT_EQ(call("get_audio_sample_rate").json, "7999") << "the probe checks no range";
  system_audio_->script({.create_error = "no sink"});
  EXPECT_EQ(error_text(call("get_audio_sample_rate")), "Failed to access system audio: no sink");
  system_audio_->script({.stream_error = "record refused"});
  EXPECT_EQ(error_text(call("get_audio_sample_rate")), "Failed to access system audio: record refused");
  expect_idle();
}

TEST_F(SystemAudioCommandsTest, TheAccessRequestStartsTheVolumeControlWithoutWaiting) {
  testing_support::TempDir bin;
  const std::filesystem::path ran = bin.path() / "ran";
  // It tells how many arguments it got, then stays open far longer than the
  // request may take, so that a request that waited for it shows.
  const std::filesystem::path control =
      bin.write("with/pavucontrol", "#!/bin/sh\necho \"$#\" > " + ran.string() + "\nexec /bin/sleep 600\n");
  ::chmod(control.c_str(), 0755);
  // Exists but stays empty, so looking up the program there fails with "No such file or
  // directory".
  std::filesystem::create_directories(bin.path() / "without");
  testing_support::ScopedEnvironment environment;

  environment.set("PATH", (bin.path() / "with").string());
  const auto before = std::chrono::steady_clock::now();
  ASSERT_EQ(call("request_system_audio_access").json, "null");
  // The bound is generous for a slow machine yet far below the 600 s the program stays open.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 60s);
  // Waits for the content and not for the file, since the shell creates the file before echo
  // writes to it. The 0 shows that the program was started without arguments.
  EXPECT_TRUE(eventually([&] { return file_text(ran) == "0\n"; })) << file_text(ran);

  environment.set("PATH", (bin.path() / "without").string());
  testing_support::CapturedOutput captured(stderr);
  // The reply carries the bare system error, while the line on standard error adds what was being
  // tried.
  EXPECT_EQ(error_text(call("request_system_audio_access")), "No such file or directory");
  EXPECT_EQ(captured.text(),
            "[error] Failed to open system preferences: No such file or directory\n");
}

}  // namespace
