// Start-up and bridge figures of the real application, beside what the web
// engine needs on its own.
//
// Start-up: from process start to the first paint of #root, for the application
// started the way build/quorel starts and for a bare WebKitGTK window loading
// the same embedded page (the floor). The application runs on two files: one
// with no rows but its active administrator, and one of 50,000 candidates
// (200 roles, three rounds each), so that the database's share shows beside
// the floor's. That first paint shows "Loading…", whatever the file; so the
// application is also timed, on both files, to the first paint after the
// dashboard's reply was applied: its cards with their figures on screen.
// Every sample is a fresh process, the five kinds take turns, and each kind
// keeps its own XDG data and cache folders (opened by one unmeasured start)
// so all measure an ordinary, not a first, start.
//
// Round trip: invoke("get_app_version", {}) awaited from the page of the real
// application, beside the floor: the bare window's page posting the same text
// through a handler of the same kind (one that replies) that echoes it at once.
// Fresh processes of the two kinds alternate, trip-runs of each. The
// dispatcher alone (bench_dispatcher's BM_DispatchGetAppVersion, run from the
// same folder) shows how little of the time is the command itself.
//
// Needs a display; bench/run-startup runs it under xvfb-run.
//   bench_startup [--samples=N] [--rounds=N] [--calls=N] [--trip-runs=N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "application_file.h"
#include "child_process.h"
#include "generated_file.h"
#include "number_argument.h"
#include "paint_sample_probe.h"
#include "startup_children.h"

namespace {

namespace fs = std::filesystem;
using bench::read_number;

constexpr double kStartupGoal = 1.0;       // the application may take this many times the floor
constexpr double kLargeFileGoal = 1.1;     // the large file may take this many times the empty one
constexpr double kLargeCardsGoal = 1.2;    // the same for the dashboard's cards with their figures
constexpr double kRoundTripGoal = 2.0;     // the application's round trip against the floor's
constexpr std::int64_t kLargeFileCandidates = 50'000;
constexpr std::int64_t kLargeFileRoles = 200;

struct Arguments {
  std::string child;  // empty in the parent
  int report_fd = -1;
  int samples = 10;
  int rounds = 7;
  int calls = 2000;
  int trip_runs = 3;
};

std::optional<Arguments> parse_arguments(int argc, char** argv) {
  Arguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--child=")) {
      parsed.child = argument.substr(8);
    } else if (!read_number(argument, "--report-fd=", parsed.report_fd) &&
               !read_number(argument, "--samples=", parsed.samples) &&
               !read_number(argument, "--rounds=", parsed.rounds) && !read_number(argument, "--calls=", parsed.calls) &&
               !read_number(argument, "--trip-runs=", parsed.trip_runs)) {
      return std::nullopt;
    }
  }
  return parsed;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One kind of child, with the folders it keeps between its samples.
class ChildKind {
 public:
  // label names the kind in failures; mode is the child it runs.
  ChildKind(std::string label, const std::string& mode, const fs::path& self, const fs::path& folder)
      : label_(std::move(label)) {
    std::error_code ignored;  // a folder that cannot be made shows in the child's failure
    fs::create_directories(folder / "data", ignored);
    fs::create_directories(folder / "cache", ignored);
    command_.program = self;
    command_.arguments = {"--child=" + mode, "--report-fd={fd}"};
    command_.environment = {{"XDG_DATA_HOME", (folder / "data").string()},
                            {"XDG_CACHE_HOME", (folder / "cache").string()}};
    command_.log = folder / "child.log";
  }

  // REQUIRES: extra is empty or holds arguments the child mode accepts.
  Result<bench::ChildReport> start(const std::vector<std::string>& extra = {}) const {
    bench::ChildCommand command = command_;
    command.arguments.insert(command.arguments.end(), extra.begin(), extra.end());
    Result<bench::ChildReport> report = bench::run_child(command);
    if (report && report->line.starts_with("error ")) {
      return error(label_ + ": " + report->line.substr(6));
    }
    if (!report) return error(label_ + ": " + report.error());
    return report;
  }

  // The time to the child's one report, which must be expected, in milliseconds.
  Result<double> time_to(std::string_view expected) const {
    Result<bench::ChildReport> report = start();
    if (!report) return error(report.error());
    if (report->line != expected) return error(label_ + ": unexpected report \"" + report->line + "\"");
    return std::chrono::duration<double, std::milli>(report->elapsed).count();
  }

 private:
  std::string label_;
  bench::ChildCommand command_;
};

struct Spread {
  double median = 0;
  double min = 0;
  double max = 0;
};

Spread spread(const std::vector<double>& values) {
  return {median(values), *std::min_element(values.begin(), values.end()),
          *std::max_element(values.begin(), values.end())};
}

// The mean microseconds per call of each round one child's page reported.
Result<std::vector<double>> round_trips(const ChildKind& kind, const Arguments& arguments) {
  Result<bench::ChildReport> report =
      kind.start({"--rounds=" + std::to_string(arguments.rounds), "--calls=" + std::to_string(arguments.calls)});
  if (!report) return error(report.error());
  std::istringstream words(report->line);
  std::string tag;
  words >> tag;
  std::vector<double> means;
  for (double mean = 0; words >> mean;) means.push_back(mean);
  if (tag != "round-trip" || means.empty()) return error("unexpected report \"" + report->line + "\"");
  return means;
}

// bench_dispatcher's median for BM_DispatchGetAppVersion, in microseconds.
Result<double> dispatcher_alone(const fs::path& self) {
  Result<std::string> output =
      bench::capture_output(self.parent_path() / "bench_dispatcher",
                            {"--benchmark_filter=^BM_DispatchGetAppVersion$", "--benchmark_format=json",
                             "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true"});
  if (!output) return error(output.error());
  const nlohmann::json report = nlohmann::json::parse(*output, nullptr, false);
  if (report.is_discarded() || !report.contains("benchmarks")) return error("bench_dispatcher wrote no JSON report");
  for (const auto& entry : report["benchmarks"]) {
    if (entry.value("aggregate_name", "") != "median") continue;
    const double time = entry.value("real_time", 0.0);
    const std::string unit = entry.value("time_unit", "");
    if (unit == "ns") return time / 1000;
    if (unit == "us") return time;
    if (unit == "ms") return time * 1000;
  }
  return error("bench_dispatcher reported no median");
}

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_startup: %s\n", text.c_str());
  return 1;
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "quorel-startup-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int run_parent(const Arguments& arguments) {
  std::error_code failure;
  const fs::path self = fs::read_symlink("/proc/self/exe", failure);
  if (failure) return fail("cannot tell where this program is: " + failure.message());
  const TempFolder folder;
  if (folder.path().empty()) return fail("cannot make a temporary folder");
  bench::adopt_orphans();

  const fs::path empty_folder = folder.path() / "empty-file";
  const fs::path large_folder = folder.path() / "large-file";
  std::fprintf(stderr, "writing the files of the application... ");
  if (Result<db::Connection> written = bench::create_application_file(empty_folder, ""); !written) {
    return fail(written.error());
  }
  const bench::FileShape large_shape{.roles = kLargeFileRoles, .candidates = kLargeFileCandidates};
  if (Result<db::Connection> written = bench::create_application_file(large_folder, bench::generated_rows_sql(large_shape));
      !written) {
    return fail(written.error());
  }

  const ChildKind empty_file("application, empty file", "application", self, empty_folder);
  const ChildKind large_file("application, large file", "application", self, large_folder);
  const ChildKind bare_view("bare view", "bare-view", self, folder.path() / "bare-view");
  const ChildKind empty_cards("dashboard, empty file", "dashboard", self, empty_folder);
  const ChildKind large_cards("dashboard, large file", "dashboard", self, large_folder);
  const ChildKind bridge_trips("round trip", "round-trip", self, empty_folder);
  const ChildKind echo_trips("bare echo", "bare-echo", self, folder.path() / "bare-view");

  std::fprintf(stderr, "\nstart-up samples: ");
  const std::vector<const ChildKind*> kinds = {&empty_file, &large_file, &bare_view, &empty_cards, &large_cards};
  std::map<const ChildKind*, std::vector<double>> first_paint_ms;
  for (int sample = -1; sample < arguments.samples; ++sample) {
    // Turning which kind goes first keeps any drift of the machine out of the ratios.
    for (std::size_t turn = 0; turn < kinds.size(); ++turn) {
      const ChildKind* kind = kinds[(static_cast<std::size_t>(sample + 1) + turn) % kinds.size()];
      const bool cards = kind == &empty_cards || kind == &large_cards;
      Result<double> ms = kind->time_to(cards ? "dashboard-painted" : "first-paint");
      if (!ms) {
        std::fprintf(stderr, "\n");
        return fail(ms.error());
      }
      if (sample >= 0) first_paint_ms[kind].push_back(*ms);
    }
    std::fprintf(stderr, ".");
  }
  std::fprintf(stderr, "\nround trips in the page: ");
  std::vector<double> bridge_us;
  std::vector<double> echo_us;
  for (int run = 0; run < arguments.trip_runs; ++run) {
    const bool bridge_first = run % 2 == 0;
    for (const ChildKind* kind :
         {bridge_first ? &bridge_trips : &echo_trips, bridge_first ? &echo_trips : &bridge_trips}) {
      Result<std::vector<double>> means = round_trips(*kind, arguments);
      if (!means) {
        std::fprintf(stderr, "\n");
        return fail(means.error());
      }
      std::vector<double>& into = kind == &bridge_trips ? bridge_us : echo_us;
      into.insert(into.end(), means->begin(), means->end());
    }
    std::fprintf(stderr, ".");
  }
  std::fprintf(stderr, "\n");
  Result<double> dispatcher = dispatcher_alone(self);

  const Spread app = spread(first_paint_ms[&empty_file]);
  const Spread large = spread(first_paint_ms[&large_file]);
  const Spread floor = spread(first_paint_ms[&bare_view]);
  const Spread empty_dashboard = spread(first_paint_ms[&empty_cards]);
  const Spread large_dashboard = spread(first_paint_ms[&large_cards]);
  const Spread trip = spread(bridge_us);
  const Spread echo = spread(echo_us);
  std::printf("Start-up to the first paint of #root: a fresh process per sample, %d samples of each\n",
              arguments.samples);
  std::printf("  %-44s %10s %10s %10s\n", "", "median", "min", "max");
  const auto print_row = [](const char* name, const Spread& figures) {
    std::printf("  %-44s %7.1f ms %7.1f ms %7.1f ms\n", name, figures.median, figures.min, figures.max);
  };
  print_row("application, empty file", app);
  print_row("application, 50,000 candidates", large);
  print_row("floor (bare WebKitGTK window)", floor);
  std::printf("  application (empty file) / floor: %.2f (goal: at most %.2f)\n", app.median / floor.median,
              kStartupGoal);
  std::printf("  50,000 candidates / empty file:   %.2f (goal: at most %.2f)\n\n", large.median / app.median,
              kLargeFileGoal);
  std::printf("Start-up to the dashboard's cards with their figures painted: the same processes' kinds\n");
  std::printf("  %-44s %10s %10s %10s\n", "", "median", "min", "max");
  print_row("application, empty file", empty_dashboard);
  print_row("application, 50,000 candidates", large_dashboard);
  std::printf("  50,000 candidates / empty file:   %.2f (goal: at most %.2f)\n\n",
              large_dashboard.median / empty_dashboard.median, kLargeCardsGoal);

  std::printf("Bridge round trip of invoke(\"get_app_version\", {}), microseconds per awaited call:\n");
  std::printf("  %d processes of each kind, alternating, %d rounds of %d calls in each\n", arguments.trip_runs,
              arguments.rounds, arguments.calls);
  std::printf("  %-36s %10s %10s %10s\n", "", "median", "min", "max");
  std::printf("  %-36s %7.1f us %7.1f us %7.1f us\n", "page -> core -> page", trip.median, trip.min, trip.max);
  std::printf("  %-36s %7.1f us %7.1f us %7.1f us\n", "floor (bare WebKitGTK echo)", echo.median, echo.min,
              echo.max);
  std::printf("  application / floor: %.2f (goal: at most %.2f)\n", trip.median / echo.median, kRoundTripGoal);
  if (dispatcher) {
    std::printf("  %-36s %7.2f us  (bench_dispatcher BM_DispatchGetAppVersion, median of 5)\n", "dispatcher alone",
                *dispatcher);
  } else {
    std::printf("  %-36s unavailable: %s\n", "dispatcher alone", dispatcher.error().c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Arguments> arguments = parse_arguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr, "usage: %s [--samples=N] [--rounds=N] [--calls=N] [--trip-runs=N]\n", argv[0]);
    return 2;
  }
  if (arguments->child.empty()) return run_parent(*arguments);
  if (arguments->report_fd < 0) return fail("a child needs --report-fd");
  if (arguments->child == "application") {
    return bench::run_application_child(argv[0], arguments->report_fd, bench::first_paint_probe());
  }
  if (arguments->child == "dashboard") {
    return bench::run_application_child(argv[0], arguments->report_fd, bench::dashboard_painted_probe());
  }
  if (arguments->child == "round-trip") {
    return bench::run_application_child(
        argv[0], arguments->report_fd,
        bench::round_trip_probe(bench::RoundTripPath::bridge, arguments->rounds, arguments->calls));
  }
  if (arguments->child == "bare-view") {
    return bench::run_bare_view_child(arguments->report_fd, bench::first_paint_probe(), bench::BareView::plain);
  }
  if (arguments->child == "bare-echo") {
    return bench::run_bare_view_child(
        arguments->report_fd,
        bench::round_trip_probe(bench::RoundTripPath::bare_echo, arguments->rounds, arguments->calls),
        bench::BareView::with_echo);
  }
  return fail("unknown child " + arguments->child);
}
