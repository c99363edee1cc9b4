/*
 * Checks the two ends of transcription separately: the microphone and the speech service. The
 * first check collects chunks at the device's rate, cuts them to length, converts them to a 16 kHz
 * WAV and stores it; the second reads that file back, or makes a tone, and sends it. They share no
 * state but the file, whose path both commands take from test_recording_path. Failures travel up
 * as Result text, and the commands add a prefix where finding the path or making its directory
 * fails.
 */
#include "speaker/diagnostics.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "host/windows.h"
#include "platform/paths.h"
#include "speaker/mic_capture.h"
#include "speaker/pulse_input.h"
#include "speaker/recording_refusal.h"
#include "speaker/test_recording.h"
#include "speaker/utterance_collector.h"
#include "speaker/wav.h"

namespace speaker {
namespace {

constexpr const char* kNoSamples = "No microphone samples received. Check mic permissions.";
constexpr std::uint32_t kTestSeconds = 5;
// One second more than the audio asked for, which leaves room for a stream that is slow to deliver
// and still ends the test when nothing comes.
constexpr std::chrono::seconds kTestDeadline{6};

// Five seconds of audio at the microphone's rate, or what came in six seconds;
// it may run past the target by part of a chunk.
std::vector<float> record_for_test(MicCapture& mic, std::ostream& out) {
  // Multiplied as size_t, not in 32 bits. At 48000 Hz the target is 240000 samples.
  const std::size_t target = std::size_t{kTestSeconds} * mic.sample_rate();
  const auto deadline = std::chrono::steady_clock::now() + kTestDeadline;
  std::vector<float> samples;
  while (samples.size() < target && std::chrono::steady_clock::now() < deadline) {
    std::optional<Chunk> chunk = mic.receive(kReceiveTimeout);
    // Receiving nothing does not end the recording; only the target or the deadline does. The
    // deadline is looked at between receives, so the loop can overrun it by the length of one.
    if (!chunk) continue;
    print_chunk_line(out, *chunk);
    samples.insert(samples.end(), chunk->begin(), chunk->end());
  }
  return samples;
}

}  // namespace

// One second gives 16000 samples, half a second 8000. REQUIRES: duration_seconds is not negative,
// as converting a negative float to size_t is undefined.
Result<std::string> generate_tone_wav_16k(float duration_seconds, float frequency_hz) {
  constexpr float kTwoPi = 6.2831855f;
  constexpr float kRate = static_cast<float>(kWavSampleRate);
  const auto count = static_cast<std::size_t>(duration_seconds * kRate);
  std::vector<float> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    samples[i] = 0.25f * std::sin(kTwoPi * frequency_hz * (static_cast<float>(i) / kRate));
  }
  return samples_to_wav_16k(samples, kWavSampleRate);
}

Result<std::string> record_test_audio(InputBackend& backend, const std::filesystem::path& file, std::ostream& out) {
  std::vector<float> samples;
  std::uint32_t rate = 0;
  {  // the microphone is released before the file is written
    Result<MicCapture> mic = MicCapture::start(backend, out);
    if (!mic) return error(mic.error());
    rate = mic->sample_rate();
    // A rate of 0 would make the target 0, and the loop would end before its first receive.
    if (rate == 0) return error(kNoSamples);
    samples = record_for_test(*mic, out);
  }
  const std::size_t target = std::size_t{kTestSeconds} * rate;
  // Removes only the surplus of the last chunk: at 48000 Hz, 240300 samples become 240000. A
  // recording cut short by the deadline keeps its length; resize would otherwise pad it with
  // silence.
  if (samples.size() > target) samples.resize(target);
  if (samples.empty()) return error(kNoSamples);

  // Measured before the conversion, so the peak and the sample count in the line below describe
  // the audio at the device's rate, while the byte count is that of the 16 kHz WAV.
  const float peak = peak_amplitude(samples);
  Result<std::string> wav = samples_to_wav_16k(samples, rate);
  if (!wav) return error(wav.error());
  if (Result<void> written = write_test_recording(file, *wav); !written) return error(written.error());
  out << "AUDIO: Wrote " << wav->size() << " bytes (" << samples.size() << " samples, peak="
      << format_amplitude(peak) << ") to " << file.string() << std::endl;
  return file.string();
}

Result<std::string> send_test_recording(const SpeechService& service, const std::filesystem::path& file,
                                        const std::string& api_key, const std::stop_token& stop) {
  Result<std::optional<std::string>> recording = read_test_recording(file);
  if (!recording) return error(recording.error());
  std::string wav;
  // The outer Result tells a failed read, the inner optional whether a file was there; only a
  // missing file leads to the tone.
  if (*recording) {
    std::cout << "GROQ: Using existing " << file.string() << std::endl;
    wav = std::move(**recording);
  } else {
    std::cout << "GROQ: No test.wav found — generating 1s 440Hz tone" << std::endl;
    Result<std::string> tone = generate_tone_wav_16k(1.0f, 440.0f);
    if (!tone) return error(tone.error());
    wav = std::move(*tone);
  }
  std::cout << "GROQ: Received audio chunk, " << wav.size() << " bytes" << std::endl;
  return send_to_groq(service, wav, api_key, std::nullopt, stop);
}

Result<std::filesystem::path> test_recording_path(host::AppHandle& app) {
  Result<std::filesystem::path> data = app.data_directory();
  if (!data) return error(data.error());
  return *data / kTestRecordingName;
}

}  // namespace speaker

namespace speaker::commands {

Result<std::string> test_audio_capture(host::AppHandle& app, const host::CallingPage& page, std::stop_token stop) {
  if (Result<void> live = page.still_shown_in(host::kOverlay); !live) return error(live.error());
  if (Result<void> allowed = recording_allowed(app); !allowed) return error(allowed.error());
  std::cout << "AUDIO: test_audio_capture starting (5 seconds)…" << std::endl;
  Result<std::filesystem::path> file = test_recording_path(app);
  if (!file) return error("Failed to write test.wav: " + file.error());
  // Made before the recording starts, so a directory that cannot be created is reported at once
  // and not after five seconds of audio.
  if (Result<void> made = platform::create_private_directory(file->parent_path()); !made) {
    return error("Failed to write test.wav: " + made.error());
  }
  // The work may outlive this call (a cancelled wait), so it owns all it uses.
  std::optional<Result<std::string>> recorded =
      app.tasks().run_blocking(stop, [file = *file]() -> Result<std::string> {
        // Created on the worker because a backend's objects are used by one thread at a time; it
        // is also destroyed there.
        std::unique_ptr<InputBackend> backend = pulse_input_backend();
        return record_test_audio(*backend, file);
      });
  // An empty optional means the worker gave no result. Errors of the recording itself are inside
  // the Result and are returned unchanged.
  if (!recorded) return error("Join error: the recording was cancelled");
  return std::move(*recorded);
}

Result<std::string> test_groq_api(host::AppHandle& app, std::stop_token stop) {
  const char* key = std::getenv("GROQ_API_KEY");
  // Tested before key is turned into a std::string below, which a null pointer must not be.
  if (!key) return error("GROQ_API_KEY not found. Add it to a .env file in the project root.");
  Result<std::filesystem::path> file = test_recording_path(app);
  if (!file) return error("Failed to read test wav: " + file.error());
  return send_test_recording(speech_service_from_environment(), *file, key, stop);
}

}  // namespace speaker::commands
