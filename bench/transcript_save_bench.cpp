// Saving a transcript as the overlay's autosave does: update_session_transcript
// through the dispatcher with the argument text the bridge hands over, 1,500
// lines (about 150 KB) into the open round of a database of 50,000 rounds;
// the reply is the whole round. Beside it, the floor: one bare UPDATE of the
// same stored text on the same connection. Each run alternates two
// transcripts that differ in their last line, so every save changes the row.
#include <benchmark/benchmark.h>

#include <array>
#include <iostream>

#include "db/db_state.h"
#include "dispatch_or_exit.h"
#include "overlay_transcript.h"
#include "started_database.h"
#include "ipc/dispatcher.h"
#include "json/json.h"

namespace {

constexpr std::int64_t kCandidates = 10'000;
constexpr std::int64_t kRoundsPerCandidate = 5;  // 50,000 rounds in all
constexpr int kLines = 1'500;

using bench::or_exit;

struct Setup : bench::StartedDatabase {
  std::int64_t rounds_in_database = 0;
  std::int64_t saved_round = 0;  // the one open round
  std::array<std::vector<std::string>, 2> transcripts = {bench::overlay_transcript_lines(kLines, " A"),
                                                         bench::overlay_transcript_lines(kLines, " B")};

  Setup() : StartedDatabase(fill) {
    Result<std::int64_t> rounds = connection().query_row<std::int64_t>(
        "SELECT COUNT(*) FROM sessions", {}, [](const db::Row& row) { return row.integer(0); });
    or_exit(rounds);
    rounds_in_database = *rounds;
    saved_round = connection().last_insert_rowid();
    bench::dispatch_or_exit(*dispatcher, "upsert_user_profile",
                            ipc::Json{{"input", {{"name", "Ada"}, {"email", ""}, {"role", "admin"}}}});
  }

  // Every round finished with a short transcript, but the last one inserted.
  static void fill(db::Connection& connection) {
    Result<db::Transaction> transaction = db::Transaction::begin(connection);
    or_exit(transaction);
    or_exit(connection.execute(
        "INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
        "VALUES ('Engineer', 'Senior', 'Build APIs', '', '[]', '[]')"));
    or_exit(connection.execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)
INSERT INTO candidates (role_id, name) SELECT 1, 'Candidate ' || i FROM n
)SQL",
                               {kCandidates}));
    Result<db::Statement> insert = connection.prepare(
        "INSERT INTO sessions (candidate_id, role_id, session_number, status, completed_at, transcript_json) "
        "VALUES (?1, 1, ?2, ?3, ?4, '[\"[interviewer] [EN] Hello\",\"[candidate] [EN] Hi\"]')");
    or_exit(insert);
    for (std::int64_t candidate = 1; candidate <= kCandidates; ++candidate) {
      for (std::int64_t number = 1; number <= kRoundsPerCandidate; ++number) {
        const bool open = candidate == kCandidates && number == kRoundsPerCandidate;
        or_exit(insert->bind({candidate, number, std::string_view(open ? "in_progress" : "completed"),
                              std::string_view(open ? "" : "2025-01-01 10:00:00")}));
        or_exit(insert->step());
      }
    }
    or_exit(transaction->commit());
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_UpdateSessionTranscript(benchmark::State& state) {
  Setup& s = setup();
  std::array<ipc::ArgumentText, 2> args;
  for (std::size_t i = 0; i < args.size(); ++i) {
    args[i].text = ipc::Json{{"input", {{"session_id", s.saved_round}, {"transcripts", s.transcripts[i]}}}}.dump();
  }
  std::size_t saves = 0;
  std::size_t reply_size = 0;
  for (auto _ : state) {
    // The bridge hands its text over without a copy; the copy made here to
    // keep args for the next round is not part of the save.
    state.PauseTiming();
    ipc::ArgumentText sent = args[saves++ % 2];
    state.ResumeTiming();
    reply_size = bench::dispatch_or_exit(*s.dispatcher, "update_session_transcript", std::move(sent));
  }
  state.counters["args_KB"] = static_cast<double>(args[0].text.size()) / 1e3;
  state.counters["reply_KB"] = static_cast<double>(reply_size) / 1e3;
  state.counters["rounds_in_db"] = static_cast<double>(s.rounds_in_database);
}
BENCHMARK(BM_UpdateSessionTranscript)->Unit(benchmark::kMillisecond);

void BM_BareUpdateFloor(benchmark::State& state) {
  Setup& s = setup();
  const std::array<std::string, 2> stored = {json::to_text(s.transcripts[0]), json::to_text(s.transcripts[1])};
  auto locked = s.state->lock();
  db::Connection& connection = **locked;
  std::size_t saves = 0;
  for (auto _ : state) {
    Result<std::int64_t> changed = connection.execute("UPDATE sessions SET transcript_json = ?1 WHERE id = ?2",
                                                      {stored[saves++ % 2], s.saved_round});
    if (!changed || *changed != 1) state.SkipWithError("the bare update changed no row");
  }
  state.counters["stored_KB"] = static_cast<double>(stored[0].size()) / 1e3;
}
BENCHMARK(BM_BareUpdateFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
