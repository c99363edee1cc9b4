#include "speaker/pulse_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "speaker/audio_devices.h"
#include "speaker/mic_capture.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using testing_support::ScopedEnvironment;

// Without a reachable server there is no microphone, and none is started to
// make one: the per-user folder where a started server would leave its
// socket stays empty. (For root libpulse never starts one, so only a run as
// another user can see that check fail.)
TEST(PulseInputTest, WithoutAReachableServerThereIsNoMicrophone) {
  testing_support::TempDir home;
  const std::filesystem::path runtime = home.path() / "runtime";
  std::filesystem::create_directories(runtime);
  for (const std::optional<std::string>& server :
       {std::optional<std::string>("unix:" + (home.path() / "no-such-socket").string()), std::optional<std::string>()}) {
    SCOPED_TRACE(server.value_or("the default server"));
    ScopedEnvironment environment;
    environment.set("PULSE_SERVER", server);
    environment.set("HOME", home.path().string());
    environment.set("XDG_RUNTIME_DIR", runtime.string());
    environment.set("PULSE_RUNTIME_PATH", runtime.string());
    environment.set("XDG_CONFIG_HOME", (home.path() / "config").string());

    std::unique_ptr<speaker::InputBackend> backend = speaker::pulse_input_backend();
    std::ostringstream out, err;
    Result<speaker::MicCapture> mic = speaker::MicCapture::start(*backend, out, err);
    ASSERT_FALSE(mic);
    EXPECT_EQ(mic.error(), "No default microphone / input device found");
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(std::filesystem::is_empty(runtime));
  }
}

TEST(PulseDevicesTest, WithoutAReachableServerNeitherListIsRead) {
  testing_support::TempDir home;
  ScopedEnvironment environment;
  environment.set("PULSE_SERVER", "unix:" + (home.path() / "no-such-socket").string());
  Result<std::vector<speaker::AudioDevice>> inputs = speaker::commands::get_input_devices();
  ASSERT_FALSE(inputs);
  EXPECT_EQ(inputs.error(), "Failed to get input devices: Connection refused");
  Result<std::vector<speaker::AudioDevice>> outputs = speaker::commands::get_output_devices();
  ASSERT_FALSE(outputs);
  EXPECT_EQ(outputs.error(), "Failed to get output devices: Connection refused");
}

}  // namespace
