// A sound server that takes the connection and then stalls: every request has
// the connection's time limit and ends with a clear error, so that a device
// list, which runs on the main thread, never hangs the application.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pulse_connection.h"
#include "platform/pulse_server_defaults.h"
#include "speaker/audio_devices.h"
#include "speaker/mic_capture.h"
#include "speaker/pulse_input.h"
#include "speaker/pulse_record_stream.h"
#include "speaker/system_audio_input.h"
#include "support/eventually.h"
#include "support/scoped_environment.h"
#include "support/stalled_sound_server.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Long enough that only a hang reaches it. It is past libpulse's own 30 s
// limit too, so a case tells the application's limit by its error, or by
// ending well before libpulse's.
constexpr auto kStallPatience = testing_support::kPatience;
constexpr auto kLibpulseLimit = 30s;

std::string stall_outcome_text(const Result<void>& outcome) { return outcome ? "<ok>" : outcome.error(); }

class SoundServerStallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_shared<testing_support::StalledSoundServer>((folder_.path() / "native").string());
    ASSERT_TRUE(server_->listening()) << std::strerror(errno);
    environment_.set("PULSE_SERVER", "unix:" + (folder_.path() / "native").string());
    environment_.set("HOME", folder_.path().string());
  }

  // Runs call on a detached thread, which keeps the server alive, so that a
  // wait without end fails the case instead of hanging the suite.
  std::future<std::string> outcome_of(std::function<std::string()> call) {
    auto outcome = std::make_shared<std::promise<std::string>>();
    std::future<std::string> answered = outcome->get_future();
    std::thread([outcome, call = std::move(call), server = server_] { outcome->set_value(call()); }).detach();
    return answered;
  }

  static std::string waited(std::future<std::string>& answered) {
    if (answered.wait_for(kStallPatience) != std::future_status::ready) return "<still waiting>";
    return answered.get();
  }

  testing_support::TempDir folder_;
  testing_support::ScopedEnvironment environment_;
  std::shared_ptr<testing_support::StalledSoundServer> server_;
};

// Over a connection of the test's own with a short limit: the handshake
// succeeds, and then each kind of wait gives up.
TEST_F(SoundServerStallTest, EachRequestGivesUpOnceTheConnectionsLimitPasses) {
  struct StallCase {
    const char* name;
    std::function<Result<void>(std::shared_ptr<platform::PulseConnection>)> request;
  };
  const std::vector<StallCase> cases = {
      {"server defaults",
       [](std::shared_ptr<platform::PulseConnection> connection) -> Result<void> {
         const Result<platform::PulseServerDefaults> defaults = platform::server_defaults(*connection);
         if (!defaults) return error(defaults.error());
         return {};
       }},
      {"record stream set-up",
       [](std::shared_ptr<platform::PulseConnection> connection) -> Result<void> {
         const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 48000, 1};
         Result<std::unique_ptr<speaker::InputStream>> stream =
             speaker::pulse_record_stream(std::move(connection), "@DEFAULT_SOURCE@", spec,
                                          speaker::WhenSourceGoes::move_to_another, "Microphone", {});
         if (!stream) return error(stream.error());
         return (*stream)->start();
       }},
  };
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto started = std::chrono::steady_clock::now();
    std::future<std::string> answered = outcome_of([request = c.request]() -> std::string {
      Result<std::shared_ptr<platform::PulseConnection>> connection =
          platform::PulseConnection::connect("quorel-test", 200ms);
      if (!connection) return "connect: " + connection.error();
      return stall_outcome_text(request(std::move(*connection)));
    });
    EXPECT_EQ(waited(answered), "the sound server did not answer within 200 ms");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms) << "the limit, not another failure, ended the wait";
  }
}

// What the commands make of it, with the application's own limit; the four
// wait side by side.
TEST_F(SoundServerStallTest, TheDeviceListsAndTheCapturesEndWithAClearError) {
  const std::string no_answer = "the sound server did not answer within 3000 ms";
  const auto started = std::chrono::steady_clock::now();
  std::vector<std::pair<std::future<std::string>, std::string>> cases;
  cases.emplace_back(outcome_of([] {
                       Result<std::vector<speaker::AudioDevice>> devices = speaker::commands::get_input_devices();
                       return devices ? std::string("<ok>") : devices.error();
                     }),
                     "Failed to get input devices: " + no_answer);
  cases.emplace_back(outcome_of([] {
                       Result<std::vector<speaker::AudioDevice>> devices = speaker::commands::get_output_devices();
                       return devices ? std::string("<ok>") : devices.error();
                     }),
                     "Failed to get output devices: " + no_answer);
  cases.emplace_back(outcome_of([] {
                       Result<std::unique_ptr<speaker::SampleStream>> stream =
                           speaker::start_system_audio(speaker::open_speaker_input, std::nullopt);
                       return stream ? std::string("<ok>") : stream.error();
                     }),
                     "Failed to access system audio: " + no_answer);
  cases.emplace_back(outcome_of([] {
                       std::unique_ptr<speaker::InputBackend> backend = speaker::pulse_input_backend();
                       std::ostringstream lines;
                       Result<speaker::MicCapture> mic = speaker::MicCapture::start(*backend, lines, lines);
                       return mic ? std::string("<ok>") : mic.error();
                     }),
                     speaker::kNoDefaultMicrophone);
  for (auto& [answered, expected] : cases) EXPECT_EQ(waited(answered), expected);
  // The microphone's error reads the same whichever limit ended its wait.
  EXPECT_LT(std::chrono::steady_clock::now() - started, kLibpulseLimit)
      << "libpulse's own limit, not the application's, ended a wait";
}

}  // namespace
