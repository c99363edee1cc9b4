// The dashboard's reply at 1,000 roles (five 15 KB question banks each, as
// bench_roles has them) in the real application: from setting the hash that
// refreshes the dashboard in place to the first paint after the commit that
// applied its reply, against the core's own time for the same
// get_main_dashboard, dispatched in the same process with no page; and the
// memory the application's processes hold (PSS, the web engine's helpers
// included) before the refreshes and after they have settled.
//
// Each process drops its first refreshes (the engine's compilers warm up on
// them), rests, notes its memory, refreshes the kept number of times, notes
// its memory at once and again after resting, then once more after a long
// rest, by which the engine's collector, which runs on its own timers, has
// had its chance (what is left is what the page holds), and last times the
// core alone.
// The page's clock counts whole milliseconds in this engine, and so do the
// page's figures.
//
// Needs a display; bench/run-dashboard-reply runs it under xvfb-run.
//   bench_dashboard_reply [--runs=N] [--navigations=N] [--warm-up=N]   (navigations: refreshes per process)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "application_file.h"
#include "dashboard_reply_probe.h"
#include "page_bench_file.h"
#include "process_memory.h"
#include "role_bank.h"
#include "shell/gtk_app.h"
#include "startup_children.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kRoles = 1'000;
constexpr int kCoreCalls = 5;
constexpr int kSettleMs = 5'000;
constexpr double kRatioGoal = 2;
constexpr double kMemoryGoalMb = 50;
constexpr std::string_view kReportTag = "dashboard-reply";
constexpr std::string_view kMemoryTag = "memory ";
constexpr int kRestMs = 30'000;
constexpr const char* kMemoryMarks[] = {"before", "applied", "settled", "rested"};

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_dashboard_reply: %s\n", text.c_str());
  return 1;
}

// get_main_dashboard through the shell's own entry for a page's message,
// without the page: its times in milliseconds and the reply's size.
nlohmann::json core_figures(shell::GtkApp& shell, const std::string& label) {
  const shell::OpenWindow* window = shell.find_window(label);
  if (window == nullptr) return {{"error", "the window " + label + " is gone"}};
  nlohmann::json times = nlohmann::json::array();
  std::size_t bytes = 0;
  std::string refusal;
  for (int i = 0; i < kCoreCalls; ++i) {
    const auto started = std::chrono::steady_clock::now();
    shell.handle_message(window->id, R"({"cmd":"get_main_dashboard","args":{}})", [&](ipc::Reply reply) {
      if (!reply.ok) refusal = reply.json;
      bytes = reply.json.size();
    });
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
  }
  if (!refusal.empty()) return {{"error", refusal}};
  return {{"ms", times}, {"bytes", bytes}};
}

// The PSS in kilobytes of this process and every one below it, summed by
// program name; nothing when it cannot be read.
std::map<std::string, std::int64_t> own_pss_kb_by_program() {
  std::map<std::string, std::int64_t> pss_kb;
  Result<std::map<std::string, bench::ProgramMemory>> programs =
      bench::tree_memory_by_program(getpid(), "bench_dashboard");
  if (!programs) return pss_kb;
  for (const auto& [name, program] : *programs) pss_kb[name] = program.pss_kb;
  return pss_kb;
}

int run_child(const char* program, int report_fd, const bench::DashboardReplyRun& run) {
  nlohmann::json memory = nlohmann::json::object();
  return bench::run_application_child(
      program, bench::dashboard_reply_probe(run),
      [&memory, report_fd](shell::GtkApp& shell, const std::string& label, const std::string& message) {
        if (message.starts_with(kMemoryTag)) {
          memory[message.substr(kMemoryTag.size())] = own_pss_kb_by_program();
          return;
        }
        std::string line = message;
        if (message.starts_with(std::string(kReportTag) + " ")) {
          nlohmann::json figures = nlohmann::json::parse(message.substr(kReportTag.size() + 1), nullptr, false);
          if (figures.is_object()) {
            figures["memory"] = memory;
            figures["core"] = core_figures(shell, label);
            line = std::string(kReportTag) + " " + figures.dump();
          }
        }
        bench::write_report(report_fd, line);
        shell.exit(0);
      });
}

// What the processes measured: times in milliseconds, memory in kilobytes.
struct Samples {
  std::vector<double> core;
  std::vector<double> to_reply;  // hash to the reply's arrival in the page
  std::vector<double> to_paint;  // reply to paint
  std::vector<double> total;     // hash to paint
  std::vector<std::map<std::string, std::map<std::string, std::int64_t>>> memory;  // per process: mark -> program -> kB
  std::size_t reply_bytes = 0;
};

Result<void> add_process(const nlohmann::json& figures, Samples& into) {
  const auto malformed = [&figures] { return error("the page's report is not as expected: " + figures.dump()); };
  const nlohmann::json& core = figures.value("core", nlohmann::json::object());
  if (core.contains("error")) return error("get_main_dashboard failed: " + core["error"].dump());
  if (!core.contains("ms") || !bench::append_numbers(core["ms"], into.core) || !core.contains("bytes")) {
    return malformed();
  }
  into.reply_bytes = core["bytes"].get<std::size_t>();
  if (!figures.contains("refreshes") || !figures["refreshes"].is_array()) return malformed();
  for (const nlohmann::json& one : figures["refreshes"]) {
    if (!one.is_array() || one.size() != 2 || !one[0].is_number() || !one[1].is_number()) return malformed();
    const double total = one[0].get<double>();
    const double to_paint = one[1].get<double>();
    into.total.push_back(total);
    into.to_paint.push_back(to_paint);
    into.to_reply.push_back(total - to_paint);
  }
  std::map<std::string, std::map<std::string, std::int64_t>> marks;
  for (const char* mark : kMemoryMarks) {
    const nlohmann::json& programs = figures.value("memory", nlohmann::json::object()).value(mark, nlohmann::json());
    if (!programs.is_object()) return malformed();
    for (const auto& [program, kilobytes] : programs.items()) marks[mark][program] = kilobytes.get<std::int64_t>();
  }
  into.memory.push_back(std::move(marks));
  return {};
}

double megabytes(std::int64_t kilobytes) { return static_cast<double>(kilobytes) / 1024.0; }

std::int64_t total_kb(const std::map<std::string, std::int64_t>& programs) {
  std::int64_t sum = 0;
  for (const auto& [program, kilobytes] : programs) sum += kilobytes;
  return sum;
}

void print_times(const char* what, const std::vector<double>& values) {
  std::printf("  %-58s %8.0f %8.0f\n", what, bench::percentile(values, 0.5), bench::percentile(values, 0.95));
}

void print_memory(const Samples& samples) {
  std::printf("Memory of the application's processes (PSS, MB): before the kept refreshes, right after the last\n"
              "is painted, %d s later and %d s later again; settled - before and rested - before, with each\n"
              "program's share of the latter.\n",
              kSettleMs / 1000, kRestMs / 1000);
  std::vector<double> growth;
  std::vector<double> held;
  for (std::size_t i = 0; i < samples.memory.size(); ++i) {
    auto marks = samples.memory[i];
    const std::int64_t before = total_kb(marks["before"]);
    const std::int64_t settled = total_kb(marks["settled"]);
    const std::int64_t rested = total_kb(marks["rested"]);
    growth.push_back(megabytes(settled - before));
    held.push_back(megabytes(rested - before));
    std::printf("  process %zu: %7.1f %7.1f %7.1f %7.1f   %+7.1f %+7.1f (", i + 1, megabytes(before),
                megabytes(total_kb(marks["applied"])), megabytes(settled), megabytes(rested),
                megabytes(settled - before), megabytes(rested - before));
    const char* separator = "";
    for (const auto& [program, kilobytes] : marks["rested"]) {
      std::printf("%s%s %+.1f", separator, program.c_str(), megabytes(kilobytes - marks["before"][program]));
      separator = ", ";
    }
    std::printf(")\n");
  }
  std::printf("  goal: settled within %.0f MB of before; median %+.1f MB (rested %+.1f MB)\n",
              kMemoryGoalMb, bench::percentile(growth, 0.5), bench::percentile(held, 0.5));
}

int run_parent(const bench::PageBenchArguments& arguments) {
  const Result<fs::path> self = bench::become_parent();
  if (!self) return fail(self.error());
  const testing_support::TempDir folder;
  {
    Result<db::Connection> file = bench::create_application_file(folder.path(), "");
    if (!file) return fail(file.error());
    if (Result<void> filled = bench::insert_roles_with_banks(*file, kRoles); !filled) return fail(filled.error());
  }
  bench::ChildCommand command;
  command.program = *self;
  command.arguments = bench::page_bench_child_arguments(arguments);
  command.environment = bench::application_environment(folder.path());
  command.log = folder.path() / "child.log";
  command.timeout = std::chrono::seconds(160 + (arguments.warm_up + arguments.navigations) * 30);

  Samples samples;
  std::vector<std::function<Result<void>()>> processes{[&]() -> Result<void> {
    Result<nlohmann::json> figures = bench::run_reporting_child("a process", command, kReportTag);
    if (!figures) return error(figures.error());
    return add_process(*figures, samples);
  }};
  if (Result<void> ran = bench::run_in_turns(arguments.runs, processes); !ran) return fail(ran.error());

  std::printf("Dashboard at %lld roles (five 15 KB question banks each; reply %.1f MB) in the real application, in\n"
              "milliseconds (p50 p95). Processes: %d, each refreshing the dashboard in place %d times after %d dropped.\n",
              static_cast<long long>(kRoles), static_cast<double>(samples.reply_bytes) / 1e6, arguments.runs,
              arguments.navigations, arguments.warm_up);
  print_times("get_main_dashboard in the core alone (same process, no page)", samples.core);
  print_times("hash -> reply in the page (the core, the bridge, parsing)", samples.to_reply);
  print_times("reply -> paint (applied and painted)", samples.to_paint);
  print_times("hash -> paint", samples.total);
  std::printf("  goal: hash -> paint within %.0fx the core's time; p50 ratio %.2f\n", kRatioGoal,
              bench::percentile(samples.total, 0.5) / bench::percentile(samples.core, 0.5));
  print_memory(samples);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<bench::PageBenchArguments> arguments =
      bench::parse_page_bench_arguments(argc, argv, {.runs = 3, .navigations = 10, .warm_up = 2});
  if (!arguments) {
    std::fprintf(stderr, "usage: %s [--runs=N] [--navigations=N] [--warm-up=N]\n", argv[0]);
    return 2;
  }
  if (!arguments->child) return run_parent(*arguments);
  if (arguments->report_fd < 0) return fail("a child needs --report-fd");
  return run_child(argv[0], arguments->report_fd,
                   {.warm_up = arguments->warm_up,
                    .refreshes = arguments->navigations,
                    .settle_ms = kSettleMs,
                    .rest_ms = kRestMs});
}
