/*
 * Sends window commands through the dispatcher to a fake app and checks what they leave behind:
 * the fake windows and their call log, the emitted events in order, and the interview and audio
 * state that the app manages. The commands share that state, so a test often opens the overlay,
 * closes it and then asks for the active interview. Set-up of the main window and the stop after a
 * given-up page are called directly. Failures are planted by the name of the host call, or by
 * throwing while a lock is held.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "json/json.h"
#include "sessions/active_interview.h"
#include "speaker/audio_state.h"
#include "support/captured_output.h"
#include "support/fake_app.h"
#include "support/invoke.h"
#include "window/main_window.h"
#include "window/overlay.h"
#include "window/overlay_window_ends.h"

namespace {

using testing_support::error_text;

// A context as the round start builds it, with every key present.
nlohmann::json interview_context(std::int64_t session_id) {
  // The duration is sent as the whole number 45; the opening test relies on that to see it come
  // back as 45.0.
  return nlohmann::json::parse(R"({"session_id":)" + std::to_string(session_id) +
                               R"(,"candidate_id":7,"candidate_name":"Ann","role_id":3,"role_title":"QA",)"
                               R"("role_seniority":"Senior","questions":[],"resume_analysis_json":"","resume_text":"",)"
                               R"("primary_language":"en","preferred_language":"mixed","interview_language":"en",)"
                               R"("suggestion_language":"en","interviewer_type":"admin","question_mode":"admin",)"
                               R"("interviewer_name":"Ada","session_type":"technical","session_number":1,)"
                               R"("started_at":"2026-12-12 09:00:00","target_duration_minutes":45,)"
                               R"("previous_sessions_summary":"No previous completed sessions","company_context":"",)"
                               R"("role_profile":{"role_category":"qa","seniority_level":"senior","question_complexity":"x"}})");
}

class WindowCommandsTest : public ::testing::Test {
 protected:
  // The state must be registered before the first command, and only the main window exists at the
  // start. A test that needs the overlay opens it by command or adds it itself.
  void SetUp() override {
    app::register_managed_state(app.states());
    windows().add("main");
  }

  testing_support::FakeWindows& windows() { return app.fake_windows(); }

  // `window` is the window the command comes from, which decides the result of set_window_height.
  // Failures come back in the reply, so a test must check `ok` or the error text.
  ipc::Reply call(const std::string& command, const nlohmann::json& args = nlohmann::json::object(),
                  const std::string& window = "main") {
    return testing_support::invoke_raw(dispatcher, command, args, window).reply;
  }

  // The audio pipeline as a running, muted capture leaves it: `running` in
  // the task slot and the capturing flag set.
  static void start_muted_capture(speaker::AudioState& audio, const runtime::TaskHandle& running) {
    // The assertions below are fatal only to this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    audio.transcription_muted->store(true);
    **audio.is_capturing->lock() = true;
    // A task enters the slot in two steps: reserve hands out a generation, and fill stores the
    // task only while that generation still holds. The outer layer of the result says whether the
    // call worked, the inner one whether the slot was granted.
    const auto generation = audio.task->reserve();
    ASSERT_TRUE(generation && *generation);
    ASSERT_TRUE(*audio.task->fill(**generation, running));
  }

  std::vector<std::string> event_names() {
    std::vector<std::string> names;
    for (const auto& [event, payload] : app.events()) names.push_back(event);
    return names;
  }

  // The dispatcher is built from the app and the pool, so it is declared after them; it is then
  // also destroyed before them.
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
};

TEST_F(WindowCommandsTest, OpeningCreatesThePlacedOverlayOnceAndResendsTheContext) {
  // At scale 2.0 the size settings stay 600 by 800, while the position is in the monitor's own
  // pixels.
  windows().monitor = host::Monitor{0, 0, 3024, 1964, 2.0};
  testing_support::CapturedOutput captured(stdout);
  ASSERT_TRUE(call("open_interview_overlay", {{"ctx", interview_context(1)}}).ok);
  const auto overlay = windows().window("overlay");
  EXPECT_EQ(overlay.settings.title, "Interview Overlay");
  EXPECT_EQ(overlay.settings.width, 600);
  EXPECT_EQ(overlay.settings.height, 800);
  EXPECT_EQ(overlay.settings.min_width, 420);
  EXPECT_EQ(overlay.settings.min_height, 560);
  EXPECT_FALSE(overlay.settings.decorations);
  EXPECT_TRUE(overlay.always_on_top);
  EXPECT_EQ(overlay.position, (host::Position{1776, 96}));

  ASSERT_TRUE(call("open_interview_overlay", {{"ctx", interview_context(2)}}).ok);
  EXPECT_EQ(captured.text(), "UI: Overlay window opened\n");
  // The log covers both opens: a single create and a single set_position show that the second open
  // reused the window.
  EXPECT_EQ(windows().log(), (std::vector<std::string>{"create overlay", "set_position overlay", "show overlay",
                                                        "focus overlay"}));
  // Each open emits one event, so index 1 belongs to the second open and must carry session 2.
  ASSERT_EQ(app.events().size(), 2u);
  EXPECT_EQ(app.events()[1].first, "interview-context");
  EXPECT_EQ(nlohmann::json::parse(app.events()[1].second)["session_id"], 2);
  // The whole context comes back as the page sent it, minutes with a fraction.
  const ipc::Reply active = call("get_active_interview");
  EXPECT_EQ(nlohmann::json::parse(active.json), nlohmann::json::parse(app.events()[1].second));
  // Compared as parsed JSON, 45 and 45.0 are equal, so the fraction can only be seen in the raw
  // text.
  EXPECT_NE(active.json.find(R"("target_duration_minutes":45.0,)"), std::string::npos);
}

TEST_F(WindowCommandsTest, AFailedCreationStillKeepsTheContext) {
  windows().failures["create"] = "no display";
  EXPECT_EQ(error_text(call("open_interview_overlay", {{"ctx", interview_context(5)}})),
            "Failed to create overlay window: no display");
  // The context is stored although no window came up, so it can still be asked for. The event, in
  // contrast, is not sent.
  EXPECT_EQ(nlohmann::json::parse(call("get_active_interview").json)["session_id"], 5);
  EXPECT_TRUE(app.events().empty());
}

TEST_F(WindowCommandsTest, AContextMissingAKeyIsRefusedWhole) {
  nlohmann::json partial = interview_context(1);
  partial.erase("company_context");
  EXPECT_EQ(error_text(call("open_interview_overlay", {{"ctx", partial}})),
            "invalid args `ctx` for command `open_interview_overlay`: missing field `company_context`");
  partial = interview_context(1);
  // A number of the wrong kind is refused like a missing key; 12.5 is not rounded to a session id.
  partial["session_id"] = 12.5;
  EXPECT_EQ(error_text(call("open_interview_overlay", {{"ctx", partial}})),
            "invalid args `ctx` for command `open_interview_overlay`: invalid type: floating point `12.5`, expected i64");
  // Neither refusal left a trace: the arguments are decoded before the context is stored or a
  // window created.
  EXPECT_EQ(call("get_active_interview").json, "null");
  EXPECT_FALSE(windows().exists("overlay"));
}

TEST_F(WindowCommandsTest, ClosingStopsTheAudioForgetsTheInterviewAndTellsBothPages) {
  auto audio = app.states().find<speaker::AudioState>();
  // No thread runs behind this handle. It only records whether it was aborted, which is what the
  // test asks after the close.
  runtime::TaskHandle running(std::stop_source{});
  ASSERT_NO_FATAL_FAILURE(start_muted_capture(*audio, running));
  ASSERT_TRUE(call("open_interview_overlay", {{"ctx", interview_context(1)}}).ok);

  testing_support::CapturedOutput captured(stdout);
  ASSERT_TRUE(call("close_interview_overlay", {{"reportId", 9}, {"candidateId", 7}}).ok);
  EXPECT_EQ(captured.text(), "UI: Overlay closed, interview ended\n");
  // The mute flag lives in the shared audio state and would outlast the capture if the close did
  // not clear it.
  EXPECT_FALSE(audio->transcription_muted->load());
  EXPECT_FALSE(**audio->is_capturing->lock());
  EXPECT_TRUE(running.aborted());
  // An empty slot shows that the close took the task out as well as aborting it; a leftover task
  // would still occupy the slot.
  EXPECT_EQ(*audio->task->take(), std::nullopt);
  EXPECT_FALSE(windows().exists("overlay"));
  EXPECT_EQ(call("get_active_interview").json, "null");
  const auto events = app.events();
  ASSERT_EQ(events.size(), 3u);
  // Index 0 is the context from the open. The end is announced before the transcription stop, and
  // the role id that the call left out arrives as null.
  EXPECT_EQ(events[1], (std::pair<std::string, std::string>{"interview-ended",
                                                           R"({"reportId":9,"candidateId":7,"roleId":null})"}));
  EXPECT_EQ(events[2], (std::pair<std::string, std::string>{"transcription-stopped", "null"}));

  // With no overlay and no ids the events still go out, in the same order.
  ASSERT_TRUE(call("close_interview_overlay").ok);
  EXPECT_EQ(event_names(), (std::vector<std::string>{"interview-context", "interview-ended", "transcription-stopped",
                                                     "interview-ended", "transcription-stopped"}));
  // Index 3 is the first event of the second close, after the context and the two events of the
  // first close.
  EXPECT_EQ(app.events()[3].second, R"({"reportId":null,"candidateId":null,"roleId":null})");
}

TEST_F(WindowCommandsTest, AnEndWhoseReportCouldNotBeWrittenSaysWhyBesideTheIds) {
  ASSERT_TRUE(call("open_interview_overlay", {{"ctx", interview_context(1)}}).ok);
  ASSERT_TRUE(call("close_interview_overlay", {{"reportId", nullptr},
                                                {"candidateId", 7},
                                                {"roleId", 3},
                                                {"reportError", "Chat service timed out: \"5xx\""}})
                  .ok);
  EXPECT_EQ(event_names(), (std::vector<std::string>{"interview-context", "interview-ended", "transcription-stopped"}));
  // The reportError key appears only when the call gave one; the closes without it produce just
  // the three ids. The quotes inside the message must stay escaped for the payload to remain valid
  // JSON.
  EXPECT_EQ(app.events()[1].second,
            R"({"reportId":null,"candidateId":7,"roleId":3,"reportError":"Chat service timed out: \"5xx\""})");
  EXPECT_FALSE(windows().exists("overlay"));
}

// The shell calls this when a window's page ended too often to be loaded
// again. Only the overlay's page runs capture and transcription, and a window
// that shows only a message must not keep them going unseen; the round itself
// stays for the close command, which the message offers.
TEST_F(WindowCommandsTest, OnlyTheOverlaysGivenUpPageStopsTheAudioAndTheRoundStaysForItsClosing) {
  auto audio = app.states().find<speaker::AudioState>();
  runtime::TaskHandle running(std::stop_source{});
  ASSERT_NO_FATAL_FAILURE(start_muted_capture(*audio, running));
  ASSERT_TRUE(call("open_interview_overlay", {{"ctx", interview_context(1)}}).ok);

  testing_support::CapturedOutput after_main(stdout);
  // The main window's page owns no audio, so the call returns false and leaves the task, both
  // flags, the output and the events as they were.
  EXPECT_FALSE(window::stop_what_given_up_page_ran(app, "main"));
  EXPECT_EQ(after_main.text(), "");
  EXPECT_FALSE(running.aborted());
  EXPECT_TRUE(**audio->is_capturing->lock());
  EXPECT_TRUE(audio->transcription_muted->load());
  EXPECT_EQ(event_names(), (std::vector<std::string>{"interview-context"}));

  testing_support::CapturedOutput after_overlay(stdout);
  // True means the audio was stopped, with the same effect on task, flags and slot as a close, but
  // without an interview-ended event.
  EXPECT_TRUE(window::stop_what_given_up_page_ran(app, "overlay"));
  EXPECT_EQ(after_overlay.text(),
            "AUDIO: Overlay page given up, capture and transcription stopped\n");
  EXPECT_TRUE(running.aborted());
  EXPECT_FALSE(**audio->is_capturing->lock());
  EXPECT_FALSE(audio->transcription_muted->load());
  EXPECT_EQ(*audio->task->take(), std::nullopt);
  EXPECT_EQ(event_names(), (std::vector<std::string>{"interview-context", "transcription-stopped"}));
  EXPECT_TRUE(windows().exists("overlay"));
  // The context must survive here, because the later close is what ends the interview and forgets
  // it.
  EXPECT_EQ(nlohmann::json::parse(call("get_active_interview").json)["session_id"], 1);

  ASSERT_TRUE(call("close_interview_overlay", {{"reportId", nullptr}, {"candidateId", 7}, {"roleId", 3}}).ok);
  EXPECT_FALSE(windows().exists("overlay"));
  EXPECT_EQ(call("get_active_interview").json, "null");
  // Index 2 follows the context and the transcription-stopped event that the given-up page already
  // caused.
  EXPECT_EQ(app.events()[2], (std::pair<std::string, std::string>{"interview-ended",
                                                                  R"({"reportId":null,"candidateId":7,"roleId":3})"}));
}

TEST_F(WindowCommandsTest, ClosingVoidsAStartThatHasNotStoredItsTaskYet) {
  auto audio = app.states().find<speaker::AudioState>();
  // Reserving without filling is the state of a start caught between its two steps. The close
  // finds no task to abort, so it has to invalidate the generation instead.
  const auto generation = audio->task->reserve();
  ASSERT_TRUE(generation && *generation);
  ASSERT_TRUE(call("close_interview_overlay").ok);
  // The start finds its reservation gone and must abort what it spawned.
  EXPECT_FALSE(*audio->task->fill(**generation, runtime::TaskHandle(std::stop_source{})));
  // The voided reservation must not block the slot: a new start gets a generation of its own.
  const auto next = audio->task->reserve();
  ASSERT_TRUE(next);
  EXPECT_NE(*next, std::nullopt);
}

TEST_F(WindowCommandsTest, APoisonedTaskSlotOnlySkipsTheAudioStepOfClosing) {
  auto audio = app.states().find<speaker::AudioState>();
  **audio->is_capturing->lock() = true;
  const auto generation = audio->task->reserve();
  ASSERT_TRUE(generation && *generation);
  // The callback throws while the slot is held, which poisons it for later users. The exception
  // has then done its work and is swallowed.
  try {
    (void)audio->task->release_if(**generation, [] { throw std::runtime_error("failed inside"); });
  } catch (const std::runtime_error&) {
  }
  ASSERT_TRUE(call("close_interview_overlay").ok);
  // With the slot unusable the close still succeeds, clears the capturing flag and sends both
  // events in the usual order.
  EXPECT_FALSE(**audio->is_capturing->lock());
  EXPECT_EQ(event_names(), (std::vector<std::string>{"interview-ended", "transcription-stopped"}));
}

TEST_F(WindowCommandsTest, APoisonedInterviewLockIsReported) {
  auto interview = app.states().find<sessions::ActiveInterview>();
  try {
    // The guard is destroyed while the exception unwinds, and that marks the lock as poisoned.
    auto guard = interview->context.lock();
    throw std::runtime_error("failed inside");
  } catch (const std::runtime_error&) {
  }
  // The commands put their own prefix before the lock's message, so all three report the same
  // text.
  const std::string poisoned = "Interview lock poisoned: poisoned lock: another task failed inside";
  EXPECT_EQ(error_text(call("get_active_interview")), poisoned);
  EXPECT_EQ(error_text(call("open_interview_overlay", {{"ctx", interview_context(1)}})), poisoned);
  EXPECT_EQ(error_text(call("close_interview_overlay")), poisoned);
  // Opening and closing both fail at the lock before they announce anything, so no page hears of a
  // change that did not happen.
  EXPECT_TRUE(app.events().empty());
}

TEST_F(WindowCommandsTest, SetUpPlacesTheMainWindowOnThePrimaryMonitor) {
  windows().monitor = host::Monitor{0, 0, 1920, 1080, 1};
  ASSERT_TRUE(window::setup_main_window(app));
  // The main window fits this monitor, so it is centred: 320 from the left and 140 from the top.
  EXPECT_EQ(windows().window("main").position, (host::Position{320, 140}));
  EXPECT_EQ(windows().log().back(), "focus main");

  windows().monitor.reset();
  // With no primary monitor the window is left where it is. The planted failure would turn up as
  // an error if a position were set after all.
  windows().failures["set_position"] = "must not be asked";
  EXPECT_TRUE(window::setup_main_window(app));

  // This app never had a main window added, which is an error, unlike a missing monitor.
  testing_support::FakeApp empty;
  EXPECT_EQ(window::setup_main_window(empty).error(), "No window found");
  // Assigning the whole map also drops the set_position failure, so the error below can only come
  // from the monitor query. A failed query is passed on, while an absent monitor is accepted.
  windows().failures = {{"primary_monitor", "monitor query failed"}};
  EXPECT_EQ(window::setup_main_window(app).error(), "monitor query failed");
}

TEST_F(WindowCommandsTest, MovingTheMainWindow) {
  struct Case {
    const char* direction;
    std::int32_t step;
    host::Position expected;
  };
  // Up subtracts from y and down adds to it, so a negative step reverses the direction: down by -7
  // gives 93. The largest step up still fits: 100 - 2147483647 = -2147483547.
  for (const Case& c : {Case{"right", 5, {105, 100}}, Case{"left", 5, {95, 100}}, Case{"down", -7, {100, 93}},
                        Case{"up", 2147483647, {100, -2147483547}}}) {
    // Each case starts again from 100, 100, so the moves do not add up.
    ASSERT_TRUE(windows().set_position("main", {100, 100}));
    ASSERT_TRUE(call("move_window", {{"direction", c.direction}, {"step", c.step}}).ok) << c.direction;
    EXPECT_EQ(windows().window("main").position, c.expected) << c.direction;
  }
  // A step past the 32-bit range stops at its edge instead of wrapping.
  ASSERT_TRUE(windows().set_position("main", {2147483600, -2147483600}));
  ASSERT_TRUE(call("move_window", {{"direction", "right"}, {"step", 1000}}).ok);
  ASSERT_TRUE(call("move_window", {{"direction", "up"}, {"step", 1000}}).ok);
  // Both sums would leave the range: 2147483600 + 1000 stops at 2147483647, and -2147483600 - 1000
  // at -2147483648.
  EXPECT_EQ(windows().window("main").position, (host::Position{2147483647, -2147483648}));

  // Directions are matched by exact case, and an unknown one is an error rather than no move.
  EXPECT_EQ(error_text(call("move_window", {{"direction", "Up"}, {"step", 1}})), "Invalid direction: Up");
  windows().failures["set_position"] = "refused";
  EXPECT_EQ(error_text(call("move_window", {{"direction", "up"}, {"step", 1}})),
            "Failed to set window position: refused");
}

TEST_F(WindowCommandsTest, ResizingTheCallingWindowKeepsWithinTheDisplay) {
  windows().add("overlay");
  ASSERT_TRUE(call("set_window_height", {{"height", 640}}, "overlay").ok);
  // The page chooses only the height; the width comes out as 1100 whatever height is asked for.
  EXPECT_EQ(windows().window("overlay").inner_width, 1100);
  EXPECT_EQ(windows().window("overlay").inner_height, 640);
  // The largest unsigned 32-bit height is accepted as an argument and cut to 32767, so it cannot
  // turn negative on the way to a signed size. At the other end 0 is raised to 1.
  ASSERT_TRUE(call("set_window_height", {{"height", 4294967295u}}, "overlay").ok);
  EXPECT_EQ(windows().window("overlay").inner_height, 32767);
  ASSERT_TRUE(call("set_window_height", {{"height", 0}}, "overlay").ok);
  EXPECT_EQ(windows().window("overlay").inner_height, 1);
  // The main window keeps its height of 0, since just the calling window is resized.
  EXPECT_EQ(windows().window("main").inner_height, 0);
}

TEST_F(WindowCommandsTest, ShowingACandidateProfileRaisesTheMainWindow) {
  ASSERT_TRUE(call("open_candidate_profile_in_main", {{"roleId", 3}, {"candidateId", 7}}, "overlay").ok);
  // The ids travel in the event, while raising the window is a separate step seen in the log. The
  // call comes from the overlay, yet the main window is the one shown.
  EXPECT_EQ(app.events().at(0), (std::pair<std::string, std::string>{"navigate-candidate-profile",
                                                                     R"({"roleId":3,"candidateId":7})"}));
  EXPECT_EQ(windows().log(), (std::vector<std::string>{"show main", "focus main"}));
  // A window that cannot be focused fails the whole command, although the event and the show
  // worked before.
  windows().failures["focus"] = "no focus";
  EXPECT_EQ(error_text(call("open_candidate_profile_in_main", {{"roleId", 3}, {"candidateId", 7}})),
            "Failed to focus main window: no focus");
  // The focus failure is still planted, so this message shows that the window is looked up before
  // anything tries to focus it.
  ASSERT_TRUE(windows().close("main"));
  EXPECT_EQ(error_text(call("open_candidate_profile_in_main", {{"roleId", 3}, {"candidateId", 7}})),
            "Main window not found");
}

}  // namespace
