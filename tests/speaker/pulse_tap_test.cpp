// Runs under tests/speaker/with_sound_server, against a sound server of its
// own: the system-audio tap's stand-in on the server's sinks.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "speaker/speaker_input.h"
#include "support/eventually.h"
#include "support/scoped_environment.h"
#include "support/temp_dir.h"

namespace {

using testing_support::environment;
using speaker::NextSample;
using speaker::SampleStream;
using speaker::SpeakerInput;
using namespace std::chrono_literals;

// Runs a command and returns what it printed (its first line), or nothing
// when it failed.
std::optional<std::string> run(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::array<char, 256> line{};
  std::string printed = fgets(line.data(), line.size(), pipe) ? line.data() : "";
  if (pclose(pipe) != 0) return std::nullopt;
  if (!printed.empty() && printed.back() == '\n') printed.pop_back();
  return printed;
}

// A second null sink for the case, mono at 44.1 kHz beside the 48 kHz stereo
// test sink, unloaded when the case ends.
class ExtraSink {
 public:
  static constexpr const char* kName = "quorel_other";
  static constexpr std::uint32_t kRate = 44100;

  ExtraSink()
      : module_(run("pactl load-module module-null-sink sink_name=" + std::string(kName) +
                    " rate=44100 channels=1 sink_properties=device.description=Quorel-other-sink")
                    .value_or("")) {}
  ~ExtraSink() { unload(); }
  bool loaded() const { return !module_.empty(); }
  void unload() {
    if (!module_.empty()) run("pactl unload-module " + module_);
    module_.clear();
  }

 private:
  std::string module_;  // the module's index; empty when it is not loaded
};

TEST(WithoutSources, AServerWithoutSinksHasNoOutputToTap) {
  std::ostringstream diagnostics;
  Result<SpeakerInput> input = SpeakerInput::create(std::nullopt, diagnostics);
  ASSERT_FALSE(input);
  EXPECT_EQ(input.error(), SpeakerInput::kNoDefaultOutput);
}

TEST(SoundServerTest, TheDeviceIdNamesASinkByteForByteOrFallsBackToTheDefault) {
  const std::string sink = environment("QUOREL_TEST_SINK");
  ASSERT_FALSE(sink.empty()) << "run this program through tests/speaker/with_sound_server";
  ExtraSink other;
  ASSERT_TRUE(other.loaded());

  struct Case {
    std::optional<std::string> device_id;
    std::string sink;
    std::uint32_t rate;
    bool unknown;
  };
  const Case cases[] = {
      {std::nullopt, sink, 48000, false},
      {"", sink, 48000, false},
      {"default", sink, 48000, false},
      {ExtraSink::kName, ExtraSink::kName, ExtraSink::kRate, false},
      // Only the exact lower-case word means the default; the server's own
      // aliases, an index, a prefix and a source (an input) are names that no
      // sink has.
      {"Default", sink, 48000, true},
      {"@DEFAULT_SINK@", sink, 48000, true},
      {"1", sink, 48000, true},
      {"quorel_othe", sink, 48000, true},
      {sink + ".monitor", sink, 48000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device_id.value_or("(absent)"));
    std::ostringstream diagnostics;
    Result<SpeakerInput> input = SpeakerInput::create(c.device_id, diagnostics);
    ASSERT_TRUE(input) << input.error();
    EXPECT_EQ(input->sink_name(), c.sink);
    EXPECT_EQ(input->sample_rate(), c.rate);
    EXPECT_EQ(diagnostics.str(), c.unknown ? "[error] [find_output_device_by_uid] No matching device found for UID: " +
                                                 *c.device_id + "\n"
                                           : "");
  }
}

// Reads until count samples louder than the background have arrived in a row
// (the tone), or the stream gives up; what was read of the tone.
std::vector<float> read_tone(SampleStream& stream, std::size_t count) {
  std::vector<float> tone;
  const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
  while (tone.size() < count && std::chrono::steady_clock::now() < deadline) {
    const NextSample next = stream.next(std::stop_token(), 1s);
    if (next.kind == NextSample::Kind::ended) break;
    if (next.kind != NextSample::Kind::sample) continue;
    // The tone is the only sound: its first loud sample starts the recording.
    if (tone.empty() && std::abs(next.value) < 0.1f) continue;
    tone.push_back(next.value);
  }
  return tone;
}

// A 440 Hz tone played into a sink comes out of its monitor at the sink's
// rate: its rising zero crossings over a second of samples count 440.
TEST(SoundServerTest, ATonePlayedIntoTheSinkArrivesAtTheSinksRate) {
  const std::string sink = environment("QUOREL_TEST_SINK");
  ASSERT_FALSE(sink.empty()) << "run this program through tests/speaker/with_sound_server";
  ExtraSink other;
  ASSERT_TRUE(other.loaded());
  testing_support::TempDir dir;
  const std::filesystem::path tone = dir.path() / "tone.wav";
  // Stereo at 48 kHz whatever the sink: the server converts, as for any player.
  ASSERT_EQ(std::system(("sox -n -r 48000 -c 2 " + tone.string() + " synth 3 sine 440 vol 0.5").c_str()), 0);

  for (const auto& [device_id, rate] :
       {std::pair<std::string, std::uint32_t>{sink, 48000}, {ExtraSink::kName, ExtraSink::kRate}}) {
    SCOPED_TRACE(device_id);
    Result<SpeakerInput> input = SpeakerInput::create(device_id);
    ASSERT_TRUE(input) << input.error();
    Result<std::unique_ptr<SampleStream>> stream = std::move(*input).stream();
    ASSERT_TRUE(stream) << stream.error();
    EXPECT_EQ((*stream)->sample_rate(), rate);

    std::future<int> player = std::async(std::launch::async, [&, device = device_id] {
      return std::system(("paplay --device=" + device + " " + tone.string()).c_str());
    });
    const std::vector<float> samples = read_tone(**stream, rate);
    EXPECT_EQ(player.get(), 0);
    ASSERT_EQ(samples.size(), rate);
    int rising = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) rising += samples[i - 1] < 0.0f && samples[i] >= 0.0f;
    EXPECT_NEAR(rising, 440, 5);
  }
}

// Dropping a stream while the server delivers into it, whether it was read or
// not, stops it cleanly, and the next stream on the same sink works.
TEST(SoundServerTest, DroppingTheStreamWhileItRuns) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Result<SpeakerInput> input = SpeakerInput::create(std::nullopt);
    ASSERT_TRUE(input) << input.error();
    Result<std::unique_ptr<SampleStream>> stream = std::move(*input).stream();
    ASSERT_TRUE(stream) << stream.error();
    if (round % 2 == 0) continue;
    for (int i = 0; i < 2000; ++i) {
      ASSERT_EQ((*stream)->next(std::stop_token(), testing_support::kPatience).kind, NextSample::Kind::sample) << i;
    }
  }
}

// A sink that goes away ends its capture; the server must not carry the
// stream over to another source.
TEST(SoundServerTest, TheStreamEndsWhenItsSinkGoesAway) {
  ExtraSink other;
  ASSERT_TRUE(other.loaded());
  Result<SpeakerInput> input = SpeakerInput::create(std::string(ExtraSink::kName));
  ASSERT_TRUE(input) << input.error();
  Result<std::unique_ptr<SampleStream>> stream = std::move(*input).stream();
  ASSERT_TRUE(stream) << stream.error();
  ASSERT_EQ((*stream)->next(std::stop_token(), testing_support::kPatience).kind, NextSample::Kind::sample);

  other.unload();
  const auto deadline = std::chrono::steady_clock::now() + testing_support::kPatience;
  NextSample next;
  do {
    next = (*stream)->next(std::stop_token(), 1s);
  } while (next.kind != NextSample::Kind::ended && std::chrono::steady_clock::now() < deadline);
  EXPECT_EQ(next.kind, NextSample::Kind::ended);
}

}  // namespace
