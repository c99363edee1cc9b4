// Runs under tests/speaker/with_sound_server, against a sound server of its
// own: system-audio capture through the dispatcher on the server's null sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/capture_events.h"
#include "support/captured_output.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"

namespace {

using testing_support::environment;
using testing_support::eventually;
using testing_support::error_text;
using testing_support::event_names;
using Names = std::vector<std::string>;

class SystemAudioOnTheServer {
 public:
  SystemAudioOnTheServer() { app::register_managed_state(app_.states()); }
  ipc::Reply call(const std::string& command, const std::string& args = "{}") {
    return testing_support::invoke(dispatcher_, command, args);
  }
  testing_support::FakeApp& app() { return app_; }

 private:
  testing_support::FakeApp app_;
  runtime::TaskPool tasks_;
  ipc::Dispatcher dispatcher_{ipc::command_table(), app_, tasks_};
};

TEST(WithoutSources, WithoutAnOutputNothingCanBeTapped) {
  SystemAudioOnTheServer server;
  testing_support::CapturedOutput quiet(stderr);
  EXPECT_EQ(server.call("check_system_audio_access").json, "false");
  EXPECT_EQ(error_text(server.call("get_audio_sample_rate")),
            "Failed to access system audio: the sound server has no default output device");
  EXPECT_EQ(error_text(server.call("start_system_audio_capture")),
            "Failed to access system audio: the sound server has no default output device");
  quiet.text();
  EXPECT_EQ(server.call("get_capture_status").json, "false");
}

// The whole road: the phrase played into the default sink comes back from its
// monitor as one utterance, a WAV at the sink's rate.
TEST(SoundServerTest, APhrasePlayedIntoTheSinkArrivesAsDetectedSpeech) {
  const std::string fixture = environment("QUOREL_SPEECH_FIXTURE");
  const std::string sink = environment("QUOREL_TEST_SINK");
  ASSERT_FALSE(fixture.empty() || sink.empty()) << "run this program through tests/speaker/with_sound_server";
  SystemAudioOnTheServer server;

  EXPECT_EQ(server.call("check_system_audio_access").json, "true");
  EXPECT_EQ(server.call("get_audio_sample_rate").json, "48000");
  ASSERT_EQ(server.call("start_system_audio_capture").json, "null");
  EXPECT_EQ(std::system(("paplay --device=" + sink + " " + fixture).c_str()), 0);

  const auto delivered = [&] {
    const Names names = event_names(server.app());
    return std::find(names.begin(), names.end(), "speech-detected") != names.end();
  };
  ASSERT_TRUE(eventually(delivered, testing_support::kPatience)) << testing::PrintToString(event_names(server.app()));
  ASSERT_EQ(server.call("stop_system_audio_capture").json, "null");

  // The phrase may be cut where espeak-ng pauses longest; every piece is
  // opened by "speech-start" and none is thrown away as too short.
  Names names = event_names(server.app());
  ASSERT_GE(names.size(), 4u);
  EXPECT_EQ(names.front(), "capture-started");
  EXPECT_EQ(names.back(), "capture-stopped");
  names = Names(names.begin() + 1, names.end() - 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(names[i], i % 2 == 0 ? "speech-start" : "speech-detected") << i;
  }
  EXPECT_EQ(server.app().events().front().second, "48000");
  std::size_t heard = 0;
  for (const std::size_t length : testing_support::delivered_lengths(server.app(), 48'000)) heard += length;
  // The phrase lasts about three seconds; the pre-roll and the kept silence
  // come on top.
  EXPECT_GT(heard, 2 * 48'000u);
  EXPECT_LT(heard, 8 * 48'000u);
  EXPECT_EQ(server.call("get_capture_status").json, "false");
}

}  // namespace
