// Preparing an utterance for the speech service: 48 kHz mono float audio
// resampled to 16 kHz and encoded as a 16-bit WAV file, by our hand-written
// path and by sox doing the same conversion in the same run; and the whole
// chain from a stereo microphone (down-mix in the callback, the queue, the
// utterance collector, resampling and encoding) on one thread. The counter
// x_real_time is seconds of audio handled per second of wall time (shown as
// "k/s": 9k/s is 9,000 times real time). sox runs
// as a child process on files in a temporary folder, so its figures include
// its start and file input and output; the longer input shows its steady rate.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "speaker/mic_capture.h"
#include "speaker/utterance_collector.h"
#include "speaker/wav.h"
#include "support/scripted_input.h"

extern char** environ;

namespace {

constexpr std::uint32_t kRate = 48'000;

// Speech-like: a few harmonics under a slow envelope.
std::vector<float> utterance(std::int64_t seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds) * kRate);
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const float t = static_cast<float>(k) / kRate;
    const float envelope = 0.5f + 0.5f * std::sin(6.2831855f * 3.0f * t);
    samples[k] = 0.3f * envelope *
                 (std::sin(6.2831855f * 220.0f * t) + 0.5f * std::sin(6.2831855f * 660.0f * t) +
                  0.25f * std::sin(6.2831855f * 1100.0f * t));
  }
  return samples;
}

void count_audio(benchmark::State& state, std::int64_t seconds) {
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(seconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

void BM_ResampleTo16k(benchmark::State& state) {
  const std::vector<float> samples = utterance(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(speaker::resample_to_16k(samples, kRate));
  count_audio(state, state.range(0));
}

void BM_EncodeWav16k(benchmark::State& state) {
  const std::vector<float> samples = *speaker::resample_to_16k(utterance(state.range(0)), kRate);
  for (auto _ : state) benchmark::DoNotOptimize(speaker::encode_wav_16k(samples));
  count_audio(state, state.range(0));
}

void BM_SamplesToWav16k(benchmark::State& state) {
  const std::vector<float> samples = utterance(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(speaker::samples_to_wav_16k(samples, kRate));
  count_audio(state, state.range(0));
}

// 20 ms stereo chunks of the utterance, as the sound server delivers them.
std::vector<std::vector<float>> stereo_chunks(std::int64_t seconds) {
  constexpr std::size_t kChunkFrames = kRate / 50;
  const std::vector<float> mono = utterance(seconds);
  std::vector<std::vector<float>> chunks;
  for (std::size_t first = 0; first < mono.size(); first += kChunkFrames) {
    std::vector<float>& chunk = chunks.emplace_back();
    for (std::size_t k = first; k < std::min(first + kChunkFrames, mono.size()); ++k) {
      chunk.push_back(mono[k]);
      chunk.push_back(mono[k] * 0.8f);
    }
  }
  return chunks;
}

// Every chunk is delivered (down-mixed into the queue by the capture's
// callback) before the collector reads them back, all on this thread; the
// twelve-second cap ends the utterance, which is then resampled and encoded.
void BM_MicrophoneToWav16k(benchmark::State& state) {
  const std::vector<std::vector<float>> chunks = stereo_chunks(12);
  testing_support::ScriptedInput input;
  input.config = speaker::InputConfig{2, kRate, speaker::SampleFormat::f32, "f32"};
  const std::atomic<bool> stop = false;
  const std::atomic<bool> muted = false;
  std::ostringstream log;
  for (auto _ : state) {
    Result<speaker::MicCapture> mic = speaker::MicCapture::start(input, log);
    if (!mic) {
      state.SkipWithError(mic.error().c_str());
      break;
    }
    for (const std::vector<float>& chunk : chunks) input.deliver(chunk);
    speaker::Collection collected =
        speaker::collect_speech_utterance_blocking(*mic, stop, muted, speaker::kReceiveTimeout, log);
    benchmark::DoNotOptimize(speaker::samples_to_wav_16k(collected.samples, kRate));
    log.str("");
  }
  count_audio(state, 12);
}

// Runs sox with arguments (no shell) and waits for it; false when it failed.
bool run_sox(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::string program = "sox";
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "sox", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// sox reading the same samples as raw 32-bit floats and writing a 16 kHz,
// 16-bit mono WAV; quality "-q" is its quickest resampler, the default its
// usual band-limited one.
void sox_same_conversion(benchmark::State& state, const char* quality) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorel-bench-sox-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path input = folder / "utterance.f32";
  const std::filesystem::path output = folder / "utterance.wav";
  const std::vector<float> samples = utterance(state.range(0));
  std::ofstream(input, std::ios::binary)
      .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 4));

  std::vector<std::string> arguments = {"-q", "-t", "f32", "-r", "48000", "-c", "1", input.string(),
                                        "-t", "wav", "-b", "16", "-e", "signed-integer", output.string(),
                                        "rate"};
  if (quality[0] != '\0') arguments.push_back(quality);
  arguments.push_back("16000");
  for (auto _ : state) {
    if (!run_sox(arguments)) {
      state.SkipWithError("sox is not installed or failed (scripts/setup installs it)");
      break;
    }
  }
  count_audio(state, state.range(0));
  std::filesystem::remove_all(folder);
}

void BM_SoxQuickResampleAndEncode(benchmark::State& state) { sox_same_conversion(state, "-q"); }
void BM_SoxResampleAndEncode(benchmark::State& state) { sox_same_conversion(state, ""); }

// 12 s is the longest utterance live transcription sends; 120 s shows rates
// without per-call costs.
BENCHMARK(BM_ResampleTo16k)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeWav16k)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SamplesToWav16k)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MicrophoneToWav16k)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoxQuickResampleAndEncode)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SoxResampleAndEncode)->Arg(12)->Arg(120)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
