// Runs under tests/speaker/with_sound_server, against a sound server of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::error_text;

// The sink plays silence, so its monitor, the default source, delivers five
// seconds of zeros at 48 kHz; the speech test then sends exactly that file.
TEST(SoundServerTest, TheMicrophoneTestsRecordingIsWhatTheSpeechTestSends) {
  testing_support::TempDir data;
  testing_support::FakeApp app;
  app.set_data_directory(data.path() / "quorel");
  runtime::TaskPool tasks;
  ipc::Dispatcher dispatcher{ipc::command_table(), app, tasks};
  testing_support::FakeHttpService fake;

  // An inherited key would carry the call past the check whose error is expected here.
  unsetenv("GROQ_API_KEY");
  EXPECT_EQ(error_text(testing_support::invoke(dispatcher, "test_groq_api")),
            "GROQ_API_KEY not found. Add it to a .env file in the project root.");

  const fs::path file = data.path() / "quorel" / "quorel_test.wav";
  const ipc::Reply recorded = testing_support::invoke(dispatcher, "test_audio_capture");
  ASSERT_TRUE(recorded.ok) << recorded.json;
  EXPECT_EQ(recorded.json, nlohmann::json(file.string()).dump());
  std::ifstream in(file, std::ios::binary);
  const std::string recording(std::istreambuf_iterator<char>(in), {});
  // A 44-byte header leaves 160,000 bytes for five seconds, or 32,000 a second: 16-bit mono at 16
  // kHz, not the source's 48 kHz.
  EXPECT_EQ(recording.size(), 160'044u);

  // The dispatcher that just reported a missing key is used again, so the key has to be looked up
  // on each call.
  setenv("GROQ_API_KEY", "test-key", 1);
  setenv("QUOREL_STT_BASE_URL", fake.base_url().c_str(), 1);
  fake.answer({200, R"({"text":" Silence."})"});
  const ipc::Reply sent = testing_support::invoke(dispatcher, "test_groq_api");
  // Cleared before the assertions, because a failing ASSERT returns at once and would leave both
  // variables set for later tests in this process.
  unsetenv("GROQ_API_KEY");
  unsetenv("QUOREL_STT_BASE_URL");
  ASSERT_TRUE(sent.ok) << sent.json;
  // The leading space stays: this command returns the service's text untrimmed.
  EXPECT_EQ(sent.json, R"(" Silence.")");
  const auto requests = fake.requests();
  ASSERT_EQ(requests.size(), 1u);
  ASSERT_FALSE(requests[0].parts.empty());
  // Compares the whole upload byte for byte, header included, with the file read before sending.
  EXPECT_EQ(requests[0].parts[0].data, recording);
  EXPECT_EQ(requests[0].header("Authorization"), "Bearer test-key");
}

}  // namespace
