// How long live transcription takes from the end of an utterance to its
// speech request: 12 s of stereo 48 kHz speech from a scripted microphone,
// delivered as fast as it is taken, so that the twelve-second cap ends the
// utterance the moment its last chunk is in. What is timed is the core's own
// work after that chunk: the collector catching up with the queue, down-mix
// already done in the callback, resampling, WAV encoding, the multipart form
// and the request up to the point the service has read it, over loopback to
// a fake that answers at once.
//
// The reported time is the end of speech to the start of the request (the
// speech client called); received_ms is to the fake having read the whole
// request. Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "speaker/live_transcription.h"
#include "speaker/speech_client.h"
#include "support/fake_http_service.h"
#include "support/scripted_input.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kRate = 48'000;
constexpr std::uint16_t kChannels = 2;
constexpr std::size_t kChunkFrames = kRate / 50;  // 20 ms, as the sound server delivers it
constexpr std::size_t kUtteranceChunks = 12 * 50;

// 20 ms stereo chunks of speech-like sound: a few harmonics under a slow envelope.
std::vector<std::vector<float>> speech_chunks() {
  std::vector<std::vector<float>> chunks(kUtteranceChunks, std::vector<float>(kChunkFrames * kChannels));
  std::size_t frame = 0;
  for (std::vector<float>& chunk : chunks) {
    for (std::size_t i = 0; i < kChunkFrames; ++i, ++frame) {
      const float t = static_cast<float>(frame) / kRate;
      const float envelope = 0.5f + 0.5f * std::sin(6.2831855f * 3.0f * t);
      const float value = 0.3f * envelope * (std::sin(6.2831855f * 220.0f * t) + 0.5f * std::sin(6.2831855f * 660.0f * t));
      chunk[2 * i] = value;
      chunk[2 * i + 1] = value * 0.8f;
    }
  }
  return chunks;
}

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_EndOfSpeechToRequest(benchmark::State& state) {
  const std::vector<std::vector<float>> chunks = speech_chunks();
  testing_support::FakeHttpService service;
  service.answer_always({200, R"({"text":"The candidate explained the design."})"});
  speaker::SpeechService speech;
  speech.base_url = service.base_url();
  double received_total = 0;

  for (auto _ : state) {
    testing_support::ScriptedInput input;
    input.config = speaker::InputConfig{kChannels, kRate, speaker::SampleFormat::f32, "f32"};
    const std::atomic<bool> muted = false;
    speaker::RunStop stop;
    std::promise<Clock::time_point> request_started;
    std::ostringstream log;
    const std::size_t requests_before = service.requests().size();
    // The speech client's lines would bury the figures; the reporter writes
    // nothing while an iteration runs.
    std::streambuf* const console = std::cout.rdbuf(log.rdbuf());

    std::thread loop([&] {
      bool first = true;
      const Result<void> ended = speaker::run_live_transcription(
          speaker::LiveTranscription{
              .microphone = input,
              .muted = muted,
              .stop = stop,
              .language_hint = [] { return std::optional<std::string>("en"); },
              .transcribe =
                  [&](const std::string& wav, const std::optional<std::string>& language, const std::stop_token& token) {
                    if (first) request_started.set_value(Clock::now());
                    first = false;
                    return speaker::send_to_groq(speech, wav, "bench-key", language, token);
                  },
              .deliver = [](const std::string&) {},
              .receive_timeout = speaker::kReceiveTimeout,
          },
          log);
      if (!ended) state.SkipWithError(ended.error().c_str());
    });
    while (!input.running()) std::this_thread::yield();

    for (const std::vector<float>& chunk : chunks) input.deliver(chunk);
    const Clock::time_point end_of_speech = Clock::now();
    const Clock::time_point started = request_started.get_future().get();
    while (service.requests().size() == requests_before) std::this_thread::yield();
    const Clock::time_point received = service.requests().back().received_at;

    stop.request();
    loop.join();
    std::cout.rdbuf(console);
    state.SetIterationTime(std::chrono::duration<double>(started - end_of_speech).count());
    received_total += milliseconds(received - end_of_speech);
  }
  state.counters["received_ms"] = received_total / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_EndOfSpeechToRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
