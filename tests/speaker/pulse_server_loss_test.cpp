// Runs under tests/speaker/with_sound_server, which makes sure that a sound
// server can be started here; this case starts one more of its own, since it
// kills it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "app/managed_state.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/eventually.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/private_sound_server.h"
#include "support/scoped_environment.h"

namespace {

using testing_support::eventually;

// The run used to keep saying "running" and hear nothing; it ends as any
// failed run does, so that the overlay shows why.
TEST(SoundServerLossTest, TheServerGoingAwayEndsLiveTranscriptionWithItsError) {
  testing_support::PrivateSoundServer server;
  ASSERT_EQ(server.failure(), "");
  testing_support::FakeHttpService speech;
  testing_support::ScopedEnvironment environment_values;
  environment_values.set("PULSE_SERVER", server.address());
  environment_values.set("GROQ_API_KEY", "test-key");
  environment_values.set("QUOREL_STT_BASE_URL", speech.base_url());
  testing_support::FakeApp app;
  app::register_managed_state(app.states());
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};

  ASSERT_EQ(testing_support::invoke(dispatcher, "start_groq_transcription").json, "null");
  ASSERT_TRUE(eventually([&] { return server.pactl_output("list short source-outputs") != ""; },
                         testing_support::kPatience))
      << "the run never opened the microphone";
  server.kill();

  ASSERT_TRUE(eventually([&] { return app.events().size() >= 3; }, testing_support::kPatience))
      << "the run went on after its server had gone";
  EXPECT_EQ(app.events(), (std::vector<std::pair<std::string, std::string>>{
                              {"transcription-started", "null"},
                              {"transcription-error", R"("Mic stream failed: Connection terminated")"},
                              {"transcription-stopped", "null"}}));
  EXPECT_EQ(testing_support::invoke(dispatcher, "get_capture_status").json, "false");
  EXPECT_TRUE(speech.requests().empty());
}

}  // namespace
