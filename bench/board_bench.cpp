// The role view's pipeline board and candidate list in the real application
// (bench/board_probe.h has the page's side): from the arrival in the page's
// bridge of the role's last reply to the first paint of the board's cards
// and of the list's; a click on a tab of the list, or a choice of its sort,
// to the paint of the change; and the longest stall of the page while a card
// is dragged across the board's columns, taken as the longest gap between
// the ticks of a 10 ms timer (WebKit lists no long tasks), and apart from it
// the longest after the drop, until the reload of the role's data and the
// dashboard's that the drop asks for is painted. The drag is made
// of drag events the page dispatches to itself, since the driver's pointer
// starts no HTML drag in this engine.
//
// Two generated files of 50 roles, three rounds and twenty rubric scores per
// candidate: role 1 has 1,000 candidates in one and 100 in the other. Fresh
// processes of the two alternate; each visits role 1 from the dashboard by
// its hash, drops its first visits (the engine's compilers warm up on them)
// and keeps the rest. The page's clock counts whole milliseconds in this
// engine, and so do the figures.
//
// Needs a display; bench/run-board runs it under xvfb-run.
//   bench_board [--runs=N] [--navigations=N] [--warm-up=N]   (navigations: visits per process)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board_probe.h"
#include "page_bench_file.h"
#include "startup_children.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPaintGoalMs = 200;  // reply to paint, at 1,000 candidates
constexpr double kStallGoalMs = 50;   // the longest gap while dragging

int fail(const std::string& text) {
  std::fprintf(stderr, "bench_board: %s\n", text.c_str());
  return 1;
}

// What the processes of one file measured, in milliseconds.
struct Samples {
  std::vector<double> board;  // reply to the board's first paint
  std::vector<double> list;   // reply to the list's first paint
  std::vector<double> tab;    // click to paint
  std::vector<double> sort;   // choice to paint
  std::vector<double> drag;   // the longest gap of a drag, up to its drop
  std::vector<double> drop;   // the longest gap from the drop to the reload's paint
};

class BoardFile {
 public:
  BoardFile(std::string label, std::int64_t role_candidates, const fs::path& folder)
      : file_(std::move(label), role_candidates, folder) {}

  const bench::PageBenchFile& file() const { return file_; }
  const Samples& samples() const { return samples_; }

  // One process on the file, whose kept samples join the others.
  Result<void> run(const fs::path& self, const bench::PageBenchArguments& arguments) {
    const auto timeout = std::chrono::seconds(60 + (arguments.warm_up + arguments.navigations) * 20);
    Result<nlohmann::json> figures = file_.run(self, bench::page_bench_child_arguments(arguments), "board", timeout);
    if (!figures) return error(figures.error());
    for (auto [name, into] : {std::pair{"board", &samples_.board}, std::pair{"list", &samples_.list},
                              std::pair{"tab", &samples_.tab}, std::pair{"sort", &samples_.sort},
                              std::pair{"drag", &samples_.drag}, std::pair{"drop", &samples_.drop}}) {
      if (!figures->contains(name) || !bench::append_numbers((*figures)[name], *into)) {
        return error(file_.label() + ": the page's report is not as expected: " + figures->dump());
      }
    }
    return {};
  }

 private:
  bench::PageBenchFile file_;
  Samples samples_;
};

void print_row(const BoardFile& file) {
  const Samples& samples = file.samples();
  std::printf("  %10lld", static_cast<long long>(file.file().candidates_in_role()));
  for (const std::vector<double>* values :
       {&samples.board, &samples.list, &samples.tab, &samples.sort, &samples.drag, &samples.drop}) {
    std::printf("   %6.0f %6.0f", bench::percentile(*values, 0.5), bench::percentile(*values, 0.95));
  }
  std::printf("\n");
}

int run_parent(const bench::PageBenchArguments& arguments) {
  const testing_support::TempDir folder;
  BoardFile large("the file of 1,000 in role 1", 1'000, folder.path() / "large");
  BoardFile small("the file of 100 in role 1", 100, folder.path() / "small");
  if (Result<void> ran = bench::measure_files(arguments, {&large, &small}); !ran) return fail(ran.error());

  std::printf("Role view's pipeline board and candidate list, in milliseconds (p50 p95): the role's last reply\n"
              "to the first paint of the board's and of the list's cards; a tab click or a sort choice to the\n"
              "paint of the change; the longest gap of a 10 ms timer while a card is dragged across the columns,\n"
              "and from its drop to the paint of the reload it asks for. Processes per file: %d, each visiting role 1 %d times after %d dropped;\n"
              "%zu visits per row (two tab and two sort switches each).\n",
              arguments.runs, arguments.navigations, arguments.warm_up, large.samples().drag.size());
  std::printf("  %10s   %13s   %13s   %13s   %13s   %13s   %13s\n", "candidates", "reply->board", "reply->list",
              "tab switch", "sort switch", "drag stall", "drop stall");
  for (const BoardFile* file : {&large, &small}) print_row(*file);
  const Samples& at_1000 = large.samples();
  std::printf("  goals at 1,000 candidates: reply -> paint under %.0f ms (board p95 %.0f, list p95 %.0f); no gap over\n"
              "  %.0f ms while dragging (longest %.0f; after the drop %.0f)\n",
              kPaintGoalMs, bench::percentile(at_1000.board, 0.95), bench::percentile(at_1000.list, 0.95), kStallGoalMs,
              bench::percentile(at_1000.drag, 1.0), bench::percentile(at_1000.drop, 1.0));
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
  const bench::BoardRun run{
      .role_id = bench::kPageBenchMeasuredRole, .warm_up = arguments->warm_up, .visits = arguments->navigations};
  return bench::run_application_child(argv[0], arguments->report_fd, bench::board_probe(run));
}
