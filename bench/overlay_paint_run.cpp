/*
 * Measures paint times by running the application in a child process, then publishes them as
 * benchmark counters. measure_overlay_paint checks the display and the child program, writes a
 * round file, runs the child on it and turns the rows of its JSON report into figures without the
 * warm-up; a failure on the way comes back as an error. report_paint_past_service works on items
 * already measured, so its benchmark loop only replays their times.
 */
#include "overlay_paint_run.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "application_file.h"
#include "child_process.h"
#include "long_round_file.h"
#include "page_bench_file.h"
#include "percentile.h"
#include "support/temp_dir.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOverlayRoundProgram = "bench_overlay_round";

// Each row's numbers, or false when a row is not an array of count numbers.
bool read_number_rows(const nlohmann::json& rows, std::size_t count, std::vector<std::vector<double>>& into) {
  if (!rows.is_array()) return false;
  for (const nlohmann::json& row : rows) {
    // The exact length matters because the caller reads the columns by fixed index without
    // checking again.
    if (!row.is_array() || row.size() != count) return false;
    into.emplace_back();
    if (!append_numbers(row, into.back())) return false;
  }
  // An empty array also ends here, which is how a run without clicks passes.
  return true;
}

}  // namespace

Result<OverlayPaintFigures> measure_overlay_paint(const OverlayPaintCase& run) {
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    return error("needs a display: run it under xvfb-run -a");
  }
  const Result<fs::path> self = become_parent();
  if (!self) return error(self.error());
  const fs::path program = self->parent_path() / kOverlayRoundProgram;
  if (!fs::exists(program)) return error(program.string() + " is missing: it is built only with the shell");

  // Stays in scope until the return, since the round file, the child's environment and its log all
  // use this folder.
  const testing_support::TempDir folder;
  const Result<std::int64_t> round = write_long_round_file(folder.path());
  if (!round) return error(round.error());

  // Warm-up clicks are added only when clicks are wanted: with warm_up 2, 10 becomes 12 but 0
  // stays 0.
  const int clicks = run.clicks > 0 ? run.warm_up + run.clicks : 0;
  ChildCommand command;
  command.program = program;
  command.arguments = {"--report-fd={fd}", "--session=" + std::to_string(*round),
                       "--utterances=" + std::to_string(run.warm_up + run.utterances),
                       "--service-ms=" + std::to_string(run.service_latency_ms)};
  if (clicks > 0) command.arguments.push_back("--suggestions=" + std::to_string(clicks));
  command.environment = application_environment(folder.path());
  command.log = folder.path() / "child.log";
  // Grows with the work: 22 utterances and 12 clicks allow 60 + 66 + 96 = 222 seconds.
  command.timeout = std::chrono::seconds(60 + 3 * (run.warm_up + run.utterances) + 8 * clicks);
  const Result<nlohmann::json> report = run_reporting_child(kOverlayRoundProgram, command, "overlay-paint");
  if (!report) return error(report.error());

  std::vector<std::vector<double>> said;
  std::vector<std::vector<double>> clicked;
  OverlayPaintFigures figures;
  // The contains checks come first because indexing a const JSON object with an absent key is
  // undefined.
  if (!report->contains("speech") || !report->contains("suggestions") || !report->contains("frames") ||
      !read_number_rows((*report)["speech"], 6, said) || !read_number_rows((*report)["suggestions"], 4, clicked) ||
      !append_numbers((*report)["frames"], figures.frame_times)) {
    return error(std::string(kOverlayRoundProgram) + "'s report is not as expected: " + report->dump());
  }
  for (std::size_t i = static_cast<std::size_t>(run.warm_up); i < said.size(); ++i) {
    const std::vector<double>& row = said[i];
    // Filled by position, so the child's column order and the struct's field order must change
    // together.
    figures.utterances.push_back({row[0], row[1], row[2], row[3], row[4], row[5]});
  }
  for (std::size_t i = static_cast<std::size_t>(run.warm_up); i < clicked.size(); ++i) {
    const std::vector<double>& row = clicked[i];
    figures.suggestions.push_back({row[0], row[1], row[2], row[3]});
  }
  // Counted before warm-up is dropped; the child reports an error unless clicks and chat requests
  // are equal in number.
  figures.chat_requests = clicked.size();
  return figures;
}

void report_paint_past_service(benchmark::State& state, const std::vector<PaintPastService>& painted,
                               int service_latency_ms, double goal_past_ms, const OverlayPaintFigures& figures) {
  std::vector<double> to_paint;
  std::vector<double> served;
  std::vector<double> past;
  std::vector<double> per_served;
  for (const PaintPastService& item : painted) {
    to_paint.push_back(item.to_paint_ms);
    served.push_back(item.service_ms);
    // Taken per item, before percentiles: 340 ms to paint with 310 ms served is 30 ms past, even
    // if the configured latency was 300.
    past.push_back(item.to_paint_ms - item.service_ms);
    per_served.push_back(item.to_paint_ms / item.service_ms);
  }
  std::size_t next = 0;
  // Needs at least one item for the modulo, and a benchmark registered with manual time. Seconds
  // are expected, so 340 ms becomes 0.34; extra iterations start over from the first item.
  for (auto _ : state) state.SetIterationTime(to_paint[next++ % to_paint.size()] / 1e3);
  state.counters["past_p50_ms"] = percentile(past, 0.5);
  state.counters["past_p95_ms"] = percentile(past, 0.95);
  state.counters["goal_past_ms"] = goal_past_ms;
  state.counters["served_p50_ms"] = percentile(served, 0.5);
  state.counters["paint_per_served"] = percentile(per_served, 0.5);
  state.counters["service_ms"] = service_latency_ms;
  state.counters["over_p50_ms"] = percentile(to_paint, 0.5) - service_latency_ms;
  state.counters["over_p95_ms"] = percentile(to_paint, 0.95) - service_latency_ms;
  state.counters["frame_ms"] = percentile(figures.frame_times, 0.5);
}

}  // namespace bench
