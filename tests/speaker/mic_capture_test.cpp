/*
 * Tests the capture that joins a microphone stream to a queue of mono chunks. Starting it goes
 * through finding the device, reading its config, checking the format, and building and starting
 * the stream, and an error names the step that failed. Once it runs, each buffer the scripted
 * input delivers becomes one chunk for receive. Progress and drop lines go to the first stream,
 * stream errors to the second. The capture's lifetime controls the stream.
 */
#include "speaker/mic_capture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scripted_input.h"

namespace {

using namespace std::chrono_literals;
using testing_support::ScriptedInput;

// The format name is separate from the format because the error for an unsupported format quotes
// it.
speaker::InputConfig config(std::uint16_t channels, std::uint32_t rate,
                            speaker::SampleFormat format = speaker::SampleFormat::f32,
                            std::string format_name = "f32") {
  return speaker::InputConfig{channels, rate, format, std::move(format_name)};
}

// The flag tells whether start got far enough to announce the device, which it does after reading
// the config and before checking the format.
struct MicStartFailure {
  std::string name;
  std::function<void(ScriptedInput&)> script;
  std::string error;
  bool initialized_line;
};

class MicCaptureStartFailureTest : public ::testing::TestWithParam<MicStartFailure> {};

TEST_P(MicCaptureStartFailureTest, NamesTheStepThatFailed) {
  ScriptedInput input;
  GetParam().script(input);
  std::ostringstream out, err;
  Result<speaker::MicCapture> mic = speaker::MicCapture::start(input, out, err);
  ASSERT_FALSE(mic);
  EXPECT_EQ(mic.error(), GetParam().error);
  EXPECT_EQ(out.str(),
            GetParam().initialized_line ? "AUDIO: Capture initialized on device: Scripted Microphone\n" : "");
  // Whichever step fails, no stream may be left running.
  EXPECT_FALSE(input.running());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MicCaptureStartFailureTest,
    ::testing::Values(
        MicStartFailure{"NoDevice", [](ScriptedInput& input) { input.has_device = false; },
                     "No default microphone / input device found", false},
        MicStartFailure{"NoConfig", [](ScriptedInput& input) { input.config = error("no such entity"); },
                     "Failed to get input config: no such entity", false},
        MicStartFailure{"UnsupportedFormat",
                     [](ScriptedInput& input) { input.config = config(1, 48000, speaker::SampleFormat::other, "s24le"); },
                     "Unsupported mic sample format: s24le", true},
        MicStartFailure{"BuildFails", [](ScriptedInput& input) { input.build_error = "Invalid argument"; },
                     "Failed to build mic stream: Invalid argument", true},
        MicStartFailure{"StartFails", [](ScriptedInput& input) { input.start_error = "Connection refused"; },
                     "Failed to start mic stream: Connection refused", true}),
    [](const auto& info) { return info.param.name; });

TEST(MicCaptureTest, DeliversEachBufferAsOneMonoChunkInOrder) {
  ScriptedInput input;
  // A device without a name is still usable and is reported as Unknown Microphone.
  input.name.reset();
  input.config = config(2, 44100, speaker::SampleFormat::i16, "s16le");
  std::ostringstream out, err;
  Result<speaker::MicCapture> mic = speaker::MicCapture::start(input, out, err);
  ASSERT_TRUE(mic) << mic.error();
  EXPECT_EQ(out.str(), "AUDIO: Capture initialized on device: Unknown Microphone\n");
  EXPECT_EQ(mic->device_name(), "Unknown Microphone");
  EXPECT_EQ(mic->sample_rate(), 44100u);

  // Two stereo frames, scaled and averaged: (0.5 + 0.5) / 2 = 0.5 and (-1 + 0) / 2 = -0.5. The
  // second buffer gives 0.25. These fractions are exact in binary, so the chunks can be compared
  // with plain equality.
  const std::vector<std::int16_t> first = {16384, 16384, -32768, 0};
  const std::vector<std::int16_t> second = {8192, 8192};
  ASSERT_TRUE(input.deliver(std::span(first)));
  ASSERT_TRUE(input.deliver(std::span(second)));
  EXPECT_EQ(mic->receive(0s), (speaker::Chunk{0.5f, -0.5f}));
  EXPECT_EQ(mic->receive(0s), (speaker::Chunk{0.25f}));
  EXPECT_EQ(mic->receive(1ms), std::nullopt);
}

TEST(MicCaptureTest, StreamErrorsGoToStandardErrorAndDroppingTheCaptureStopsTheStream) {
  ScriptedInput input;
  std::ostringstream out, err;
  {
    Result<speaker::MicCapture> mic = speaker::MicCapture::start(input, out, err);
    ASSERT_TRUE(mic) << mic.error();
    input.report_error("device unplugged");
    EXPECT_EQ(err.str(), "AUDIO: mic stream error: device unplugged\n");
    // A reported error does not stop the stream by itself; the end of this block does, by
    // destroying the capture.
    EXPECT_TRUE(input.running());
  }
  EXPECT_FALSE(input.running());
}

// A reader held up well past a minute (a stalled speech request) finds the
// last minute of audio, and is told what was lost in one counted line per
// second, not one per dropped buffer.
TEST(MicCaptureTest, AStalledReaderLosesTheOldestAudioBeyondAMinute) {
  constexpr std::uint32_t kRate = 1000;
  constexpr std::size_t kChunk = 20;  // 20 ms
  // The capture reads the time through the lambda passed to start, which refers to this variable.
  // The test moves the clock by hand and never has to sleep.
  auto now = std::chrono::steady_clock::time_point();
  ScriptedInput input;
  input.config = config(1, kRate);
  std::ostringstream out, err;
  Result<speaker::MicCapture> mic = speaker::MicCapture::start(input, out, err, [&] { return now; });
  ASSERT_TRUE(mic) << mic.error();
  // Drops the line about the device, so that later comparisons see only the lines about lost
  // audio.
  out.str("");

  // Sample values number the buffers, so the test can tell which went.
  std::size_t delivered = 0;
  const auto deliver = [&](std::size_t buffers) {
    for (std::size_t i = 0; i < buffers; ++i, ++delivered) {
      ASSERT_TRUE(input.deliver(std::vector<float>(kChunk, static_cast<float>(delivered))));
    }
  };
  // 3,050 * 20 = 61,000 samples against a minute's 60,000: buffers 0 to 49 go and number 50 is the
  // oldest left.
  deliver(3050);  // 61 s
  std::optional<speaker::Chunk> oldest_left = mic->receive(0s);
  ASSERT_TRUE(oldest_left);
  EXPECT_EQ(oldest_left->front(), 50.0f);
  // The line comes from receive, not from the drop itself: written at the first dropped buffer, it
  // would count only 20 samples.
  EXPECT_EQ(out.str(), "AUDIO: Microphone queue full, dropped 1000 samples (1000 in total)\n");

  std::size_t next = 51;
  while (std::optional<speaker::Chunk> chunk = mic->receive(0s)) {
    ASSERT_EQ(chunk->front(), static_cast<float>(next++));
  }
  // The queue is empty again and no buffer after the 50th is missing, so the next round starts
  // from a known state.
  EXPECT_EQ(next, delivered);

  out.str("");
  // 60,500 samples, so 500 are dropped. Only half a second has passed since the last line, so this
  // receive stays silent and the count is kept for later.
  deliver(3025);  // 60.5 s: 25 buffers too many
  now += 500ms;
  ASSERT_TRUE(mic->receive(0s));
  EXPECT_EQ(out.str(), "");
  // The receive above left 59,980 samples. Another 500 make 60,480, so 24 buffers (480 samples)
  // go. With the 500 not yet reported that is 980, and 1,980 with the first thousand.
  deliver(25);
  now += 500ms;
  ASSERT_TRUE(mic->receive(0s));
  EXPECT_EQ(out.str(), "AUDIO: Microphone queue full, dropped 980 samples (1980 in total)\n");
}

}  // namespace
