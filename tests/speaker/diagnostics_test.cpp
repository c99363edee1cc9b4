/*
 * Covers the diagnostic path that records a short test WAV and sends it to the speech service. The
 * tone generator is checked sample by sample, because its output stands in when no recording
 * exists. The sending tests place something at the recording's path, call send against a fake HTTP
 * service, and compare the reply, the printed lines and the uploaded bytes. The recording tests
 * feed a scripted microphone and then look at the file left on disk.
 */
#include "speaker/diagnostics.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stop_token>
#include <thread>
#include <vector>

#include "speaker/test_recording.h"
#include "speaker/wav.h"
#include "support/captured_output.h"
#include "support/fake_http_service.h"
#include "support/scripted_input.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FakeHttpService;
using testing_support::ScriptedInput;
using testing_support::TempDir;

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sample i is two bytes wide and starts at header + 2 * i. Nothing checks the range here, so
// callers compare the WAV's size first. memcpy avoids reading an int16_t through a pointer into
// char data.
std::int16_t diagnostic_sample_at(const std::string& wav, std::size_t i) {
  std::int16_t value;
  std::memcpy(&value, wav.data() + speaker::kWavHeaderBytes + 2 * i, 2);
  return value;
}

TEST(ToneTest, EverySampleFollowsTheFormulaIn32BitFloat) {
  struct Case {
    float seconds, frequency;
    std::size_t samples;
  };
  // The last case shows that the sample count is cut off, not rounded: 0.00099 s * 16,000 is
  // 15.84, which gives 15 samples.
  for (const Case& c : {Case{1.0f, 440.0f, 16'000}, Case{0.5f, 1000.0f, 8'000}, Case{0.00099f, 440.0f, 15}}) {
    SCOPED_TRACE(c.frequency);
    Result<std::string> wav = speaker::generate_tone_wav_16k(c.seconds, c.frequency);
    ASSERT_TRUE(wav) << wav.error();
    ASSERT_EQ(wav->size(), speaker::kWavHeaderBytes + 2 * c.samples);
    for (std::size_t i = 0; i < c.samples; ++i) {
      // Keep this in float and in this order of operations. Double precision or a regrouped
      // product can round differently, and the cast to 16 bits cuts off the fraction, so a tiny
      // difference may shift a sample by one.
      const float x = 0.25f * std::sin(6.2831855f * c.frequency * (static_cast<float>(i) / 16000.0f));
      ASSERT_EQ(diagnostic_sample_at(*wav, i), static_cast<std::int16_t>(x * 32767.0f)) << "sample " << i;
    }
  }
  // A 44-byte header plus 16,000 samples of two bytes.
  EXPECT_EQ(speaker::generate_tone_wav_16k(1.0f, 440.0f)->size(), 32'044u);
}

// The recording's path lies in a fresh temporary directory and nothing is created there, so a test
// starts with no recording unless it makes one. The directory must stay declared before the path,
// whose initializer uses it.
class TestRecordingTest : public ::testing::Test {
 protected:
  speaker::SpeechService service() const {
    speaker::SpeechService service;
    service.base_url = fake.base_url();
    return service;
  }

  // Standard output is captured only around the call, and each call overwrites the printed text of
  // the one before.
  Result<std::string> send() {
    testing_support::CapturedOutput captured(stdout);
    Result<std::string> reply = speaker::send_test_recording(service(), file, "test-key", std::stop_token());
    printed = captured.text();
    return reply;
  }

  // Expects exactly one request so far. Otherwise it returns a text that no WAV equals, so the
  // comparison in the test fails with a readable message.
  std::string sent_file() const {
    const auto requests = fake.requests();
    if (requests.size() != 1 || requests[0].parts.empty()) return "<not one request>";
    return requests[0].parts[0].data;
  }

  TempDir dir;
  fs::path file = dir.path() / speaker::kTestRecordingName;
  FakeHttpService fake;
  std::string printed;
};

TEST_F(TestRecordingTest, WithoutARecordingTheToneIsSent) {
  fake.answer({200, R"({"text":" A tone."})"});
  Result<std::string> reply = send();
  ASSERT_TRUE(reply) << reply.error();
  // The leading space stays: this path hands the service's text back untrimmed.
  EXPECT_EQ(*reply, " A tone.");
  EXPECT_EQ(sent_file(), *speaker::generate_tone_wav_16k(1.0f, 440.0f));
  EXPECT_TRUE(printed.starts_with("GROQ: No test.wav found — generating 1s 440Hz tone\n"
                                  "GROQ: Received audio chunk, 32044 bytes\n"))
      << printed;
}

TEST_F(TestRecordingTest, AnythingButARegularPcmWavFileIsRefusedAndNothingIsSent) {
  const std::string wav = *speaker::generate_tone_wav_16k(0.1f, 440.0f);
  const fs::path secret = dir.write("secret.wav", wav);  // a valid WAV: only the link is wrong
  std::string not_pcm = wav;
  // Byte 20 begins the format tag of the fmt chunk, which is 1 for PCM.
  not_pcm[20] = 3;  // IEEE float
  struct Case {
    std::string name;
    std::function<void()> plant;
    std::string reason;
  };
  // A link is refused for being a link, whatever it points to: the dangling one gives the same
  // error as the one to a valid WAV, and does not count as a missing recording that the tone would
  // replace. The pipe has no writer, so a plain blocking open for reading would hang the test.
  const std::vector<Case> cases{
      {"symlink", [&] { fs::create_symlink(secret, file); }, "Too many levels of symbolic links"},
      {"dangling symlink", [&] { fs::create_symlink(dir.path() / "absent", file); },
       "Too many levels of symbolic links"},
      {"text", [&] { dir.write(file.filename(), "password=hunter2\n"); }, "not a RIFF/WAVE PCM file"},
      {"header only in part", [&] { dir.write(file.filename(), wav.substr(0, 20)); }, "not a RIFF/WAVE PCM file"},
      {"float WAV", [&] { dir.write(file.filename(), not_pcm); }, "not a RIFF/WAVE PCM file"},
      {"directory", [&] { fs::create_directory(file); }, "not a regular file"},
      {"pipe", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
      {"too large",
       [&] {
         // Growing the file keeps its valid header, so the size alone is the reason for refusing
         // it.
         dir.write(file.filename(), wav);
         fs::resize_file(file, speaker::kMaxTestRecordingBytes + 1);
       },
       "larger than 26214400 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left. On a symlink this removes the link and not its target,
    // so the valid WAV stays in place.
    fs::remove_all(file);
    c.plant();
    Result<std::string> reply = send();
    ASSERT_FALSE(reply);
    EXPECT_EQ(reply.error(), "Failed to read test wav: " + c.reason);
    EXPECT_TRUE(fake.requests().empty());
  }
  // Exactly the cap is still a recording.
  fs::remove_all(file);
  dir.write(file.filename(), wav);
  fs::resize_file(file, speaker::kMaxTestRecordingBytes);
  fake.answer({200, R"({"text":"big"})"});
  EXPECT_TRUE(send());
}

// A 48 kHz microphone delivering 20 ms chunks past the five seconds.
TEST_F(TestRecordingTest, TheRecordingIsKeptPrivatelyAndSentByteForByte) {
  ScriptedInput input;
  input.config = speaker::InputConfig{1, 48'000, speaker::SampleFormat::f32, "f32"};
  // A chunk that deliver refuses is tried again, so the recording has no gaps. 251 chunks of 960
  // are 240,960 samples, just past the 240,000 of five seconds. Once the recorder has stopped
  // listening, the stop request from the jthread's destructor ends the retries.
  std::jthread microphone([&](std::stop_token done) {
    std::vector<float> chunk(960);
    for (std::size_t sent = 0; sent < 251 && !done.stop_requested();) {
      for (std::size_t k = 0; k < chunk.size(); ++k) chunk[k] = 0.5f * std::sin(0.05f * static_cast<float>(sent * 960 + k));
      if (input.deliver(chunk)) {
        ++sent;
      } else {
        std::this_thread::yield();
      }
    }
  });
  fs::create_symlink(dir.path() / "elsewhere", file);  // replaced, not followed
  std::ostringstream out;
  Result<std::string> path = speaker::record_test_audio(input, file, out);
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(*path, file.string());
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
  // symlink_status looks at the entry itself, so a link that was kept would fail here.
  ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // no temporary left

  const std::string recording = file_bytes(file);
  // 48 kHz to 16 kHz leaves one sample in three: 80,000 * 2 bytes + 44 of header = 160,044.
  EXPECT_EQ(recording.size(), 160'044u);  // 240,000 samples kept, 80,000 at 16 kHz
  EXPECT_NE(out.str().find("AUDIO: Wrote 160044 bytes (240000 samples, peak=0.5000) to " + file.string() + "\n"),
            std::string::npos)
      << out.str();

  fake.answer({200, R"({"text":"recorded"})"});
  Result<std::string> reply = send();
  ASSERT_TRUE(reply) << reply.error();
  EXPECT_EQ(*reply, "recorded");
  EXPECT_EQ(sent_file(), recording);
  EXPECT_TRUE(printed.starts_with("GROQ: Using existing " + file.string() + "\n")) << printed;
}

TEST(RecordTestAudioTest, AMicrophoneWithoutARateGivesNoSamples) {
  TempDir dir;
  ScriptedInput input;
  // A rate of zero, and nothing is delivered either. The call must report the missing samples and
  // leave no file in the directory, not even a temporary one.
  input.config = speaker::InputConfig{1, 0, speaker::SampleFormat::f32, "f32"};
  std::ostringstream out;
  Result<std::string> path = speaker::record_test_audio(input, dir.path() / "quorel_test.wav", out);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "No microphone samples received. Check mic permissions.");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
