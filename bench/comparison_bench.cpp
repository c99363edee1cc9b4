// A role's candidate comparison and hiring report through the dispatcher on a
// generated file of 50 roles with 16 KB question banks, at 1,000 and 10,000
// candidates (3 rounds and 20 rubric scores each, so 200 candidates, 600
// rounds and 4,000 scores in the measured role at the larger size). Each
// command reports p50, p95 and its reply size; the floor reads the role's
// candidate, round and score rows with three plain SELECTs, no mapping and no
// JSON. At 10,000 candidates each figure also prints its p95 growth from
// 1,000 (linear growth in the role's rows would be about 10).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "dispatch_or_exit.h"
#include "started_database.h"
#include "generated_file.h"
#include "ipc/dispatcher.h"

namespace {

constexpr std::int64_t kRoles = 50;
constexpr std::int64_t kMeasuredRole = 1;

using bench::exit_with;

struct Database : bench::StartedDatabase {
  explicit Database(std::int64_t candidates) : StartedDatabase([candidates](db::Connection& connection) {
    const bench::FileShape shape{
        .roles = kRoles, .candidates = candidates, .question_banks = bench::QuestionBanks::kMainBank};
    if (Result<void> filled = connection.execute_batch(bench::generated_rows_sql(shape)); !filled) {
      exit_with("generating the file failed: " + filled.error());
    }
  }) {
    bench::dispatch_or_exit(*dispatcher, "upsert_user_profile",
                            ipc::Json{{"input", {{"name", "Ada"}, {"email", ""}, {"role", "admin"}}}});
  }
};

Database& database(std::int64_t candidates) {
  static std::map<std::int64_t, std::unique_ptr<Database>> made;
  std::unique_ptr<Database>& slot = made[candidates];
  if (!slot) slot = std::make_unique<Database>(candidates);
  return *slot;
}

int column_count(db::Connection& connection, std::string_view table) {
  Result<std::int64_t> count = connection.query_row<std::int64_t>("SELECT COUNT(*) FROM pragma_table_info(?1)", {table},
                                                                  [](const db::Row& row) { return row.integer(0); });
  if (!count) exit_with(count.error());
  return static_cast<int>(*count);
}

// Every column of every row of table that sql selects (bound to the measured
// role), its texts copied out: what any reading of those rows must at least do.
std::size_t read_plain(db::Connection& connection, std::string_view table, std::string_view sql) {
  const int columns = column_count(connection, table);
  std::size_t bytes = 0;
  Result<db::Statement> statement = connection.prepare(sql, {kMeasuredRole});
  if (!statement) exit_with(statement.error());
  for (;;) {
    Result<bool> has_row = statement->step();
    if (!has_row) exit_with(has_row.error());
    if (!*has_row) return bytes;
    const db::Row row = statement->row();
    for (int column = 0; column < columns; ++column) {
      if (Result<std::string> value = row.text(column); value) bytes += value->size();
    }
  }
}

std::size_t plain_selects(Database& data) {
  auto locked = data.state->lock();
  if (!locked) exit_with(locked.error());
  db::Connection& connection = **locked;
  return read_plain(connection, "candidates", "SELECT * FROM candidates WHERE role_id = ?1") +
         read_plain(connection, "sessions",
                    "SELECT s.* FROM sessions s JOIN candidates c ON c.id = s.candidate_id WHERE c.role_id = ?1") +
         read_plain(connection, "interview_scores",
                    "SELECT sc.* FROM interview_scores sc JOIN sessions s ON s.id = sc.session_id "
                    "JOIN candidates c ON c.id = s.candidate_id WHERE c.role_id = ?1");
}

using Clock = std::chrono::steady_clock;

// p95 of each figure at each size, for the growth counter.
std::map<std::pair<std::string, std::int64_t>, double>& p95_by_size() {
  static std::map<std::pair<std::string, std::int64_t>, double> figures;
  return figures;
}

void measure(benchmark::State& state, const std::string& figure, const std::function<std::size_t()>& work) {
  std::vector<double> milliseconds;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bytes = work();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);
    milliseconds.push_back(elapsed * 1000);
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto percentile = [&](double p) {
    return milliseconds[std::min(milliseconds.size() - 1, static_cast<std::size_t>(p * milliseconds.size()))];
  };
  const double p95 = percentile(0.95);
  state.counters["p50_ms"] = percentile(0.5);
  state.counters["p95_ms"] = p95;
  state.counters["bytes"] = static_cast<double>(bytes);
  const std::int64_t candidates = state.range(0);
  p95_by_size()[{figure, candidates}] = p95;
  if (auto smaller = p95_by_size().find({figure, candidates / 10}); smaller != p95_by_size().end()) {
    state.counters["p95_growth_x"] = p95 / smaller->second;
  }
}

void BM_CandidateComparison(benchmark::State& state) {
  Database& data = database(state.range(0));
  const ipc::Json args{{"roleId", kMeasuredRole}};
  measure(state, "comparison",
          [&] { return bench::dispatch_or_exit(*data.dispatcher, "get_candidate_comparison_data", args); });
}

void BM_RoleReport(benchmark::State& state) {
  Database& data = database(state.range(0));
  const ipc::Json args{{"roleId", kMeasuredRole}};
  measure(state, "report", [&] { return bench::dispatch_or_exit(*data.dispatcher, "generate_role_report", args); });
}

void BM_PlainSelectsFloor(benchmark::State& state) {
  Database& data = database(state.range(0));
  measure(state, "floor", [&] { return plain_selects(data); });
}

BENCHMARK(BM_CandidateComparison)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoleReport)->Arg(1'000)->Arg(10'000)->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSelectsFloor)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Iterations(40)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
