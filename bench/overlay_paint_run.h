// The overlay's paint in the real application, for bench_speech_latency and
// bench_suggestion: a file holding the long round (long_round.h), and one
// process of bench_overlay_round on it, a program built beside them with the
// shell, against fakes of the speech and chat services that answer after the
// same known latency. Needs a display; xvfb-run -a gives one.
#pragma once

#include <cstddef>
#include <vector>

#include <benchmark/benchmark.h>

#include "common/result.h"

namespace bench {

struct OverlayPaintCase {
  int warm_up = 2;          // utterances, and clicks when there are any, whose figures are dropped
  int utterances = 0;       // kept; the clicks need at least one said, which warm_up provides
  int clicks = 0;           // on the suggestion button, kept
  int service_latency_ms = 300;
};

// In milliseconds; see overlay_round_child.cpp for what each one spans. A
// service's own time (service) is from its having read the request to its
// answer going out: the latency it was given and what the machine added.
struct PaintedUtterance {
  double end_to_paint = 0;
  double end_to_request_read = 0;
  double service = 0;
  double answer_to_paint = 0;
  double event_to_commit = 0;  // the page's clock, whole milliseconds
  double commit_to_paint = 0;  // the same
};

struct PaintedSuggestion {
  double click_to_paint = 0;  // the page's clock, whole milliseconds
  double click_to_commit = 0;
  double service = 0;  // the chat service's for this click's request
  double answer_to_paint = 0;
};

struct OverlayPaintFigures {
  std::vector<PaintedUtterance> utterances;
  std::vector<PaintedSuggestion> suggestions;
  // Between the overlay's animation frames while only its own animations
  // run, before the first utterance; the page's clock.
  std::vector<double> frame_times;
  std::size_t chat_requests = 0;  // all the chat service read, warm-up included: one a click
};

Result<OverlayPaintFigures> measure_overlay_paint(const OverlayPaintCase& run);

// One painted item: from its cause to its paint, and the service's own time
// for it, the floor that the same run measured.
struct PaintPastService {
  double to_paint_ms = 0;
  double service_ms = 0;
};

// What both cases print: one iteration per painted item (its time to paint);
// past_p50_ms and past_p95_ms, each item's time past its own service time,
// beside goal_past_ms; served_p50_ms, the service's own time, and
// paint_per_served, the p50 of each item's paint time over it; over_p50_ms and
// over_p95_ms, the same times past the latency the service was given
// (service_ms) instead, which take in whatever the machine added to the
// service; and the overlay's frame time.
void report_paint_past_service(benchmark::State& state, const std::vector<PaintPastService>& painted,
                               int service_latency_ms, double goal_past_ms, const OverlayPaintFigures& figures);

}  // namespace bench
