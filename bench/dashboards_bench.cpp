// The hiring views as the page calls them, get_main_dashboard and
// get_role_pipeline_dashboard of one role through the dispatcher, on a file of
// 50 roles (five 16 KB question banks each) at 1,000 and 10,000 candidates
// (three rounds and twenty rubric scores per candidate). Beside them the
// floor: the role's candidate, round and score rows read by three plain
// SELECTs. Prints p50, p95 and the reply size of each, then the p95 growth
// from 1,000 to 10,000 candidates (10 would be linear).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/open_database.h"
#include "db/db_state.h"
#include "db/schema.h"
#include "dispatch_or_exit.h"
#include "started_database.h"
#include "generated_file.h"
#include "ipc/command_table.h"
#include "ipc/dispatcher.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

constexpr std::int64_t kRole = 2;  // an active role, like most
constexpr int kCalls = 60;

using bench::exit_with;

struct HiringFile {
  testing_support::TempDir dir;
  testing_support::FakeApp app;
  runtime::TaskPool tasks;
  std::shared_ptr<db::DbState> state;
  std::unique_ptr<ipc::Dispatcher> dispatcher;

  explicit HiringFile(std::int64_t candidates) {
    app.set_data_directory(dir.path());
    {
      Result<db::Connection> written = db::Connection::open(dir.path() / "quorel.db");
      if (!written) exit_with(written.error());
      const bench::FileShape shape{.roles = 50,
                                   .candidates = candidates,
                                   .question_banks = bench::QuestionBanks::kEveryBank,
                                   .spread_activity = true};
      if (auto filled = written->execute_batch(std::string(db::kCreateTables) + bench::generated_rows_sql(shape));
          !filled) {
        exit_with("generating the file failed: " + filled.error());
      }
    }
    std::cout.setstate(std::ios::failbit);  // the start-up lines would drown the table
    Result<db::Connection> started = app::open_database(app);
    std::cout.clear();
    if (!started) exit_with(started.error());
    state = std::make_shared<db::DbState>(std::move(*started));
    app.states().manage(state);
    dispatcher = std::make_unique<ipc::Dispatcher>(ipc::command_table(), app, tasks);
  }
};

HiringFile& hiring_file(std::int64_t candidates) {
  static std::map<std::int64_t, std::unique_ptr<HiringFile>> files;
  auto& file = files[candidates];
  if (!file) file = std::make_unique<HiringFile>(candidates);
  return *file;
}

// p95 by benchmark and size, for the growth printed at the end.
std::map<std::string, std::map<std::int64_t, double>>& p95_by_size() {
  static std::map<std::string, std::map<std::int64_t, double>> seen;
  return seen;
}

// Runs work kCalls times per benchmark iteration set and reports p50 and p95
// in milliseconds; work returns the bytes it produced.
void measure(benchmark::State& state, const std::string& label, const std::function<std::size_t()>& work) {
  std::vector<double> millis;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    bytes = work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    millis.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
    state.SetIterationTime(millis.back() / 1000);
  }
  std::sort(millis.begin(), millis.end());
  const auto at = [&](double fraction) {
    return millis[std::min(millis.size() - 1, static_cast<std::size_t>(fraction * static_cast<double>(millis.size())))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p95_ms"] = at(0.95);
  state.counters["reply_KB"] = static_cast<double>(bytes) / 1e3;
  p95_by_size()[label][state.range(0)] = at(0.95);
}

void BM_MainDashboard(benchmark::State& state) {
  HiringFile& file = hiring_file(state.range(0));
  measure(state, "get_main_dashboard",
          [&] { return bench::dispatch_or_exit(*file.dispatcher, "get_main_dashboard", ipc::Json::object()); });
}

void BM_RolePipelineDashboard(benchmark::State& state) {
  HiringFile& file = hiring_file(state.range(0));
  const ipc::Json args = {{"roleId", kRole}};
  measure(state, "get_role_pipeline_dashboard",
          [&] { return bench::dispatch_or_exit(*file.dispatcher, "get_role_pipeline_dashboard", args); });
}

// The least any view of the role must do: its rows read, every text copied out.
void BM_PlainSelectsFloor(benchmark::State& state) {
  HiringFile& file = hiring_file(state.range(0));
  auto locked = file.state->lock();
  db::Connection& connection = **locked;
  const auto columns_of = [&](const char* table) {
    Result<std::int64_t> count = connection.query_row<std::int64_t>(
        "SELECT COUNT(*) FROM pragma_table_info(?1)", {std::string_view(table)},
        [](const db::Row& row) { return row.integer(0); });
    if (!count) exit_with(count.error());
    return static_cast<int>(*count);
  };
  const int candidate_columns = columns_of("candidates");
  const int session_columns = columns_of("sessions");
  const int score_columns = columns_of("interview_scores");
  const auto copy_all = [&](const char* sql, int columns, std::size_t& bytes) {
    Result<void> read = connection.for_each_row(sql, {kRole}, [&](const db::Row& row) -> Result<void> {
      for (int column = 0; column < columns; ++column) {
        if (Result<std::string> value = row.text(column)) bytes += value->size();
      }
      return {};
    });
    if (!read) exit_with(read.error());
  };
  measure(state, "three plain SELECTs (floor)", [&] {
    std::size_t bytes = 0;
    copy_all("SELECT * FROM candidates WHERE role_id = ?1", candidate_columns, bytes);
    copy_all("SELECT s.* FROM sessions s JOIN candidates c ON c.id = s.candidate_id WHERE c.role_id = ?1", session_columns,
             bytes);
    copy_all("SELECT i.* FROM interview_scores i JOIN sessions s ON s.id = i.session_id "
             "JOIN candidates c ON c.id = s.candidate_id WHERE c.role_id = ?1",
             score_columns, bytes);
    return bytes;
  });
}

BENCHMARK(BM_MainDashboard)->Arg(1'000)->Arg(10'000)->Iterations(kCalls)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RolePipelineDashboard)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Iterations(kCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSelectsFloor)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Iterations(kCalls)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void print_growth() {
  std::cout << "\np95 growth from 1,000 to 10,000 candidates (10 is linear):\n";
  for (const auto& [label, by_size] : p95_by_size()) {
    const auto small = by_size.find(1'000);
    const auto large = by_size.find(10'000);
    if (small == by_size.end() || large == by_size.end() || small->second <= 0) continue;
    std::cout << "  " << std::left << std::setw(32) << label << std::fixed << std::setprecision(1)
              << large->second / small->second << "x\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  print_growth();
  return 0;
}
