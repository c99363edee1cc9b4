// System-audio capture at 48 kHz on one thread: VAD mode's analysis (gate,
// RMS, peak, chunking, pre-roll) over speech with pauses, and the delivery of
// a 180 s continuous recording (gate, level normalisation, WAV, base64) with
// its peak heap use; beside them our base64 and coreutils `base64` encoding
// the same WAV file in the same run. The counter x_real_time is seconds of
// audio handled per second of wall time ("k/s": 9k/s is 9,000 times real
// time). coreutils runs as a child process on a file in a temporary folder,
// so its figure includes its start, its file read and the pipe back to us.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "child_process.h"
#include "heap_counter.h"
#include "speaker/level_normalization.h"
#include "speaker/noise_gate.h"
#include "speaker/voice_activity.h"
#include "speaker/wav.h"
#include "speaker/wav_base64.h"
#include "text/base64.h"

namespace {

constexpr std::uint32_t kRate = 48'000;
constexpr std::int64_t kRecordingSeconds = 180;

// Speech-like sound for 3 s (harmonics under a syllable envelope), then 1.5 s
// of faint noise below the gate, over and over.
std::vector<float> talk_with_pauses(std::int64_t seconds) {
  std::vector<float> samples(static_cast<std::size_t>(seconds) * kRate);
  std::uint32_t noise = 12345;
  for (std::size_t k = 0; k < samples.size(); ++k) {
    const float t = static_cast<float>(k) / kRate;
    const bool talking = std::fmod(t, 4.5f) < 3.0f;
    noise = noise * 1664525u + 1013904223u;
    const float faint = (static_cast<float>(noise >> 8) / 16777216.0f - 0.5f) * 0.004f;
    if (!talking) {
      samples[k] = faint;
      continue;
    }
    const float envelope = 0.5f + 0.5f * std::sin(6.2831855f * 4.0f * t);
    samples[k] = 0.2f * envelope * (std::sin(6.2831855f * 180.0f * t) + 0.4f * std::sin(6.2831855f * 720.0f * t)) +
                 faint;
  }
  return samples;
}

void count_audio(benchmark::State& state, std::int64_t seconds) {
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(seconds) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

// Counts what the detector reports; hands nothing on.
class CountingEvents final : public speaker::VoiceActivityEvents {
 public:
  void speech_started() override { ++started; }
  void utterance_ended(std::span<float> utterance) override { delivered += utterance.size(); }
  void utterance_flushed(std::span<float> utterance) override { delivered += utterance.size(); }
  void utterance_discarded() override { ++discarded; }
  std::size_t started = 0;
  std::size_t delivered = 0;
  std::size_t discarded = 0;
};

// Sample by sample, as the capture task hands them on, with the defaults.
void BM_VadAnalysis(benchmark::State& state) {
  const std::vector<float> samples = talk_with_pauses(state.range(0));
  CountingEvents events;
  for (auto _ : state) {
    speaker::VoiceActivityDetector detector(speaker::commands::VadConfig{}, kRate, events);
    for (const float sample : samples) detector.push(sample);
  }
  state.counters["utterances"] = static_cast<double>(events.started) / static_cast<double>(state.iterations());
  count_audio(state, state.range(0));
}

// What continuous mode does with its recording once it stops, from a copy of
// the recorded samples; peak_heap_MB is the most the heap held during one
// delivery beyond what it held before (the recording itself included).
void BM_ContinuousRecordingDelivery(benchmark::State& state) {
  const std::vector<float> recorded = talk_with_pauses(kRecordingSeconds);
  std::size_t peak_bytes = 0;
  std::size_t text_bytes = 0;
  for (auto _ : state) {
    const std::size_t before = bench::restart_heap_peak();
    std::vector<float> recording = recorded;
    speaker::apply_noise_gate(recording, 0.003f);
    Result<std::string> text = speaker::recording_to_wav_b64(kRate, recording);
    if (!text) {
      state.SkipWithError(text.error().c_str());
      break;
    }
    text_bytes = text->size();
    peak_bytes = std::max(peak_bytes, bench::heap_peak_beyond(before));
  }
  state.counters["peak_heap_MB"] = static_cast<double>(peak_bytes) / 1e6;
  state.counters["base64_MB"] = static_cast<double>(text_bytes) / 1e6;
  count_audio(state, kRecordingSeconds);
}

std::string recording_wav() {
  return *speaker::encode_wav(speaker::normalize_audio_level(talk_with_pauses(kRecordingSeconds), 0.1f), kRate);
}

void BM_Base64OfRecordingWav(benchmark::State& state) {
  const std::string wav = recording_wav();
  for (auto _ : state) benchmark::DoNotOptimize(text::base64_encode(wav));
  state.counters["wav_MB"] = static_cast<double>(wav.size()) / 1e6;
  count_audio(state, kRecordingSeconds);
}

// The same WAV bytes through coreutils, without line breaks; the first run's
// text must equal ours.
void BM_CoreutilsBase64OfRecordingWav(benchmark::State& state) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("quorel-bench-base64-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "recording.wav";
  const std::string wav = recording_wav();
  std::ofstream(file, std::ios::binary).write(wav.data(), static_cast<std::streamsize>(wav.size()));
  const std::string ours = text::base64_encode(wav);
  bool checked = false;
  for (auto _ : state) {
    Result<std::string> text = bench::capture_output("/usr/bin/base64", {"-w", "0", file.string()});
    if (!text) {
      state.SkipWithError(text.error().c_str());
      break;
    }
    if (!checked && *text != ours) {
      state.SkipWithError("coreutils base64 gave a different text");
      break;
    }
    checked = true;
  }
  count_audio(state, kRecordingSeconds);
  std::filesystem::remove_all(folder);
}

BENCHMARK(BM_VadAnalysis)->Arg(60)->Arg(180)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ContinuousRecordingDelivery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Base64OfRecordingWav)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoreutilsBase64OfRecordingWav)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
