// Runs under tests/speaker/with_sound_server, against a sound server of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "speaker/mic_capture.h"
#include "speaker/pulse_input.h"
#include "speaker/utterance_collector.h"
#include "support/eventually.h"
#include "support/locked_log.h"
#include "support/scoped_environment.h"

namespace {

using testing_support::environment;
using namespace std::chrono_literals;

// Checks microphone capture through the PulseAudio backend. A server with no default source must
// give the no-microphone error, while speech played into the test sink must come back through that
// sink's monitor and be collected as one utterance. In the second case the test thread blocks in
// the collector while one thread plays the file and another sets the shared stop flag if the wait
// lasts too long.
TEST(WithoutSources, AServerWithoutADefaultSourceHasNoMicrophone) {
  std::unique_ptr<speaker::InputBackend> backend = speaker::pulse_input_backend();
  std::ostringstream out, err;
  Result<speaker::MicCapture> mic = speaker::MicCapture::start(*backend, out, err);
  ASSERT_FALSE(mic);
  EXPECT_EQ(mic.error(), speaker::kNoDefaultMicrophone);
}

TEST(SoundServerTest, SpeechPlayedIntoTheDefaultSourceBecomesOneUtterance) {
  const std::string fixture = environment("QUOREL_SPEECH_FIXTURE");
  const std::string sink = environment("QUOREL_TEST_SINK");
  ASSERT_FALSE(fixture.empty() || sink.empty()) << "run this program through tests/speaker/with_sound_server";

  std::unique_ptr<speaker::InputBackend> backend = speaker::pulse_input_backend();
  testing_support::LockedLog log;
  Result<speaker::MicCapture> mic = speaker::MicCapture::start(*backend, log.stream(), log.stream());
  ASSERT_TRUE(mic) << mic.error();
  EXPECT_EQ(mic->device_name(), "Monitor of Quorel-test-sink");
  EXPECT_EQ(mic->sample_rate(), 48000u);

  std::atomic<bool> stop = false;
  const std::atomic<bool> muted = false;
  // Without std::launch::async the call could be deferred until get(), which comes after
  // collection, so nothing would play while the collector listens.
  std::future<int> player = std::async(std::launch::async, [&] {
    return std::system(("paplay --device=" + sink + " " + fixture).c_str());
  });
  // Only a fault gets this far: nothing loud ever arrived.
  std::jthread watchdog([&](std::stop_token done) {
    std::mutex mutex;
    std::condition_variable_any never;
    std::unique_lock lock(mutex);
    // The predicate is constantly false, so a spurious wake-up cannot end the wait; only the time
    // limit or a stop request does. Both set the flag, but the request comes after collection has
    // returned.
    never.wait_for(lock, done, testing_support::kPatience, [] { return false; });
    stop = true;
  });
  const speaker::Collection collection =
      speaker::collect_speech_utterance_blocking(*mic, stop, muted, speaker::kReceiveTimeout, log.stream());
  watchdog.request_stop();
  EXPECT_EQ(player.get(), 0);
  ASSERT_EQ(collection.end, speaker::Collection::End::utterance) << log.text();

  // 16-bit stereo at 48 kHz after a 44-byte header; the utterance is the
  // speech from its first loud window on, then three seconds of quiet.
  const double spoken = static_cast<double>(std::filesystem::file_size(fixture) - 44) / (48000.0 * 4);
  const double captured = static_cast<double>(collection.samples.size()) / 48000.0;
  // For a fixture with 2 seconds of audio the bounds are 4.0 and 5.5 seconds, which leaves room
  // for quiet stretches at its edges.
  EXPECT_GT(captured, 3.0 + spoken / 2) << log.text();
  EXPECT_LT(captured, 3.5 + spoken) << log.text();
  float peak = 0.0f;
  for (float sample : collection.samples) peak = std::max(peak, std::abs(sample));
  // The length alone would also fit silence, so the peak shows that sound arrived.
  EXPECT_GT(peak, 0.05f);
  // 20 ms fragments at 48 kHz: 960 mono samples, 3,840 bytes.
  EXPECT_EQ(log.count("Chunk received, 3840 bytes"), log.count("Chunk received")) << log.text();
}

}  // namespace
