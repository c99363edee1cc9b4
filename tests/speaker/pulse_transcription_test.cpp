// Runs under tests/speaker/with_sound_server, against a sound server of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "speaker/wav.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"

namespace {

using testing_support::environment;
using testing_support::eventually;
using Events = std::vector<std::pair<std::string, std::string>>;

// What command prints.
std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

// The whole road: the page starts transcription, a phrase is played into the
// sink whose monitor is the default source, and the page receives the
// service's transcript of the one utterance it was sent.
TEST(SoundServerTest, ASpokenPhraseReachesThePageAsOneTranscript) {
  const std::string fixture = environment("QUOREL_SPEECH_FIXTURE");
  const std::string sink = environment("QUOREL_TEST_SINK");
  ASSERT_FALSE(fixture.empty() || sink.empty()) << "run this program through tests/speaker/with_sound_server";

  testing_support::FakeHttpService speech;
  speech.answer({200, R"({"text":" The candidate explained the design. "})"});
  testing_support::ScopedEnvironment environment_values;
  environment_values.set("GROQ_API_KEY", "test-key");
  environment_values.set("QUOREL_STT_BASE_URL", speech.base_url());
  testing_support::FakeApp app;
  app::register_managed_state(app.states());
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};

  const auto recording_streams = [] { return output_of("pactl list short source-outputs | wc -l"); };
  ASSERT_EQ(testing_support::invoke(dispatcher, "start_groq_transcription").json, "null");
  ASSERT_TRUE(eventually([&] { return recording_streams() == "1\n"; }, testing_support::kPatience))
      << "the run never opened the microphone";
  EXPECT_EQ(std::system(("paplay --device=" + sink + " " + fixture).c_str()), 0);

  ASSERT_TRUE(eventually([&] { return app.events().size() >= 2; }, testing_support::kPatience));
  EXPECT_EQ(app.events(), (Events{{"transcription-started", "null"},
                                  {"transcription-result", R"("The candidate explained the design.")"}}));
  const auto requests = speech.requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_FALSE(requests[0].parts.empty());
  const std::string& wav = requests[0].parts[0].data;
  // The utterance is the speech from its first loud window on, then three
  // seconds of quiet: 16-bit stereo at 48 kHz in the fixture after its header.
  const double spoken = static_cast<double>(std::filesystem::file_size(fixture) - 44) / (48000.0 * 4);
  const double sent = static_cast<double>(speaker::wav_duration(wav).count()) / 1000.0;
  EXPECT_GT(sent, 3.0 + spoken / 2);
  EXPECT_LT(sent, 3.5 + spoken);
  EXPECT_EQ(wav.substr(24, 4), std::string("\x80\x3e\x00\x00", 4)) << "16 kHz";

  ASSERT_EQ(testing_support::invoke(dispatcher, "stop_groq_transcription").json, "null");
  EXPECT_TRUE(eventually([&] { return recording_streams() == "0\n"; }, testing_support::kPatience))
      << "the stopped run let the microphone go";
}

}  // namespace
