// Listing a role's candidates as the page does: list_candidates_for_role
// through the dispatcher (one newest-round lookup per row, the reply encoded),
// for roles of 300 and 2,000 candidates with 20 KB resumes and 3 rounds each.
// The list without the reply's encoding shows where the time goes. Beside
// them, the floor: one plain SELECT of the same rows and columns, each
// value copied out, with no lookups and no JSON.
#include <benchmark/benchmark.h>

#include <iostream>

#include "candidates/candidate.h"
#include "candidates/candidate_store.h"
#include "dispatch_or_exit.h"
#include "started_database.h"
#include "db/db_state.h"
#include "ipc/dispatcher.h"

namespace {

constexpr std::int64_t kSmallRole = 1;  // 300 candidates
constexpr std::int64_t kLargeRole = 2;  // 2,000 candidates

std::int64_t role_of(std::int64_t candidates) { return candidates == 300 ? kSmallRole : kLargeRole; }

using bench::or_exit;

struct Setup : bench::StartedDatabase {
  Setup() : StartedDatabase(fill) {}

  static void fill(db::Connection& connection) {
    or_exit(connection.execute(
        "INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
        "VALUES ('Small', 'Senior', 'x', '', '[]', '[]'), ('Large', 'Senior', 'x', '', '[]', '[]')"));
    const std::string resume(20'000, 'r');
    for (const auto& [role, count] : {std::pair<std::int64_t, std::int64_t>{kSmallRole, 300}, {kLargeRole, 2000}}) {
      or_exit(connection.execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2)
INSERT INTO candidates (role_id, name, email, resume_text, created_at)
SELECT ?1, 'Candidate ' || i, 'c' || i || '@example.com', ?3, datetime('2024-01-01', '+' || i || ' minutes') FROM n
)SQL",
                                  {role, count, std::string_view(resume)}));
    }
    or_exit(connection.execute(R"SQL(
WITH RECURSIVE k(round) AS (SELECT 1 UNION ALL SELECT round + 1 FROM k WHERE round < 3)
INSERT INTO sessions (candidate_id, role_id, session_number, created_at)
SELECT c.id, c.role_id, k.round, datetime(c.created_at, '+' || k.round || ' days') FROM candidates c, k
)SQL"));
  }

  std::size_t call(const std::string& command, const ipc::Json& args) {
    return bench::dispatch_or_exit(*dispatcher, command, args);
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_ListCandidatesForRole(benchmark::State& state) {
  const ipc::Json args = {{"roleId", role_of(state.range(0))}};
  std::size_t size = 0;
  for (auto _ : state) size = setup().call("list_candidates_for_role", args);
  state.counters["reply_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_ListCandidatesForRole)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same without the dispatcher: the rows read and mapped, not encoded.
void BM_ListCandidatesWithoutReply(benchmark::State& state) {
  const std::int64_t role = role_of(state.range(0));
  for (auto _ : state) {
    auto listed = candidates::list_candidates_for_role(*setup().state, role);
    if (!listed) state.SkipWithError(listed.error().c_str());
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_ListCandidatesWithoutReply)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PlainSelectFloor(benchmark::State& state) {
  const std::int64_t role = role_of(state.range(0));
  auto locked = setup().state->lock();
  db::Connection& connection = **locked;
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = 0;
    Result<void> read = connection.for_each_row(
        "SELECT " + std::string(candidates::kCandidateColumns) + " FROM candidates WHERE role_id = ?1", {role},
        [&](const db::Row& row) -> Result<void> {
          for (int column = 0; column < 23; ++column) {
            Result<std::string> value = row.text(column);
            if (value) bytes += value->size();
          }
          return {};
        });
    if (!read) state.SkipWithError(read.error().c_str());
  }
  state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PlainSelectFloor)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
