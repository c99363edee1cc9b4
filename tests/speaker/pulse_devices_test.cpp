// Runs under tests/speaker/with_sound_server, against a sound server of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "json/json.h"
#include "speaker/audio_devices.h"

namespace {

using speaker::AudioDevice;

std::string devices_json(const Result<std::vector<AudioDevice>>& devices) {
  return devices ? json::to_text(*devices) : "error: " + devices.error();
}

int pactl(const std::string& arguments) { return std::system(("pactl " + arguments + " >/dev/null").c_str()); }

TEST(WithoutSources, AServerWithoutDevicesListsNone) {
  EXPECT_EQ(devices_json(speaker::commands::get_input_devices()), "[]");
  EXPECT_EQ(devices_json(speaker::commands::get_output_devices()), "[]");
}

// The server has the test's null sink, whose monitor is the default source:
// a monitor is no input. A null source added for the case is one, and the
// default once made so.
TEST(SoundServerTest, InputsAreTheSourcesThatMonitorNoSinkAndOutputsTheSinks) {
  const char* sink = std::getenv("QUOREL_TEST_SINK");
  ASSERT_TRUE(sink) << "run this program through tests/speaker/with_sound_server";
  EXPECT_EQ(devices_json(speaker::commands::get_output_devices()),
            R"([{"id":"quorel_test","name":"Quorel-test-sink","is_default":true}])");
  EXPECT_EQ(devices_json(speaker::commands::get_input_devices()), "[]");

  ASSERT_EQ(pactl("load-module module-null-source source_name=quorel_voice "
                  "description=Quorel-voice"),
            0);
  EXPECT_EQ(devices_json(speaker::commands::get_input_devices()),
            R"([{"id":"quorel_voice","name":"Quorel-voice","is_default":false}])");
  ASSERT_EQ(pactl("set-default-source quorel_voice"), 0);
  EXPECT_EQ(devices_json(speaker::commands::get_input_devices()),
            R"([{"id":"quorel_voice","name":"Quorel-voice","is_default":true}])");

  EXPECT_EQ(pactl(std::string("set-default-source ") + sink + ".monitor"), 0);
  EXPECT_EQ(pactl("unload-module module-null-source"), 0);
}

}  // namespace
