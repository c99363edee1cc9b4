#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/managed_state.h"
#include "host/page_loads.h"
#include "ipc/command_table.h"
#include "json/json.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "support/capture_events.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/gate.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"
#include "support/scripted_input.h"
#include "support/scripted_system_audio.h"
#include "window/overlay.h"
#include "window/overlay_window_ends.h"

namespace {

using testing_support::error_text;
using testing_support::event_names;
using Events = std::vector<std::pair<std::string, std::string>>;
using Names = std::vector<std::string>;
using namespace std::chrono_literals;

constexpr const char* kEndedWithoutReport = R"({"reportId":null,"candidateId":7,"roleId":3})";

// What the shell and the pages act on when a window or its page ends.
struct World {
  host::AppHandle& app;
  sessions::ActiveInterview& interview;
  speaker::AudioState& audio;
  host::PageLoads& pages;
};

// The overlay of a running round, its page numbered as the shell numbers it,
// with scripted audio. The dispatcher has one worker, so that a test can hold
// a command behind a task waiting at a gate, as a busy pool holds it.
class OverlayEndsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.set("GROQ_API_KEY", "test-key");
    environment_.set("QUOREL_STT_BASE_URL", speech_.base_url());
    app::register_managed_state(app_.states());
    app_.fake_windows().add("main");
    app_.fake_windows().add("overlay");
    audio().system_audio = system_audio_->source();
    microphone_->config = speaker::InputConfig{1, 16'000, speaker::SampleFormat::f32, "f32"};
    audio().microphone = [microphone = microphone_] { return microphone; };
    sessions::InterviewContext round;
    round.session_id = 1;
    round.candidate_id = 7;
    round.role_id = 3;
    **interview().context.lock() = round;
    overlay_page_ = pages().begin("overlay");
  }

  speaker::AudioState& audio() { return *app_.states().find<speaker::AudioState>(); }
  sessions::ActiveInterview& interview() { return *app_.states().find<sessions::ActiveInterview>(); }
  host::PageLoads& pages() { return *app_.states().find<host::PageLoads>(); }
  World world() { return World{app_, interview(), audio(), pages()}; }

  bool capturing() { return **audio().is_capturing->lock(); }
  bool round_active() { return (*interview().context.lock())->has_value(); }
  bool slot_free() {
    Result<std::optional<speaker::TaskSlot::Generation>> reserved = audio().task->reserve();
    if (!reserved || !*reserved) return false;
    EXPECT_TRUE(audio().task->release_if(**reserved));
    return true;
  }

  // The slot and flag as a running capture or transcription leaves them,
  // with `running` as the run.
  void hold_running_capture(const runtime::TaskHandle& running) {
    **audio().is_capturing->lock() = true;
    const auto generation = audio().task->reserve();
    ASSERT_TRUE(generation && *generation);
    ASSERT_TRUE(*audio().task->fill(**generation, running));
  }

  testing_support::FakeHttpService speech_;
  testing_support::ScopedEnvironment environment_;
  std::shared_ptr<testing_support::ScriptedSystemAudio> system_audio_ =
      std::make_shared<testing_support::ScriptedSystemAudio>();
  std::shared_ptr<testing_support::ScriptedInput> microphone_ = std::make_shared<testing_support::ScriptedInput>();
  testing_support::FakeApp app_;
  host::PageLoads::Id overlay_page_ = 0;
  testing_support::Gate gate_;  // outlives the tasks that wait at it
  runtime::TaskPool tasks_{runtime::TaskPool::Limits{.max_workers = 1}};
  ipc::Dispatcher dispatcher_{ipc::command_table(), app_, tasks_};
};

struct StartCommand {
  const char* command;
  const char* started_event;
  friend void PrintTo(const StartCommand& c, std::ostream* out) { *out << c.command; }
};

// What happens to the overlay's page while its start waits for a worker.
struct PageFate {
  const char* name;
  std::function<void(World)> happen;
  bool starts;  // the start still finds its page alive
  friend void PrintTo(const PageFate& c, std::ostream* out) { *out << c.name; }
};

const std::vector<PageFate> kPageFates = {
    {"ItsPageEndedAndTheWindowLoadedItAgain",
     [](World w) {
       w.pages.end("overlay");          // its web process ended
       (void)w.pages.begin("overlay");  // and the window loaded the page again
     },
     false},
    {"ItsPageWasGivenUp", [](World w) { EXPECT_TRUE(window::stop_what_given_up_page_ran(w.app, "overlay")); }, false},
    {"TheDesktopAskedToCloseTheWindow",
     [](World w) {
       EXPECT_EQ(window::window_close_requested(w.app, "overlay"), window::CloseRequest::save_then_end);
     },
     false},
    {"TheWindowWentAway", [](World w) { window::window_gone(w.app, "overlay"); }, false},
    {"ThePageClosedTheWindow",
     [](World w) { EXPECT_TRUE(window::close_interview_overlay(w.app, w.interview, w.audio, 9, 7, 3)); }, false},
    {"OnlyTheMainWindowsPageEnded", [](World w) { w.pages.end("main"); }, true},
};

class LateStarts : public OverlayEndsTest,
                   public ::testing::WithParamInterface<std::tuple<StartCommand, PageFate>> {};

// A start the overlay's page sent while it lived, run by its task only after
// that page ended one way or another, starts nothing and says why; the same
// start from a page that still lives starts.
TEST_P(LateStarts, StartOnlyForTheirPageIfItStillLives) {
  const auto& [start, fate] = GetParam();
  tasks_.spawn([this](std::stop_token stop) { (void)gate_.pass(stop); });  // takes the one worker
  std::future<ipc::Reply> reply =
      testing_support::send_for_reply(dispatcher_, start.command, "{}", "overlay", overlay_page_);
  fate.happen(world());
  gate_.open();
  ASSERT_EQ(reply.wait_for(testing_support::kPatience), std::future_status::ready);
  const ipc::Reply answer = reply.get();

  const Names names = event_names(app_);
  const bool started = std::find(names.begin(), names.end(), start.started_event) != names.end();
  if (fate.starts) {
    EXPECT_EQ(error_text(answer), "<ok: null>");
    EXPECT_TRUE(started);
    EXPECT_TRUE(capturing());
    ASSERT_EQ(testing_support::invoke(dispatcher_, "stop_groq_transcription").json, "null");
  } else {
    EXPECT_EQ(error_text(answer), host::kPageGone);
    EXPECT_FALSE(started) << ::testing::PrintToString(names);
    EXPECT_FALSE(capturing());
    EXPECT_TRUE(slot_free());
    EXPECT_EQ(system_audio_->streams_made(), 0u);
    EXPECT_EQ(microphone_->streams_built(), 0u);
  }
  EXPECT_TRUE(
      testing_support::eventually([&] { return system_audio_->streams_alive() == 0; }, testing_support::kPatience));
  EXPECT_TRUE(testing_support::eventually([&] { return !microphone_->running(); }, testing_support::kPatience));
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, LateStarts,
    ::testing::Combine(::testing::Values(StartCommand{"start_system_audio_capture", "capture-started"},
                                         StartCommand{"start_groq_transcription", "transcription-started"}),
                       ::testing::ValuesIn(kPageFates)),
    [](const auto& info) {
      const std::string command = std::get<0>(info.param).command;
      return std::string(command == "start_groq_transcription" ? "Transcription" : "SystemAudio") + "When" +
             std::get<1>(info.param).name;
    });

class StartsFromTheMainWindow : public OverlayEndsTest,
                                public ::testing::WithParamInterface<std::tuple<StartCommand, bool>> {};

INSTANTIATE_TEST_SUITE_P(
    Overlay, StartsFromTheMainWindow,
    ::testing::Combine(::testing::Values(StartCommand{"start_system_audio_capture", "capture-started"},
                                         StartCommand{"start_groq_transcription", "transcription-started"},
                                         StartCommand{"test_audio_capture", ""}),
                       ::testing::Bool()),
    [](const auto& info) {
      const std::string command = std::get<0>(info.param).command;
      const std::string kind = command == "start_groq_transcription" ? "Transcription"
                               : command == "test_audio_capture"     ? "MicrophoneTest"
                                                                     : "SystemAudio";
      return kind + (std::get<1>(info.param) ? "WithTheOverlayOpen" : "WithNoOverlay");
    });

// One way the overlay's window goes, as the shell and the page report it.
struct WindowEnd {
  const char* name;
  std::function<void(World)> go;
  Events events;
  std::string log;
  friend void PrintTo(const WindowEnd& c, std::ostream* out) { *out << c.name; }
};

class WindowEnds : public OverlayEndsTest, public ::testing::WithParamInterface<WindowEnd> {};

// Every way the window goes stops the audio and ends the round once, with
// the events in the order the page's own close sends them; the window's
// destruction that follows each (which the shell reports) adds nothing.
TEST_P(WindowEnds, StopTheAudioAndEndTheRoundOnce) {
  const WindowEnd& c = GetParam();
  audio().transcription_muted->store(true);
  runtime::TaskHandle running(std::stop_source{});
  ASSERT_NO_FATAL_FAILURE(hold_running_capture(running));

  testing_support::CapturedOutput captured(stdout);
  c.go(world());
  window::window_gone(app_, "overlay");
  const std::string log = captured.text();

  EXPECT_EQ(log, c.log);
  EXPECT_TRUE(running.aborted());
  EXPECT_FALSE(capturing());
  EXPECT_FALSE(audio().transcription_muted->load());
  EXPECT_TRUE(slot_free());
  EXPECT_FALSE(round_active());
  EXPECT_FALSE(app_.fake_windows().exists("overlay"));
  EXPECT_FALSE(pages().live(overlay_page_));
  EXPECT_EQ(app_.events(), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, WindowEnds,
    ::testing::Values(
        WindowEnd{"ClosedFromTheDesktopThenSaved",
                  [](World w) {
                    EXPECT_EQ(window::window_close_requested(w.app, "overlay"), window::CloseRequest::save_then_end);
                    // The page saves while the round is still there.
                    EXPECT_TRUE(window::get_active_interview(w.interview)->has_value());
                    window::end_round_after_save(w.app);
                  },
                  {{"transcription-stopped", "null"},
                   {"interview-ended", kEndedWithoutReport},
                   {"transcription-stopped", "null"}},
                  "AUDIO: Overlay window asked to close, capture and transcription stopped\n"
                  "UI: Overlay closed, interview ended\n"},
        WindowEnd{"DestroyedWithoutAClose",
                  [](World w) {
                    (void)w.app.windows().close("overlay");  // as the window's own destruction leaves it
                  },
                  {{"interview-ended", kEndedWithoutReport}, {"transcription-stopped", "null"}},
                  "AUDIO: Overlay window gone, capture and transcription stopped\n"
                  "UI: Overlay closed, interview ended\n"},
        WindowEnd{"ClosedByItsPage",
                  [](World w) { EXPECT_TRUE(window::close_interview_overlay(w.app, w.interview, w.audio, 9, 7, 3)); },
                  {{"interview-ended", R"({"reportId":9,"candidateId":7,"roleId":3})"},
                   {"transcription-stopped", "null"}},
                  "UI: Overlay closed, interview ended\n"},
        WindowEnd{"GivenUpThenClosedFromItsMessage",
                  [](World w) {
                    EXPECT_TRUE(window::stop_what_given_up_page_ran(w.app, "overlay"));
                    EXPECT_TRUE(window::close_interview_overlay(w.app, w.interview, w.audio, std::nullopt, 7, 3));
                  },
                  {{"transcription-stopped", "null"},
                   {"interview-ended", kEndedWithoutReport},
                   {"transcription-stopped", "null"}},
                  "AUDIO: Overlay page given up, capture and transcription stopped\n"
                  "UI: Overlay closed, interview ended\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// One step of the overlay's end as the shell and the main window's page
// report it, in whatever order they come.
enum class Step {
  desktop_close,  // the desktop asks to close the window; its page is asked to save
  page_close,     // the overlay's page closes it with no report
  saved,          // the page saved, or its time to save ran out
  gone,           // the window is destroyed
  resumed,        // the main window's Continue opens the next round
};

struct CloseAndContinue {
  const char* name;
  std::vector<Step> steps;
  Names events;
  friend void PrintTo(const CloseAndContinue& c, std::ostream* out) { *out << c.name; }
};

class ContinueWhileTheOverlayCloses : public OverlayEndsTest,
                                      public ::testing::WithParamInterface<CloseAndContinue> {
 protected:
  static sessions::InterviewContext next_round() {
    sessions::InterviewContext next;
    next.session_id = 2;
    next.candidate_id = 8;
    next.role_id = 4;
    return next;
  }

  void take(Step step) {
    switch (step) {
      case Step::desktop_close:
        EXPECT_EQ(window::window_close_requested(app_, "overlay"), window::CloseRequest::save_then_end);
        break;
      case Step::page_close:
        EXPECT_TRUE(window::close_interview_overlay(app_, interview(), audio(), std::nullopt, 7, 3));
        break;
      case Step::saved:
        window::end_round_after_save(app_);
        break;
      case Step::gone:
        app_.fake_windows().destroy("overlay");
        window::window_gone(app_, "overlay");
        break;
      case Step::resumed:
        EXPECT_TRUE(window::open_interview_overlay(app_, interview(), next_round()));
        break;
    }
  }
};

// A close ends the round it was asked to end, whatever opens meanwhile; the
// round that a Continue opens while the old window goes gets a window of its
// own once that one has gone (the old window's page has ended and may not
// record), and stays active there.
TEST_P(ContinueWhileTheOverlayCloses, EndsTheClosedRoundAndOpensTheNextInAFreshWindow) {
  const CloseAndContinue& c = GetParam();
  app_.fake_windows().close_later = true;
  for (const Step step : c.steps) take(step);

  EXPECT_EQ(event_names(app_), c.events);
  const Events events = app_.events();
  const auto ended =
      std::find_if(events.begin(), events.end(), [](const auto& e) { return e.first == "interview-ended"; });
  ASSERT_NE(ended, events.end());
  EXPECT_EQ(ended->second, kEndedWithoutReport);
  const Result<std::optional<sessions::InterviewContext>> active = window::get_active_interview(interview());
  ASSERT_TRUE(active && *active);
  EXPECT_EQ((*active)->session_id, 2);
  EXPECT_EQ(nlohmann::json::parse(events.back().second)["session_id"], 2);
  ASSERT_TRUE(app_.fake_windows().exists("overlay"));
  const Names log = app_.fake_windows().log();
  EXPECT_EQ(Names(log.end() - 2, log.end()), (Names{"create overlay", "set_position overlay"}));
}

INSTANTIATE_TEST_SUITE_P(
    Overlay, ContinueWhileTheOverlayCloses,
    ::testing::Values(
        CloseAndContinue{"WhileThePageSaves",
                         {Step::desktop_close, Step::resumed, Step::saved, Step::gone},
                         {"transcription-stopped", "interview-ended", "transcription-stopped", "interview-context"}},
        CloseAndContinue{"WhileThePageSavesAndTheWindowGoesFirst",
                         {Step::desktop_close, Step::resumed, Step::gone, Step::saved},
                         {"transcription-stopped", "interview-ended", "transcription-stopped", "interview-context"}},
        CloseAndContinue{"AfterTheSaveBeforeTheWindowGoes",
                         {Step::desktop_close, Step::saved, Step::resumed, Step::gone},
                         {"transcription-stopped", "interview-ended", "transcription-stopped", "interview-context"}},
        CloseAndContinue{"AfterTheWindowWent",
                         {Step::desktop_close, Step::saved, Step::gone, Step::resumed},
                         {"transcription-stopped", "interview-ended", "transcription-stopped", "interview-context"}},
        CloseAndContinue{"WhileThePagesOwnCloseIsUnderWay",
                         {Step::page_close, Step::resumed, Step::gone},
                         {"interview-ended", "transcription-stopped", "interview-context"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A close that finds no window to close (it went meanwhile) leaves nothing
// waiting for a window to go: the next round's overlay opens at once.
TEST_F(OverlayEndsTest, ACloseThatFindsNoWindowLeavesTheNextRoundToOpenAtOnce) {
  app_.fake_windows().failures["close"] = "window overlay not found";
  ASSERT_TRUE(window::close_interview_overlay(app_, interview(), audio(), std::nullopt, 7, 3));
  app_.fake_windows().failures.clear();
  sessions::InterviewContext next;
  next.session_id = 2;
  ASSERT_TRUE(window::open_interview_overlay(app_, interview(), next));
  EXPECT_EQ(event_names(app_), (Names{"interview-ended", "transcription-stopped", "interview-context"}));
  EXPECT_EQ(app_.fake_windows().log().back(), "focus overlay");
}

// Only the overlay's page records: a start, or the microphone's test, from the
// main window's page starts nothing, whether the overlay is open or not, and
// says so as a start from a page that is gone does.
TEST_P(StartsFromTheMainWindow, StartNothing) {
  const auto& [start, overlay_open] = GetParam();
  const host::PageLoads::Id main_page = pages().begin("main");
  if (!overlay_open) {
    ASSERT_TRUE(window::close_interview_overlay(app_, interview(), audio(), std::nullopt, 7, 3));
  }
  const Events before = app_.events();
  const ipc::Reply answer = testing_support::send_for_reply(dispatcher_, start.command, "{}", "main", main_page).get();
  EXPECT_EQ(error_text(answer), host::kPageGone);
  EXPECT_EQ(app_.events(), before);
  EXPECT_FALSE(capturing());
  EXPECT_TRUE(slot_free());
  EXPECT_EQ(system_audio_->streams_made(), 0u);
  EXPECT_EQ(microphone_->streams_built(), 0u);
}

// A second request from the desktop while the page saves is the shell's to
// ignore; once the round has ended, a request lets the window go at once.
TEST_F(OverlayEndsTest, WithoutARoundTheDesktopsCloseLetsTheWindowGoAndEndsNothing) {
  ASSERT_TRUE(window::close_interview_overlay(app_, interview(), audio(), std::nullopt, 7, 3));
  const Events ended = app_.events();
  EXPECT_EQ(window::window_close_requested(app_, "overlay"), window::CloseRequest::close);
  window::end_round_after_save(app_);
  window::window_gone(app_, "overlay");
  EXPECT_EQ(app_.events(), ended);
}

// The main window's going ends its page and nothing of the overlay's round.
TEST_F(OverlayEndsTest, TheMainWindowsEndsLeaveTheOverlayAlone) {
  runtime::TaskHandle running(std::stop_source{});
  ASSERT_NO_FATAL_FAILURE(hold_running_capture(running));
  const host::PageLoads::Id main_page = pages().begin("main");
  EXPECT_FALSE(window::stop_what_given_up_page_ran(app_, "main"));
  EXPECT_EQ(window::window_close_requested(app_, "main"), window::CloseRequest::close);
  window::window_gone(app_, "main");
  EXPECT_FALSE(pages().live(main_page));
  EXPECT_TRUE(pages().live(overlay_page_));
  EXPECT_FALSE(running.aborted());
  EXPECT_TRUE(capturing());
  EXPECT_TRUE(round_active());
  EXPECT_TRUE(app_.events().empty());
}

}  // namespace
