// How long live transcription takes from the end of an utterance to its
// speech request, and to its text painted in the overlay. The utterance is
// 12 s of stereo 48 kHz speech from a scripted microphone, delivered as fast
// as it is taken, so that the twelve-second cap ends it the moment its last
// chunk is in.
//
// BM_EndOfSpeechToRequest times the core's own work after that chunk: the
// collector catching up with the queue, down-mix already done in the
// callback, resampling, WAV encoding, the multipart form and the request up
// to the point the service has read it, over loopback to a fake that answers
// at once. The reported time is the end of speech to the start of the request
// (the speech client called); received_ms is to the fake having read the
// whole request. Goal: under 50 ms.
//
// BM_EndOfSpeechToOverlayPaint times the whole way in the real application
// (overlay_paint_run.h), a 60-minute round open in the overlay: the end of
// speech to the paint of the utterance's bubble, against a fake speech
// service that answers after a known latency. Its floor is the service's own
// time for each utterance in the same run, which is that latency and whatever
// the machine adds to the fake's work. Goal: painted within 100 ms of it at
// p50; past_p50_ms and past_p95_ms are the paint's time beyond it, beside
// goal_past_ms (report_paint_past_service tells the rest). The parts:
// to_request_ms (the end of speech to the request read), answer_to_paint_ms
// (the service's answer going out to the paint), and on the page's clock
// event_to_commit_ms and commit_to_paint_ms (p50 each); frame_ms is the
// overlay's time between animation frames while only its own animations run,
// the least a paint waits. Needs a display; bench/run-overlay-paint runs both
// programs' paint cases under xvfb-run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <future>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "overlay_paint_run.h"
#include "percentile.h"
#include "speaker/live_transcription.h"
#include "speaker/speech_client.h"
#include "speech_chunks.h"
#include "support/fake_http_service.h"
#include "support/scripted_input.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

void BM_EndOfSpeechToRequest(benchmark::State& state) {
  const std::vector<std::vector<float>> chunks = bench::twelve_second_utterance();
  testing_support::FakeHttpService service;
  service.answer_always({200, R"({"text":"The candidate explained the design."})"});
  speaker::SpeechService speech;
  speech.base_url = service.base_url();
  double received_total = 0;

  for (auto _ : state) {
    testing_support::ScriptedInput input;
    input.config = speaker::InputConfig{bench::kSpeechChannels, bench::kSpeechRate, speaker::SampleFormat::f32, "f32"};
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

constexpr int kPaintedUtterances = 20;
constexpr int kSpeechServiceLatencyMs = 300;
constexpr double kPaintGoalPastServiceMs = 100;

void BM_EndOfSpeechToOverlayPaint(benchmark::State& state) {
  const Result<bench::OverlayPaintFigures> figures = bench::measure_overlay_paint(
      {.utterances = kPaintedUtterances, .service_latency_ms = kSpeechServiceLatencyMs});
  if (!figures) {
    state.SkipWithError(figures.error().c_str());
    return;
  }
  std::vector<bench::PaintPastService> painted;
  std::vector<double> to_request;
  std::vector<double> answer_to_paint;
  std::vector<double> event_to_commit;
  std::vector<double> commit_to_paint;
  for (const bench::PaintedUtterance& utterance : figures->utterances) {
    painted.push_back({utterance.end_to_paint, utterance.service});
    to_request.push_back(utterance.end_to_request_read);
    answer_to_paint.push_back(utterance.answer_to_paint);
    event_to_commit.push_back(utterance.event_to_commit);
    commit_to_paint.push_back(utterance.commit_to_paint);
  }
  bench::report_paint_past_service(state, painted, kSpeechServiceLatencyMs, kPaintGoalPastServiceMs, *figures);
  state.counters["to_request_ms"] = bench::percentile(to_request, 0.5);
  state.counters["answer_to_paint_ms"] = bench::percentile(answer_to_paint, 0.5);
  state.counters["event_to_commit_ms"] = bench::percentile(event_to_commit, 0.5);
  state.counters["commit_to_paint_ms"] = bench::percentile(commit_to_paint, 0.5);
}

}  // namespace

BENCHMARK(BM_EndOfSpeechToRequest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_EndOfSpeechToOverlayPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kPaintedUtterances);

BENCHMARK_MAIN();
