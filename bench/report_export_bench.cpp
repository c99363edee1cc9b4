// The interview report's PDF export in the real application: from the click
// on a round's Export PDF button to the saved file in the Downloads folder.
// The page's probe (report_export_probe) says "export" just before it clicks;
// the clock starts when that message reaches the shell and stops when the
// download has finished, right after the shell's "UI: download saved" line.
//
// Two rounds with every part of the report full and ten manager notes (see
// report_export_rounds.h), one reported in English and one in Arabic, in a
// generated file of 50 roles and 1,000 candidates. Each process exports one
// of the two reports a number of times, one after the other: the first
// export loads the PDF library and the page's Arabic face; the later ones find
// them loaded. English and Arabic processes alternate. Prints p50 and p95 of
// the first and the later exports of each report, the saved files' sizes,
// and the goals beside them.
//
// Needs a display; bench/run-report-export runs it under xvfb-run.
//   bench_report_export [--runs=N] [--exports=N]
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "application_file.h"
#include "child_process.h"
#include "generated_file.h"
#include "number_argument.h"
#include "page_bench_file.h"
#include "percentile.h"
#include "report_export_probe.h"
#include "report_export_rounds.h"
#include "shell/gtk_app.h"
#include "startup_children.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using bench::percentile;
using bench::read_number;
using Clock = std::chrono::steady_clock;

constexpr double kArabicAtMost = 2.0;  // times the English export
constexpr double kLaterAtMost = 0.5;   // times the first export
constexpr std::int64_t kRole = 1;
constexpr std::string_view kTag = "report-export";

struct Arguments {
  bool child = false;
  int report_fd = -1;
  int runs = 5;
  int exports = 4;
  int candidate = 0;
  int session = 0;
};

std::optional<Arguments> parse_arguments(int argc, char** argv) {
  Arguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--child") {
      parsed.child = true;
    } else if (!read_number(argument, "--report-fd=", parsed.report_fd) &&
               !read_number(argument, "--runs=", parsed.runs) &&
               !read_number(argument, "--exports=", parsed.exports) &&
               !read_number(argument, "--candidate=", parsed.candidate) &&
               !read_number(argument, "--session=", parsed.session)) {
      return std::nullopt;
    }
  }
  return parsed;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_report_export: %s\n", text.c_str());
  return 1;
}

// The child's side: the time of each export and the size of its file.
class ExportClock {
 public:
  explicit ExportClock(int report_fd) : report_fd_(report_fd) {}

  void on_message(shell::GtkApp& shell, const std::string& label, const std::string& message) {
    if (message == "ready") {
      const shell::OpenWindow* window = shell.find_window(label);
      if (window == nullptr) return finish(shell, "error the probe's window is gone");
      view_ = window->view;
      g_signal_connect(webkit_web_view_get_context(view_), "download-started", G_CALLBACK(on_download_started), this);
    } else if (message == "export") {
      clicked_ = Clock::now();
    } else if (message == "done") {
      finish(shell, std::string(kTag) + " " + nlohmann::json{{"ms", times_ms_}, {"bytes", sizes_}}.dump());
    } else {
      finish(shell, message);
    }
  }

 private:
  void finish(shell::GtkApp& shell, const std::string& line) {
    bench::write_report(report_fd_, line);
    shell.exit(0);
  }

  void tell_page(const std::string& failure) {
    const std::string call = bench::export_saved_call(failure);
    webkit_web_view_evaluate_javascript(view_, call.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  // Connected after the shell's own handler, so these run after it has chosen
  // the file and, at the end, printed its line.
  static void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer data) {
    g_signal_connect(download, "failed", G_CALLBACK(on_failed), data);
    g_signal_connect(download, "finished", G_CALLBACK(on_finished), data);
  }

  static void on_failed(WebKitDownload* download, GError* failure, gpointer data) {
    g_object_set_data(G_OBJECT(download), "bench-failed", GINT_TO_POINTER(1));
    static_cast<ExportClock*>(data)->tell_page(failure->message);
  }

  static void on_finished(WebKitDownload* download, gpointer data) {
    if (g_object_get_data(G_OBJECT(download), "bench-failed") != nullptr) return;
    auto* self = static_cast<ExportClock*>(data);
    const Clock::time_point saved = Clock::now();
    self->times_ms_.push_back(std::chrono::duration<double, std::milli>(saved - self->clicked_).count());
    gchar* path = g_filename_from_uri(webkit_download_get_destination(download), nullptr, nullptr);
    std::error_code failure;
    self->sizes_.push_back(path == nullptr ? 0 : fs::file_size(path, failure));
    g_free(path);
    self->tell_page(failure ? failure.message() : "");
  }

  int report_fd_;
  WebKitWebView* view_ = nullptr;
  Clock::time_point clicked_;
  std::vector<double> times_ms_;
  std::vector<std::uintmax_t> sizes_;
};

int run_child(const char* program, const Arguments& arguments) {
  if (arguments.report_fd < 0) return fail("a child needs --report-fd");
  const bench::ReportExportRun run{
      .report_hash = "#/roles/" + std::to_string(kRole) + "/candidates/" + std::to_string(arguments.candidate) +
                     "/sessions/" + std::to_string(arguments.session) + "/report",
      .exports = arguments.exports};
  ExportClock clock(arguments.report_fd);
  return bench::run_application_child(
      program, bench::report_export_probe(run),
      [&clock](shell::GtkApp& shell, const std::string& label, const std::string& message) {
        clock.on_message(shell, label, message);
      });
}

// One report's figures over every process that exported it.
struct ReportSamples {
  const char* name = "";
  bench::ExportedRound round;
  std::vector<double> first_ms = {};
  std::vector<double> later_ms = {};
  std::vector<std::uintmax_t> bytes = {};
};

Result<void> run_process(const fs::path& self, const fs::path& folder, const Arguments& arguments,
                         ReportSamples& report) {
  bench::ChildCommand command;
  command.program = self;
  command.arguments = {"--child", "--report-fd={fd}", "--exports=" + std::to_string(arguments.exports),
                       "--candidate=" + std::to_string(report.round.candidate_id),
                       "--session=" + std::to_string(report.round.session_id)};
  command.environment = bench::application_environment(folder);
  // A home of its own, whose Downloads folder receives the files.
  command.environment["HOME"] = (folder / "home").string();
  command.environment["XDG_CONFIG_HOME"] = (folder / "home" / "config").string();
  command.log = folder / "child.log";
  command.timeout = std::chrono::seconds(60 + 30 * arguments.exports);
  Result<nlohmann::json> child = bench::run_reporting_child(report.name, command, kTag);
  std::error_code ignored;
  fs::remove_all(folder / "home" / "Downloads", ignored);
  if (!child) return error(child.error());
  const nlohmann::json& figures = *child;
  if (!figures.contains("ms") || !figures.contains("bytes") || !figures["ms"].is_array() ||
      !figures["bytes"].is_array() || figures["ms"].size() != static_cast<std::size_t>(arguments.exports) ||
      figures["bytes"].size() != figures["ms"].size()) {
    return error(std::string(report.name) + ": the child's report is not as expected: " + figures.dump());
  }
  for (std::size_t i = 0; i < figures["ms"].size(); ++i) {
    (i == 0 ? report.first_ms : report.later_ms).push_back(figures["ms"][i].get<double>());
    report.bytes.push_back(figures["bytes"][i].get<std::uintmax_t>());
  }
  return {};
}

void print_times(const char* report, const char* exports, const std::vector<double>& times) {
  std::printf("  %-8s %-6s %8.0f %8.0f %8zu   ", report, exports, percentile(times, 0.5), percentile(times, 0.95),
              times.size());
  for (const double time : times) std::printf(" %.0f", time);
  std::printf("\n");
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

int run_parent(const Arguments& arguments) {
  if (arguments.exports < 2) return fail("--exports must be 2 or more: a first export and a later one");
  const Result<fs::path> self = bench::become_parent();
  if (!self) return fail(self.error());
  const testing_support::TempDir folder;

  bench::FileShape shape;
  shape.question_banks = bench::QuestionBanks::kEveryBank;
  shape.spread_activity = true;
  Result<db::Connection> file = bench::create_application_file(folder.path(), bench::generated_rows_sql(shape));
  if (!file) return fail(file.error());
  Result<bench::ExportedRounds> rounds = bench::add_exported_rounds(*file, kRole);
  if (!rounds) return fail(rounds.error());

  ReportSamples english{.name = "English", .round = rounds->english};
  ReportSamples arabic{.name = "Arabic", .round = rounds->arabic};
  // Turns keep any drift of the machine out of the comparison.
  const Result<void> ran = bench::run_in_turns(
      arguments.runs, {[&] { return run_process(*self, folder.path(), arguments, english); },
                       [&] { return run_process(*self, folder.path(), arguments, arabic); }});
  if (!ran) return fail(ran.error());

  std::printf("Report PDF export: from the click on Export PDF to the saved file, in milliseconds; %d processes\n"
              "per report, each exporting %d times (the first loads the PDF library and the Arabic face).\n",
              arguments.runs, arguments.exports);
  std::printf("  %-8s %-6s %8s %8s %8s    %s\n", "report", "export", "p50", "p95", "samples", "each");
  for (const ReportSamples* report : {&english, &arabic}) {
    print_times(report->name, "first", report->first_ms);
    print_times(report->name, "later", report->later_ms);
  }
  for (const ReportSamples* report : {&english, &arabic}) {
    std::vector<double> sizes(report->bytes.begin(), report->bytes.end());
    std::printf("  %s file: %.1f KB (smallest %.1f KB, largest %.1f KB)\n", report->name, percentile(sizes, 0.5) / 1e3,
                percentile(sizes, 0.0) / 1e3, percentile(sizes, 1.0) / 1e3);
  }
  const double first_ratio = percentile(arabic.first_ms, 0.5) / percentile(english.first_ms, 0.5);
  const double later_ratio = percentile(arabic.later_ms, 0.5) / percentile(english.later_ms, 0.5);
  std::printf("  goal: Arabic at most %.0fx English (p50): first %.2fx %s, later %.2fx %s\n", kArabicAtMost, first_ratio,
              verdict(first_ratio <= kArabicAtMost), later_ratio, verdict(later_ratio <= kArabicAtMost));
  for (const ReportSamples* report : {&english, &arabic}) {
    const double ratio = percentile(report->later_ms, 0.5) / percentile(report->first_ms, 0.5);
    std::printf("  goal: a later %s export at most %.1fx the first (p50): %.2fx %s\n", report->name, kLaterAtMost,
                ratio, verdict(ratio <= kLaterAtMost));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<Arguments> arguments = parse_arguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr, "usage: %s [--runs=N] [--exports=N]\n", argv[0]);
    return 2;
  }
  return arguments->child ? run_child(argv[0], *arguments) : run_parent(*arguments);
}
