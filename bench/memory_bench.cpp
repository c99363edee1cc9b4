// Memory of the real application beside what the web engine needs on its own:
// the PSS of all the application's processes (the program and the web
// engine's processes it starts; bench/process_memory.h) against a bare
// WebKitGTK window of the main window's size showing a trivial page (the
// floor), with the engine settings the application gives its own windows
// (painting without compositing), at three moments of one process: after
// start (the dashboard painted); after visiting every view of the main window
// and returning to the dashboard (bench/memory_probe.h); and with the
// interview overlay open. The ratios against the same bare window with the
// engine's default settings (composited) are printed beside them. Each reading
// is taken a settling time after its moment, so that what a view left behind
// has had the time to be given back.
//
// The application runs on a generated file of 20 roles and 1,000 candidates
// (three rounds and twenty rubric scores each), so the views are not empty.
// Fresh processes of the application and the two floors take turns; the
// figures are medians over the runs, and each ratio the median of the ratios
// of a run to the floor's run beside it. The file-backed part of PSS (the
// libraries' code) shrinks whenever other programs on the machine map the
// same libraries, so the ratios without it are printed too: they hold still
// on a shared machine.
//
// Needs a display; bench/run-memory runs it under xvfb-run.
//   bench_memory [--runs=N] [--settle-ms=N]
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "application_file.h"
#include "child_process.h"
#include "generated_file.h"
#include "memory_probe.h"
#include "moment_readings.h"
#include "number_argument.h"
#include "page_bench_file.h"
#include "process_memory.h"
#include "shell/gtk_app.h"
#include "startup_children.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct MemoryMoment {
  const char* name;   // as the probe reports it
  const char* label;  // as the table prints it
  double goal;        // the application may take this many times the floor
};

constexpr MemoryMoment kMemoryMoments[] = {
    {"start", "after start", 1.3},
    {"views", "after every view, back on the dashboard", 1.6},
    {"overlay", "with the overlay open", 2.5},
};

constexpr const char* kFloorMoment = "floor";

// The bare window's two kinds of engine settings, as children of this program.
struct FloorKind {
  const char* child;
  const char* label;
  bench::BareSettings settings;
};

constexpr FloorKind kFloor{"floor", "floor", bench::BareSettings::like_application};
constexpr FloorKind kCompositedFloor{"composited-floor", "composited floor", bench::BareSettings::engine_default};

struct MemoryArguments {
  std::string child;  // empty in the parent
  int report_fd = -1;
  int runs = 3;
  int settle_ms = 5'000;
};

std::optional<MemoryArguments> parse_arguments(int argc, char** argv) {
  MemoryArguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--child=")) {
      parsed.child = argument.substr(8);
    } else if (!bench::read_number(argument, "--report-fd=", parsed.report_fd) &&
               !bench::read_number(argument, "--runs=", parsed.runs) &&
               !bench::read_number(argument, "--settle-ms=", parsed.settle_ms)) {
      return std::nullopt;
    }
  }
  return parsed;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_memory: %s\n", text.c_str());
  return 1;
}

// --- the children -----------------------------------------------------------

// A reading of this process's tree as JSON: {"<name>": [processes, PSS kB,
// file-backed PSS kB], ...}, this process itself named "main".
Result<nlohmann::json> read_own_tree() {
  Result<std::map<std::string, bench::ProgramMemory>> programs = bench::tree_memory_by_program(getpid(), "main");
  if (!programs) return error(programs.error());
  nlohmann::json reading = nlohmann::json::object();
  for (const auto& [name, program] : *programs) reading[name] = {program.processes, program.pss_kb, program.file_pss_kb};
  return reading;
}

void read_own_tree_now(const bench::MomentReadings::Done& done) { done(read_own_tree()); }

int run_application(const char* program, const MemoryArguments& arguments) {
  bench::MomentReadings readings(arguments.report_fd, arguments.settle_ms, std::end(kMemoryMoments)[-1].name, "memory",
                                 read_own_tree_now);
  return bench::run_application_child(
      program, bench::memory_probe(bench::MemoryTour{}),
      [&readings](shell::GtkApp& shell, const std::string&, const std::string& message) {
        readings.on_message(
            message,
            [&shell] {
              const shell::OpenWindow* main = shell.find_window("main");
              if (main == nullptr) return;
              webkit_web_view_evaluate_javascript(main->view, bench::kMemoryProbeResume, -1, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
            },
            [&shell] { shell.exit(0); });
      });
}

int run_floor(const MemoryArguments& arguments, const FloorKind& kind) {
  bench::MomentReadings readings(arguments.report_fd, arguments.settle_ms, kFloorMoment, "memory", read_own_tree_now);
  const std::string probe =
      bench::probe_after_first_paint(std::string("() => report(\"moment ") + kFloorMoment + "\")");
  return bench::run_bare_view_child(
      probe, bench::BareView::trivial_page,
      [&readings](const std::string& message) {
        readings.on_message(message, [] {}, [] {
          if (gtk_main_level() > 0) gtk_main_quit();
        });
      },
      kind.settings);
}

// --- the parent ---------------------------------------------------------------

// One reading of a process tree, in MB.
struct TreeReading {
  double pss_mb = 0;
  double file_pss_mb = 0;
  std::map<std::string, std::pair<int, double>> processes;  // by name: how many, their PSS
};

std::optional<TreeReading> tree_reading(const nlohmann::json& reading) {
  if (!reading.is_object() || reading.empty()) return std::nullopt;
  TreeReading tree;
  for (const auto& [name, kind] : reading.items()) {
    if (!kind.is_array() || kind.size() != 3) return std::nullopt;
    const double pss_mb = kind[1].get<double>() / 1024;
    tree.pss_mb += pss_mb;
    tree.file_pss_mb += kind[2].get<double>() / 1024;
    tree.processes[name] = {kind[0].get<int>(), pss_mb};
  }
  return tree;
}

// What every process of one program read, moment by moment, run by run.
class ProgramReadings {
 public:
  ProgramReadings(std::string label, fs::path folder, std::vector<std::string> moments)
      : label_(std::move(label)), folder_(std::move(folder)), moments_(std::move(moments)) {}

  const std::string& label() const { return label_; }
  const fs::path& folder() const { return folder_; }
  const std::vector<TreeReading>& at(const std::string& moment) const { return runs_.at(moment); }

  Result<void> run(const fs::path& self, const MemoryArguments& arguments, const std::string& child) {
    bench::ChildCommand command;
    command.program = self;
    command.arguments = {"--child=" + child, "--report-fd={fd}", "--settle-ms=" + std::to_string(arguments.settle_ms)};
    command.environment = bench::application_environment(folder_);
    command.log = folder_ / "child.log";
    command.timeout = std::chrono::seconds(120 + 3 * arguments.settle_ms / 1000);
    Result<nlohmann::json> figures = bench::run_reporting_child(label_, command, "memory");
    if (!figures) return error(figures.error());
    for (const std::string& moment : moments_) {
      std::optional<TreeReading> reading =
          figures->contains(moment) ? tree_reading((*figures)[moment]) : std::nullopt;
      if (!reading) return error(label_ + ": no reading at " + moment + ": " + figures->dump());
      runs_[moment].push_back(std::move(*reading));
    }
    return {};
  }

 private:
  std::string label_;
  fs::path folder_;
  std::vector<std::string> moments_;
  std::map<std::string, std::vector<TreeReading>> runs_;
};

double median_of(const std::vector<TreeReading>& readings, const std::function<double(const TreeReading&)>& value) {
  std::vector<double> values;
  for (const TreeReading& reading : readings) values.push_back(value(reading));
  return bench::percentile(values, 0.5);
}

// The median of the runs' ratios: each run of the application against the
// floor's run next to it, so that a change of the machine between runs (other
// programs mapping the same libraries) stays out of the ratio.
double median_ratio(const std::vector<TreeReading>& application, const std::vector<TreeReading>& floor,
                    double (*value)(const TreeReading&)) {
  std::vector<double> ratios;
  for (std::size_t run = 0; run < application.size() && run < floor.size(); ++run) {
    ratios.push_back(value(application[run]) / value(floor[run]));
  }
  return bench::percentile(ratios, 0.5);
}

double whole(const TreeReading& reading) { return reading.pss_mb; }
double without_files(const TreeReading& reading) { return reading.pss_mb - reading.file_pss_mb; }

// Each kind of process: its name, how many the last run had, the median of their PSS.
void print_processes(const std::vector<TreeReading>& readings) {
  std::printf("      ");
  for (const auto& [name, last] : readings.back().processes) {
    const double mb = median_of(readings, [&name](const TreeReading& reading) {
      const auto found = reading.processes.find(name);
      return found == reading.processes.end() ? 0.0 : found->second.second;
    });
    std::printf("  %s x%d %.1f", name.c_str(), last.first, mb);
  }
  std::printf("\n");
}

int run_parent(const MemoryArguments& arguments) {
  const Result<fs::path> self = bench::become_parent();
  if (!self) return fail(self.error());
  const testing_support::TempDir folder;
  std::vector<std::string> moments;
  for (const MemoryMoment& moment : kMemoryMoments) moments.emplace_back(moment.name);
  ProgramReadings application("application", folder.path() / "application", moments);
  ProgramReadings floor(kFloor.label, folder.path() / kFloor.child, {kFloorMoment});
  ProgramReadings composited(kCompositedFloor.label, folder.path() / kCompositedFloor.child, {kFloorMoment});

  const bench::FileShape shape{.roles = 20,
                               .candidates = 1'000,
                               .question_banks = bench::QuestionBanks::kEveryBank,
                               .spread_activity = true};
  if (Result<db::Connection> written = bench::create_application_file(application.folder(),
                                                                      bench::generated_rows_sql(shape));
      !written) {
    return fail(written.error());
  }
  std::error_code ignored;  // a folder that cannot be made shows in the child's failure
  fs::create_directories(floor.folder(), ignored);
  fs::create_directories(composited.folder(), ignored);

  const Result<void> ran = bench::run_in_turns(
      arguments.runs, {[&] { return application.run(*self, arguments, "application"); },
                       [&] { return floor.run(*self, arguments, kFloor.child); },
                       [&] { return composited.run(*self, arguments, kCompositedFloor.child); }});
  if (!ran) return fail(ran.error());

  const std::vector<TreeReading>& floor_runs = floor.at(kFloorMoment);
  const std::vector<TreeReading>& composited_runs = composited.at(kFloorMoment);
  std::printf("Memory: PSS of all the processes of each program (smaps_rollup over its process tree), in MB,\n"
              "median of %d processes each, read %d ms after each moment; each ratio is the median of the runs'\n"
              "ratios against the floor run next to them. Floor: a bare WebKitGTK window of the main window's\n"
              "size showing a trivial page, with the application's engine settings (no compositing); the\n"
              "composited floor is the same window with the engine's defaults.\n"
              "Without files: less the PSS of file-backed pages (libraries), which shrinks when other programs\n"
              "map the same files.\n",
              arguments.runs, arguments.settle_ms);
  std::printf("  %-40s %8s %8s %8s %16s %14s\n", "", "PSS", "ratio", "goal", "without files", "vs composited");
  for (const ProgramReadings* bare : {&floor, &composited}) {
    const std::vector<TreeReading>& runs = bare->at(kFloorMoment);
    std::printf("  %-40s %8.1f %8s %8s %16.1f\n", bare->label().c_str(), median_of(runs, whole), "", "",
                median_of(runs, without_files));
    print_processes(runs);
  }
  for (const MemoryMoment& moment : kMemoryMoments) {
    const std::vector<TreeReading>& runs = application.at(moment.name);
    const double ratio = median_ratio(runs, floor_runs, whole);
    std::printf("  %-40s %8.1f %8.2f %8.2f %8.1f (%.2f) %14.2f%s\n", moment.label, median_of(runs, whole), ratio,
                moment.goal, median_of(runs, without_files), median_ratio(runs, floor_runs, without_files),
                median_ratio(runs, composited_runs, whole), ratio <= moment.goal ? "" : "  over the goal");
    print_processes(runs);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<MemoryArguments> arguments = parse_arguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr, "usage: %s [--runs=N] [--settle-ms=N]\n", argv[0]);
    return 2;
  }
  if (arguments->child.empty()) return run_parent(*arguments);
  if (arguments->report_fd < 0) return fail("a child needs --report-fd");
  if (arguments->child == "application") return run_application(argv[0], *arguments);
  for (const FloorKind& kind : {kFloor, kCompositedFloor}) {
    if (arguments->child == kind.child) return run_floor(*arguments, kind);
  }
  return fail("unknown child " + arguments->child);
}
