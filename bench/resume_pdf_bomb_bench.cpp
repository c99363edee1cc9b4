// Two hostile one-page PDFs of a megabyte or less, read the way
// parse_resume_file reads a PDF (the reader program, then the converters,
// 20 s in all) beside the former way, poppler in the application's own
// process. For each: the seconds until the reading ended and the growth of
// the reading process's peak resident memory over what it held before, in
// MB; the label says how it ended.
//
// The former way runs in a forked child of this process, so that its peak is
// the one the application would have reached; it is stopped after
// kFormerTimeLimit or at kFormerAddressLimit of address space, either of
// which the label then names, the figures being lower bounds.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "resume/pdf_bomb_fixture.h"
#include "resume/pdf_text.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kFormerTimeLimit{200};
constexpr rlim_t kFormerAddressLimit = rlim_t{4} << 30;

// A field of a /proc/{process}/status in kB ("VmRSS", "VmHWM"); 0 when the
// process has none (any more).
double status_kb(const std::string& process, const std::string& field) {
  std::ifstream status("/proc/" + process + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::stod(line.substr(field.size() + 1));
  }
  return 0;
}

// Starts a new peak of resident memory at what this process holds now.
void restart_resident_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void through_reader(benchmark::State& state, std::string (*make)()) {
  const testing_support::TempDir folder;
  const std::string file = folder.write("bomb.pdf", make()).string();
  const resume::PdfConverters converters = resume::default_pdf_converters();
  for (auto _ : state) {
    restart_resident_peak();
    const double before_kb = status_kb("self", "VmRSS");
    const Clock::time_point start = Clock::now();
    const Result<std::string> text = resume::pdf_resume_text(file, converters);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["rss_growth_MB"] = (status_kb("self", "VmHWM") - before_kb) / 1024;
    state.SetLabel(text ? "text of " + std::to_string(text->size()) + " bytes" : text.error().substr(0, 40));
  }
}

// The child starts its peak afresh and says where it stands on a pipe; its
// peak is then watched from here, since a child stopped for time or memory
// cannot report it.
void in_process_as_before(benchmark::State& state, std::string (*make)()) {
  const std::string pdf = make();
  for (auto _ : state) {
    int started[2];
    if (pipe(started) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
      restart_resident_peak();
      const double before_kb = status_kb("self", "VmRSS");
      [[maybe_unused]] const ssize_t told = write(started[1], &before_kb, sizeof before_kb);
      const rlimit limit{kFormerAddressLimit, kFormerAddressLimit};
      setrlimit(RLIMIT_AS, &limit);
      const Result<std::string> text = resume::pdf_text_in_memory(pdf);
      _exit(text ? 0 : 1);
    }
    close(started[1]);
    double before_kb = 0;
    [[maybe_unused]] const ssize_t heard = read(started[0], &before_kb, sizeof before_kb);
    close(started[0]);
    double peak_kb = before_kb;
    int status = 0;
    bool stopped = false;
    while (waitpid(child, &status, WNOHANG) == 0) {
      peak_kb = std::max(peak_kb, status_kb(std::to_string(child), "VmHWM"));
      if (Clock::now() - start > kFormerTimeLimit && !stopped) {
        kill(child, SIGKILL);
        stopped = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    state.counters["seconds"] = seconds;
    state.counters["rss_growth_MB"] = (peak_kb - before_kb) / 1024;
    if (stopped) {
      state.SetLabel("stopped after " + std::to_string(kFormerTimeLimit.count()) + " s");
    } else if (WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0)) {
      state.SetLabel("failed at the " + std::to_string(kFormerAddressLimit >> 30) + " GiB address limit");
    } else {
      state.SetLabel("ended");
    }
  }
}

BENCHMARK_CAPTURE(through_reader, graphics_state_bomb, testing_support::pdf_of_graphics_state_bomb)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(through_reader, text_bomb, testing_support::pdf_of_text_bomb)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(in_process_as_before, graphics_state_bomb, testing_support::pdf_of_graphics_state_bomb)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(in_process_as_before, text_bomb, testing_support::pdf_of_text_bomb)
    ->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
