// Database start-up on a large file: the first start after an upgrade (which
// adds columns and rewrites every derived value) and a warm second start,
// against SQLite's own integrity check of the same file as the floor. Sizes
// are given in candidates; each candidate has 3 sessions and each session
// about 6.7 scores (200 roles, 50,000 candidates, 150,000 sessions and
// 1,000,000 scores at the largest size).
//
// The warm start's goal is under 250 ms at 50,000 candidates: x_goal_250ms is
// its time over 250 ms (at most 1 meets it), and x_bare_open its time over the
// floor of any start, measured between its iterations: a bare sqlite3_open of
// the same file that reads the schema and closes it.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "app/open_database.h"
#include "db/schema.h"
#include "generated_file.h"
#include "support/fake_app.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

testing_support::TempDir& workspace() {
  static testing_support::TempDir dir;
  return dir;
}

// A file in the layout of the previous version (no suggestion_language or
// planned_duration_minutes yet), generated once per size.
fs::path template_file(std::int64_t candidates) {
  static std::map<std::int64_t, fs::path> made;
  if (auto found = made.find(candidates); found != made.end()) return found->second;
  const fs::path path = workspace().path() / ("template-" + std::to_string(candidates) + ".db");
  auto connection = db::Connection::open(path);
  const bench::FileShape shape{.roles = 200, .candidates = candidates};
  const std::string sql = std::string(db::kCreateTables) + bench::generated_rows_sql(shape);
  if (auto written = connection->execute_batch(sql); !written) {
    std::cerr << "generating the file failed: " << written.error() << std::endl;
    std::exit(1);
  }
  made.emplace(candidates, path);
  return path;
}

using Clock = std::chrono::steady_clock;

// A fresh copy of the template in a data directory of its own.
testing_support::FakeApp& fresh_copy(std::int64_t candidates, testing_support::FakeApp& app, int run) {
  const fs::path data = workspace().path() / ("run-" + std::to_string(candidates) + "-" + std::to_string(run));
  fs::remove_all(data);
  fs::create_directories(data);
  fs::copy_file(template_file(candidates), data / "quorel.db");
  app.set_data_directory(data);
  return app;
}

double seconds_of(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void start_or_exit(testing_support::FakeApp& app) {
  std::cout.setstate(std::ios::failbit);  // the start-up lines would drown the table
  auto connection = app::open_database(app);
  std::cout.clear();
  if (!connection) {
    std::cerr << "start-up failed: " << connection.error() << std::endl;
    std::exit(1);
  }
}

void BM_FirstStart(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    testing_support::FakeApp app;
    fresh_copy(state.range(0), app, run++);
    state.SetIterationTime(seconds_of([&] { start_or_exit(app); }));
  }
}

constexpr double kWarmStartGoalSeconds = 0.25;

void open_bare(const fs::path& file) {
  sqlite3* handle = nullptr;
  if (sqlite3_open_v2(file.string().c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(handle, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::cerr << "the bare open failed: " << sqlite3_errmsg(handle) << std::endl;
    std::exit(1);
  }
  sqlite3_close(handle);
}

void BM_WarmStart(benchmark::State& state) {
  testing_support::FakeApp app;
  fresh_copy(state.range(0), app, 1000);
  start_or_exit(app);
  const fs::path file = *app.data_directory() / "quorel.db";
  double started = 0;
  double opened_bare = 0;
  for (auto _ : state) {
    const double seconds = seconds_of([&] { start_or_exit(app); });
    state.SetIterationTime(seconds);
    started += seconds;
    opened_bare += seconds_of([&] { open_bare(file); });
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["x_goal_250ms"] = started / iterations / kWarmStartGoalSeconds;
  state.counters["x_bare_open"] = started / opened_bare;
}

void BM_IntegrityCheckFloor(benchmark::State& state) {
  testing_support::FakeApp app;
  fresh_copy(state.range(0), app, 2000);
  start_or_exit(app);
  const fs::path file = *app.data_directory() / "quorel.db";
  for (auto _ : state) {
    state.SetIterationTime(seconds_of([&] {
      auto connection = db::Connection::open(file);
      benchmark::DoNotOptimize(connection->execute_batch("PRAGMA integrity_check"));
    }));
  }
}

BENCHMARK(BM_FirstStart)->Arg(5000)->Arg(50000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmStart)->Arg(5000)->Arg(50000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IntegrityCheckFloor)->Arg(5000)->Arg(50000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
