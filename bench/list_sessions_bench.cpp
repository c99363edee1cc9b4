// Listing a candidate's rounds as the page does: list_sessions through the
// dispatcher for a candidate with 5 rounds, each holding a 150 KB transcript
// and a 300-entry questions-asked log, in a database of 50,000 rounds. Beside
// it, the same list without the reply's encoding, and the floor: one plain
// SELECT of the same rows with every text copied out, no mapping and no JSON.
#include <benchmark/benchmark.h>

#include <iostream>

#include "db/db_state.h"
#include "dispatch_or_exit.h"
#include "started_database.h"
#include "ipc/dispatcher.h"
#include "json/writer.h"
#include "sessions/round_reads.h"

namespace {

// Also the number of ids that fill() counts through, so the candidates inserted and the rounds
// that refer to them stay in step.
constexpr std::int64_t kCandidates = 10'000;
constexpr std::int64_t kRoundsPerCandidate = 5;  // 50,000 rounds in all
constexpr std::int64_t kListedCandidate = 1;     // the one whose rounds are large

using bench::exit_with;
using bench::or_exit;

// About 150 KB of transcript lines as the overlay writes them, with quotes
// that the reply has to escape a second time.
std::string long_transcript() {
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  for (int i = 0; bytes < 150'000; ++i) {
    std::string line = i % 2 == 0 ? "[interviewer] [EN] " : "[candidate] [AR/EN] ";
    line += "Line " + std::to_string(i) +
            ": we moved the \"orders\" service to a queue and measured latency before and after the change, "
            "\u0648\u0643\u0627\u0646 \u0627\u0644\u0641\u0631\u0642 \u0648\u0627\u0636\u062D\u0627.";
    // Adds 3 for the two quotes and the comma that each line gets in the array. The size has to be
    // read before the line is moved away.
    bytes += line.size() + 3;
    lines.push_back(std::move(line));
  }
  // The lines are encoded to a JSON array here because the column holds the transcript as text;
  // the reply then carries that text as a string.
  json::Writer out;
  out.begin_array();
  for (const std::string& line : lines) out.string(line);
  out.end_array();
  return out.take();
}

std::string long_questions_log() {
  json::Writer out;
  out.begin_array();
  // Every third entry, from 0 on, is suggested: 100 of the 300, the other 200 being asked. The at
  // value is written as a string and grows by 30 per entry.
  for (int i = 0; i < 300; ++i) {
    out.begin_object();
    out.key("text");
    out.string("How would you design question " + std::to_string(i) + " of the interview for scale?");
    out.key("status");
    out.string(i % 3 == 0 ? "suggested" : "asked");
    out.key("at");
    out.string(std::to_string(1'735'000'000 + i * 30));
    out.key("rationale");
    out.string("Probes the system design gap the resume shows");
    out.key("category");
    out.string("technical");
    out.end_object();
  }
  out.end_array();
  return out.take();
}

// Hands fill to the base class, which comes up before this struct's own members, and then counts
// the rounds over the base's connection. The count is read from the database, so the counter
// reports what is really there.
struct Setup : bench::StartedDatabase {
  std::int64_t rounds_in_database = 0;

  Setup() : StartedDatabase(fill) {
    Result<std::int64_t> rounds = connection().query_row<std::int64_t>(
        "SELECT COUNT(*) FROM sessions", {}, [](const db::Row& row) { return row.integer(0); });
    or_exit(rounds);
    rounds_in_database = *rounds;
  }

  // Static because it is passed to the base constructor, when no Setup members exist yet. It
  // writes one role, then the candidates, then their rounds, in a single transaction, which spares
  // a commit for each of the 50,000 rounds.
  static void fill(db::Connection& connection) {
    Result<db::Transaction> transaction = db::Transaction::begin(connection);
    or_exit(transaction);
    Result<std::int64_t> roles = connection.execute(
        "INSERT INTO roles (title, seniority, jd_text, notes, question_bank_json, question_bank_cache_json) "
        "VALUES ('Engineer', 'Senior', 'Build APIs', '', '[]', '[]')");
    or_exit(roles);
    // The role id 1 here and in the rounds below relies on the tables being empty at this point,
    // so that the first role gets id 1 and the candidates 1 to kCandidates.
    Result<std::int64_t> candidates = connection.execute(R"SQL(
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)
INSERT INTO candidates (role_id, name) SELECT 1, 'Candidate ' || i FROM n
)SQL",
                                                         {kCandidates});
    or_exit(candidates);

    const std::string transcript = long_transcript();
    const std::string questions = long_questions_log();
    const std::string short_transcript = R"(["[interviewer] [EN] Hello","[candidate] [EN] Hi"])";
    // Prepared once and bound anew for each round, so the SQL is parsed a single time.
    Result<db::Statement> insert = connection.prepare(
        "INSERT INTO sessions (candidate_id, role_id, session_number, session_type, status, completed_at, "
        "transcript_json, questions_asked_json, report_json, final_scores_json, duration_minutes, "
        "planned_duration_minutes) VALUES (?1, 1, ?2, 'technical', 'completed', '2025-01-01 10:00:00', ?3, ?4, "
        "'{\"overall\":4}', '{\"overall\":4}', 42.5, 45)");
    or_exit(insert);
    db::Statement& rounds = *insert;
    for (std::int64_t candidate = 1; candidate <= kCandidates; ++candidate) {
      // Only this candidate's five rounds get the large texts; the other 49,995 are small and are
      // there to give the table its size.
      const bool listed = candidate == kListedCandidate;
      // Counts down, so round 5 is inserted before round 1 and insertion order does not already
      // match the order by session_number.
      for (std::int64_t number = kRoundsPerCandidate; number >= 1; --number) {
        // The views point at strings declared above the loop, which outlive every step that uses
        // them.
        or_exit(rounds.bind({candidate, number, std::string_view(listed ? transcript : short_transcript),
                             std::string_view(listed ? questions : "[]")}));
        or_exit(rounds.step());
      }
    }
    or_exit(transaction->commit());
  }
};

// Built at the first call and kept until the program ends, so all three benchmarks read the same
// database.
Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_ListSessions(benchmark::State& state) {
  const ipc::Json args = {{"candidateId", kListedCandidate}};
  std::size_t size = 0;
  for (auto _ : state) size = bench::dispatch_or_exit(*setup().dispatcher, "list_sessions", args);
  // Taken from the last iteration's reply, in units of 1,000,000 bytes.
  state.counters["reply_MB"] = static_cast<double>(size) / 1e6;
  state.counters["rounds_in_db"] = static_cast<double>(setup().rounds_in_database);
}
BENCHMARK(BM_ListSessions)->Unit(benchmark::kMillisecond);

// The same without the dispatcher: the rows read and mapped, not encoded.
void BM_ListSessionsWithoutReply(benchmark::State& state) {
  for (auto _ : state) {
    auto listed = sessions::list_sessions(*setup().state, kListedCandidate);
    if (!listed) state.SkipWithError(listed.error().c_str());
    benchmark::DoNotOptimize(listed);
  }
}
BENCHMARK(BM_ListSessionsWithoutReply)->Unit(benchmark::kMillisecond);

// Takes the lock once, before the loop, and holds it to the end, so the iterations measure only
// the query and the copying. The connection is reached through the lock, so locked must outlive
// it.
void BM_PlainSelectFloor(benchmark::State& state) {
  auto locked = setup().state->lock();
  db::Connection& connection = **locked;
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Started afresh each time, so that text_MB describes one listing and not the sum of all
    // iterations.
    bytes = 0;
    Result<void> read = connection.for_each_row(
        "SELECT * FROM sessions WHERE candidate_id = ?1 ORDER BY session_number, id", {kListedCandidate},
        [&](const db::Row& row) -> Result<void> {
          // The bound is fixed while SELECT * follows the table, so a new column means raising it.
          // A column whose text cannot be read adds nothing to the total and does not stop the
          // loop.
          for (int column = 0; column < 30; ++column) {  // every column; texts are copied
            if (Result<std::string> value = row.text(column)) bytes += value->size();
          }
          return {};
        });
    if (!read) state.SkipWithError(read.error().c_str());
  }
  state.counters["text_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PlainSelectFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
