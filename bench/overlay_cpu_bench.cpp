// Processor time of the real application during an interview that goes
// quiet, beside what the web engine takes on its own: the share of one core
// used by all the application's processes (the program and the web engine's
// processes it starts; bench/process_cpu.h), with both windows open and a
// round in the overlay,
//   idle       the overlay listening, nobody speaking;
//   listening  a line of transcript arriving every 1.5 s, so the voice meter
//              never rests;
// against the floor: a bare WebKitGTK window of the main window's size with the
// application's engine settings, showing a trivial page, at rest. Each share
// is read over a window of wall time, a settling time after its moment, so
// the opening's work stays out of it.
//
// The microphone is scripted and hears silence in real time, 20 ms at a time,
// as a quiet room gives it; the chat service is a fake on 127.0.0.1 answering
// the overlay's suggestions at once. Fresh processes of the floor and the
// application alternate; the figures are medians over the runs.
//
// Needs a display; bench/run-overlay-cpu runs it under xvfb-run.
//   bench_overlay_cpu [--runs=N] [--settle-ms=N] [--window-ms=N]
#include <gtk/gtk.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "child_process.h"
#include "application_file.h"
#include "long_round.h"
#include "long_round_file.h"
#include "moment_readings.h"
#include "number_argument.h"
#include "overlay_cpu_probe.h"
#include "overlay_stand_ins.h"
#include "page_bench_file.h"
#include "percentile.h"
#include "process_cpu.h"
#include "shell/gtk_app.h"
#include "speech_chunks.h"
#include "startup_children.h"
#include "support/scripted_input.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

struct CpuMoment {
  const char* name;   // as the probe reports it
  const char* label;  // as the table prints it
  double goal;        // percent of one core the application may use
};

constexpr CpuMoment kCpuMoments[] = {
    {"idle", "both windows, the overlay idle", 2.0},
    {"listening", "listening, the voice meter moving", 8.0},
};

constexpr const char* kFloorMoment = "floor";

// Answers queued for the overlay's own suggestions, more than a run asks for.
constexpr int kChatAnswers = 20;

struct CpuArguments {
  std::string child;  // empty in the parent
  int report_fd = -1;
  int session = 0;
  int runs = 3;
  int settle_ms = 15'000;  // opening a long round keeps the page busy for some seconds
  int window_ms = 10'000;
};

std::optional<CpuArguments> parse_arguments(int argc, char** argv) {
  CpuArguments parsed;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--child=")) {
      parsed.child = argument.substr(8);
    } else if (!bench::read_number(argument, "--report-fd=", parsed.report_fd) &&
               !bench::read_number(argument, "--session=", parsed.session) &&
               !bench::read_number(argument, "--runs=", parsed.runs) &&
               !bench::read_number(argument, "--settle-ms=", parsed.settle_ms) &&
               !bench::read_number(argument, "--window-ms=", parsed.window_ms)) {
      return std::nullopt;
    }
  }
  if (parsed.runs < 1 || parsed.window_ms < 1'000) return std::nullopt;
  return parsed;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_overlay_cpu: %s\n", text.c_str());
  return 1;
}

// --- the children -----------------------------------------------------------

// This process tree's share of a core, in percent, over window_ms from now.
bench::MomentReadings::Reader share_over(int window_ms) {
  return [window_ms](const bench::MomentReadings::Done& done) {
    const Result<double> started = bench::process_tree_cpu_seconds(getpid());
    const auto started_at = std::chrono::steady_clock::now();
    bench::after_on_main_loop(window_ms, [done, started, started_at] {
      const Result<double> ended = bench::process_tree_cpu_seconds(getpid());
      const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - started_at;
      if (!started || !ended) {
        done(error(started ? ended.error() : started.error()));
        return;
      }
      done(nlohmann::json(100 * (*ended - *started) / wall.count()));
    });
  };
}

// Reports every moment's share at once after the last one, as "cpu" and a
// JSON object of the moments.
bench::MomentReadings moment_shares(const CpuArguments& arguments, std::string last_moment) {
  return bench::MomentReadings(arguments.report_fd, arguments.settle_ms, std::move(last_moment), "cpu",
                               share_over(arguments.window_ms));
}

// Silence into the microphone in real time, 20 ms at a time, from a thread of
// its own, for as long as it lives.
class QuietRoom {
 public:
  explicit QuietRoom(testing_support::ScriptedInput& microphone) : microphone_(microphone) {}

 private:
  void run(const std::stop_token& stop) {
    constexpr auto kChunk = std::chrono::milliseconds(20);
    const std::vector<float> silence(bench::kSpeechRate / 50 * bench::kSpeechChannels, 0.0F);
    for (auto next = std::chrono::steady_clock::now(); !stop.stop_requested(); next += kChunk) {
      microphone_.deliver(speaker::InterleavedSamples(std::span(silence)));
      std::this_thread::sleep_until(next + kChunk);
    }
  }

  testing_support::ScriptedInput& microphone_;
  std::jthread worker_{[this](const std::stop_token& stop) { run(stop); }};  // last: it uses the member above
};

int run_application(const char* program, const CpuArguments& arguments) {
  testing_support::FakeHttpService chat;
  for (int i = 0; i < kChatAnswers; ++i) chat.answer(testing_support::chat_reply(bench::long_round_suggestion()));
  testing_support::FakeHttpService speech;  // silence sends it nothing
  bench::use_fake_services(speech, chat);
  const bench::ScriptedDevices devices;
  const QuietRoom room(*devices.microphone);

  bench::MomentReadings shares = moment_shares(arguments, std::end(kCpuMoments)[-1].name);
  return bench::run_application_child(
      program, bench::overlay_cpu_probe({.session_id = arguments.session}),
      [&shares](shell::GtkApp& shell, const std::string&, const std::string& message) {
        shares.on_message(
            message,
            [&shell] {
              const shell::OpenWindow* overlay = shell.find_window("overlay");
              if (overlay == nullptr) return;
              webkit_web_view_evaluate_javascript(overlay->view, bench::kOverlayCpuProbeTalk, -1, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr);
            },
            [&shell] { shell.exit(0); });
      },
      [&devices](shell::GtkApp& shell) { devices.stand_in(shell); });
}

int run_floor(const CpuArguments& arguments) {
  bench::MomentReadings shares = moment_shares(arguments, kFloorMoment);
  const std::string probe =
      bench::probe_after_first_paint(std::string("() => report(\"moment ") + kFloorMoment + "\")");
  return bench::run_bare_view_child(
      probe, bench::BareView::trivial_page,
      [&shares](const std::string& message) {
        shares.on_message(message, [] {}, [] {
          if (gtk_main_level() > 0) gtk_main_quit();
        });
      },
      bench::BareSettings::like_application);
}

// --- the parent ---------------------------------------------------------------

// Each moment's shares, run by run.
class ProgramShares {
 public:
  ProgramShares(std::string label, fs::path folder, std::vector<std::string> moments)
      : label_(std::move(label)), folder_(std::move(folder)), moments_(std::move(moments)) {}

  const fs::path& folder() const { return folder_; }
  const std::vector<double>& at(const std::string& moment) const { return runs_.at(moment); }

  Result<void> run(const fs::path& self, const CpuArguments& arguments, const std::string& child) {
    bench::ChildCommand command;
    command.program = self;
    command.arguments = {"--child=" + child, "--report-fd={fd}", "--session=" + std::to_string(arguments.session),
                         "--settle-ms=" + std::to_string(arguments.settle_ms),
                         "--window-ms=" + std::to_string(arguments.window_ms)};
    command.environment = bench::application_environment(folder_);
    command.log = folder_ / "child.log";
    command.timeout =
        std::chrono::seconds(120 + 2 * (arguments.settle_ms + arguments.window_ms) / 1000);
    Result<nlohmann::json> shares = bench::run_reporting_child(label_, command, "cpu");
    if (!shares) return error(shares.error());
    for (const std::string& moment : moments_) {
      if (!shares->contains(moment) || !(*shares)[moment].is_number()) {
        return error(label_ + ": no share at " + moment + ": " + shares->dump());
      }
      runs_[moment].push_back((*shares)[moment].get<double>());
    }
    return {};
  }

 private:
  std::string label_;
  fs::path folder_;
  std::vector<std::string> moments_;
  std::map<std::string, std::vector<double>> runs_;
};

int run_parent(CpuArguments arguments) {
  const Result<fs::path> self = bench::become_parent();
  if (!self) return fail(self.error());
  const testing_support::TempDir folder;
  std::vector<std::string> moments;
  for (const CpuMoment& moment : kCpuMoments) moments.emplace_back(moment.name);
  ProgramShares application("application", folder.path() / "application", moments);
  ProgramShares floor("floor", folder.path() / "floor", {kFloorMoment});

  const Result<std::int64_t> round = bench::write_long_round_file(application.folder());
  if (!round) return fail(round.error());
  arguments.session = static_cast<int>(*round);
  std::error_code ignored;  // a folder that cannot be made shows in the child's failure
  fs::create_directories(floor.folder(), ignored);

  const Result<void> ran = bench::run_in_turns(
      arguments.runs, {[&] { return application.run(*self, arguments, "application"); },
                       [&] { return floor.run(*self, arguments, "floor"); }});
  if (!ran) return fail(ran.error());

  const auto median = [](const std::vector<double>& shares) { return bench::percentile(shares, 0.5); };
  const auto listed = [](const std::vector<double>& shares) {
    std::string text;
    for (const double share : shares) {
      if (!text.empty()) text += ' ';
      text += std::to_string(share).substr(0, 5);
    }
    return text;
  };
  std::printf("Processor: the share of one core used by all the processes of each program (utime + stime over\n"
              "its process tree), in percent, over %d ms of wall time starting %d ms after each moment; median\n"
              "of %d processes each (each run in brackets). Floor: a bare WebKitGTK window of the main window's\n"
              "size with the application's engine settings, showing a trivial page.\n",
              arguments.window_ms, arguments.settle_ms, arguments.runs);
  std::printf("  %-40s %8s %8s %10s\n", "", "% core", "goal", "past floor");
  const double floor_share = median(floor.at(kFloorMoment));
  std::printf("  %-40s %8.2f %8s %10s  [%s]\n", "floor, at rest", floor_share, "", "",
              listed(floor.at(kFloorMoment)).c_str());
  for (const CpuMoment& moment : kCpuMoments) {
    const std::vector<double>& runs = application.at(moment.name);
    const double share = median(runs);
    std::printf("  %-40s %8.2f %8.2f %10.2f  [%s]%s\n", moment.label, share, moment.goal, share - floor_share,
                listed(runs).c_str(), share <= moment.goal ? "" : "  over the goal");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<CpuArguments> arguments = parse_arguments(argc, argv);
  if (!arguments) {
    std::fprintf(stderr, "usage: %s [--runs=N] [--settle-ms=N] [--window-ms=N (1000 or more)]\n", argv[0]);
    return 2;
  }
  if (arguments->child.empty()) return run_parent(*arguments);
  if (arguments->report_fd < 0) return fail("a child needs --report-fd");
  if (arguments->child == "application") return run_application(argv[0], *arguments);
  if (arguments->child == "floor") return run_floor(*arguments);
  return fail("unknown child " + arguments->child);
}
