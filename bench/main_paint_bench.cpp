// The main window's paint time in the real application: from the arrival in
// the page's bridge of the last reply a view needs to the first paint after
// the React commit that applied it (ui/src/paintProbe.ts), for the dashboard
// (get_main_dashboard) and a role's view (get_role, then
// list_candidates_for_role, get_role_pipeline_dashboard and
// get_candidate_comparison_data at once), each split at the commit. Beside
// them, the whole navigation: from setting the hash to that paint, which adds
// the core's work, the replies' way through the bridge and their parsing.
//
// Two generated files of 50 roles, three rounds and twenty rubric scores per
// candidate: in one, role 1 has 1,000 candidates and every other role 10; in
// the other, every role has 10. Fresh processes of the two files alternate;
// each moves the main window between the dashboard and role 1 by its hash,
// drops its first navigations (the engine's compilers warm up on them) and
// keeps the rest. Prints p50 and p95 of every view beside the same view at 10.
// The page's clock (performance.now()) counts whole milliseconds in this
// engine, and so do the figures.
//
// Needs a display; bench/run-main-paint runs it under xvfb-run.
//   bench_main_paint [--runs=N] [--navigations=N] [--warm-up=N]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "main_paint_probe.h"
#include "page_bench_file.h"
#include "startup_children.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMs = 200;  // reply to paint, at 1,000 candidates

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_main_paint: %s\n", text.c_str());
  return 1;
}

// The figures of each kept navigation, in milliseconds.
struct Samples {
  std::vector<double> to_commit;   // from the last reply's arrival in the bridge
  std::vector<double> to_paint;    // from the same moment
  std::vector<double> navigation;  // from setting the hash
};

// A generated file and what its processes measured.
class HiringFile {
 public:
  HiringFile(std::string label, std::int64_t first_role_candidates, const fs::path& folder)
      : file_(std::move(label), first_role_candidates, folder) {}

  const bench::PageBenchFile& file() const { return file_; }
  const Samples& dashboard() const { return dashboard_; }
  const Samples& role() const { return role_; }
  std::int64_t candidates_listed() const { return candidates_listed_; }

  // One process on the file, whose kept samples join the others.
  Result<void> run(const fs::path& self, const bench::PageBenchArguments& arguments) {
    const auto timeout = std::chrono::seconds(60 + 2 * (arguments.warm_up + arguments.navigations) * 5);
    Result<nlohmann::json> figures =
        file_.run(self, bench::page_bench_child_arguments(arguments), "main-paint", timeout);
    if (!figures) return error(figures.error());
    if (!add(*figures, "dashboard", dashboard_) || !add(*figures, "role", role_) ||
        !figures->contains("candidates") || !(*figures)["candidates"].is_number_integer()) {
      return error(file_.label() + ": the page's report is not as expected: " + figures->dump());
    }
    candidates_listed_ = (*figures)["candidates"].get<std::int64_t>();
    return {};
  }

 private:
  static bool add(const nlohmann::json& figures, const char* view, Samples& into) {
    if (!figures.contains(view) || !figures[view].is_array()) return false;
    for (const nlohmann::json& one : figures[view]) {
      if (!one.is_array() || one.size() != 3 || !one[0].is_number() || !one[1].is_number() || !one[2].is_number()) {
        return false;
      }
      into.to_commit.push_back(one[0].get<double>());
      into.to_paint.push_back(one[1].get<double>());
      into.navigation.push_back(one[2].get<double>());
    }
    return true;
  }

  bench::PageBenchFile file_;
  Samples dashboard_;
  Samples role_;
  std::int64_t candidates_listed_ = 0;
};

void print_row(const char* view, const std::string& candidates, const Samples& samples) {
  std::printf("  %-9s %-30s", view, candidates.c_str());
  for (const std::vector<double>* values : {&samples.to_commit, &samples.to_paint, &samples.navigation}) {
    std::printf("   %7.1f %7.1f", bench::percentile(*values, 0.5), bench::percentile(*values, 0.95));
  }
  std::printf("\n");
}

int run_parent(const bench::PageBenchArguments& arguments) {
  const testing_support::TempDir folder;
  HiringFile large("the file of 1,000 in role 1", 1'000, folder.path() / "large");
  HiringFile small("the file of 10 in role 1", bench::kPageBenchOtherRolesCandidates, folder.path() / "small");
  if (Result<void> ran = bench::measure_files(arguments, {&large, &small}); !ran) return fail(ran.error());

  std::printf("Main window: the last reply a view needs, from its arrival in the page's bridge to the first\n"
              "paint after the commit that applied it, in milliseconds; hash -> paint adds the core, the way\n"
              "through the bridge and parsing. %lld roles; processes per file: %d, each navigating %d times\n"
              "each way after %d dropped; %zu samples per row.\n",
              static_cast<long long>(bench::kPageBenchRoles), arguments.runs, arguments.navigations, arguments.warm_up,
              large.dashboard().to_paint.size());
  std::printf("  %-9s %-30s   %15s   %15s   %15s\n", "", "", "reply -> commit", "reply -> paint", "hash -> paint");
  std::printf("  %-9s %-30s   %7s %7s   %7s %7s   %7s %7s\n", "view", "candidates", "p50", "p95", "p50", "p95", "p50",
              "p95");
  for (const HiringFile* file : {&large, &small}) {
    const std::string in_role = std::to_string(file->file().candidates_in_role());
    print_row("dashboard", std::to_string(file->file().candidates_in_file()) + " in all, " + in_role + " in role 1",
              file->dashboard());
    print_row("role 1", in_role + " (" + std::to_string(file->candidates_listed()) + " listed)", file->role());
  }
  std::printf("  goal: reply -> paint under %.0f ms at 1,000 candidates; dashboard p95 %.1f ms, role p95 %.1f ms\n",
              kGoalMs, bench::percentile(large.dashboard().to_paint, 0.95), bench::percentile(large.role().to_paint, 0.95));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::optional<bench::PageBenchArguments> arguments = bench::parse_page_bench_arguments(argc, argv, {});
  if (!arguments) {
    std::fprintf(stderr, "usage: %s [--runs=N] [--navigations=N] [--warm-up=N]\n", argv[0]);
    return 2;
  }
  if (!arguments->child) return run_parent(*arguments);
  if (arguments->report_fd < 0) return fail("a child needs --report-fd");
  const bench::MainPaintRun run{
      .role_id = bench::kPageBenchMeasuredRole, .warm_up = arguments->warm_up, .navigations = arguments->navigations};
  return bench::run_application_child(argv[0], arguments->report_fd, bench::main_paint_probe(run));
}
