// The final write of an interview report, which holds the database lock: the
// report, its scores and a 1,500-line transcript (about 150 KB) written to the
// open round of a candidate with 20 rounds, the round completed, the
// candidate's stage and round history refreshed, all in one transaction; in a
// file of 1,000 other candidates with three rounds each. Before every write
// the round is reopened (not timed), so each one completes it afresh.
// Beside it, the floor: one bare UPDATE of the same report columns.
#include <benchmark/benchmark.h>

#include <array>

#include "generated_file.h"
#include "overlay_transcript.h"
#include "reports/final_report_write.h"
#include "sessions/stored_transcript.h"
#include "started_database.h"

namespace {

constexpr int kLines = 1'500;
// Counts the open round too: rounds 1 to 19 are finished and round 20 is the one written to.
constexpr int kRounds = 20;

using bench::or_exit;

// The same report for every round except for its id. The finished rounds share one made with id 0,
// since their rows do not exist yet when it is built.
reports::InterviewReport typical_report(std::int64_t session_id) {
  reports::InterviewReport report;
  report.report_id = session_id;
  report.overall_score = 4;
  report.technical = {4, "Explained the write path and its failure modes in depth."};
  report.communication = {3, "Clear, if long-winded on the queueing design."};
  report.culture_fit = {5, "Credits the team; asks about on-call load."};
  report.key_strengths = {"Deep Go and PostgreSQL experience", "Measures before optimising"};
  report.key_weaknesses = {"Little exposure to Kubernetes operations", "Vague on cost trade-offs"};
  report.resume_vs_reality_gaps = {"Claims team lead; led one project of three people"};
  report.decision = "Yes";
  report.rationale = "Strong backend depth with evidence from production incidents.";
  report.transcript_summary = "\u2022 Walked through the orders outage\n\u2022 Sketched the retry queue";
  return report;
}

// The database and the two prepared writes that both benchmarks share. fill is static because the
// base class gets it before the members of Setup exist, so it cannot use open_round or writes.
struct Setup : bench::StartedDatabase {
  std::int64_t open_round = 0;
  std::array<reports::FinalReportWrite, 2> writes;

  Setup() : StartedDatabase(fill) {
    // Relies on the open round being the last row that fill inserts on this connection. An insert
    // added after the loop in fill would make the benchmarks write to the wrong id.
    open_round = connection().last_insert_rowid();
    const std::vector<std::uint8_t> scores = {4, 3, 5, 4, 2, 4, 5, 3, 4, 4, 3, 5};
    const reports::InterviewReport report = typical_report(open_round);
    // Two writes that differ in their transcript suffix, so that taking turns gives the transcript
    // column new content every time instead of the text it already holds.
    for (std::size_t i = 0; i < writes.size(); ++i) {
      const std::string transcript =
          sessions::stored_transcript(bench::overlay_transcript_lines(kLines, i == 0 ? " A" : " B"));
      writes[i] = {open_round, transcript, reports::stored_report(report, scores), report.rationale,
                   report.transcript_summary, report.decision};
    }
  }

  // The generated file, then the candidate's 19 finished rounds and its open one.
  static void fill(db::Connection& connection) {
    bench::FileShape shape;
    shape.spread_activity = true;
    or_exit(connection.execute_batch(bench::generated_rows_sql(shape)));
    // Puts the candidate and all 20 rounds into one commit instead of one for each insert. The
    // generated rows are loaded before it begins.
    Result<db::Transaction> transaction = db::Transaction::begin(connection);
    or_exit(transaction);
    or_exit(connection.execute(
        "INSERT INTO candidates (role_id, name, pipeline_stage) VALUES (1, 'Dana', 'in_progress')"));
    const std::int64_t candidate = connection.last_insert_rowid();
    const reports::InterviewReport report = typical_report(0);
    const reports::StoredReport stored = reports::stored_report(report, {4, 3, 5});
    Result<db::Statement> insert = connection.prepare(
        "INSERT INTO sessions (candidate_id, role_id, session_number, status, completed_at, duration_minutes, "
        "report_json, final_scores_json, decision, transcript_json) VALUES (?1, 1, ?2, ?3, ?4, 45, ?5, ?6, ?7, ?8)");
    or_exit(insert);
    const std::string finished_transcript = sessions::stored_transcript(bench::overlay_transcript_lines(kLines, ""));
    for (std::int64_t number = 1; number <= kRounds; ++number) {
      // True for number 20 alone. That round gets no report and "{}" as its scores, but it does
      // get a full transcript, so even the first timed write replaces a long text.
      const bool open = number == kRounds;
      or_exit(insert->bind({candidate, number, std::string_view(open ? "in_progress" : "completed"),
                            std::string_view(open ? "" : "2025-01-01 10:00:00"),
                            std::string_view(open ? "" : stored.report_json),
                            std::string_view(open ? "{}" : stored.final_scores_json),
                            std::string_view(open ? "" : "Yes"), std::string_view(finished_transcript)}));
      or_exit(insert->step());
    }
    or_exit(transaction->commit());
  }

  // Resets just what marks the round as completed. The report and transcript of the last write
  // stay, so later writes replace a full report and not an empty one.
  void reopen_round() {
    or_exit(connection().execute(
        "UPDATE sessions SET status = 'in_progress', completed_at = '', duration_minutes = 0 WHERE id = ?1",
        {open_round}));
  }
};

// Built on the first call and kept for the whole run, because the library may call a benchmark
// function several times with different iteration counts. Both benchmarks call it before their
// loops, which keeps the building out of the timings.
Setup& setup() {
  static Setup instance;
  return instance;
}

void BM_FinalReportWrite(benchmark::State& state) {
  Setup& s = setup();
  std::size_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.reopen_round();
    state.ResumeTiming();
    // Taking the lock is part of the timed work. It is released at the end of each pass, before
    // the next reopen_round.
    auto locked = s.state->lock();
    Result<reports::Completion> written = reports::write_final_report(**locked, s.writes[runs++ % 2]);
    if (!written) state.SkipWithError(written.error().c_str());
  }
  // In thousands of bytes, so 150,000 bytes show as 150. Only the first of the two transcripts is
  // measured.
  state.counters["transcript_KB"] = static_cast<double>(s.writes[0].transcript_json->size()) / 1e3;
  state.counters["candidate_rounds"] = kRounds;
}
BENCHMARK(BM_FinalReportWrite)->Unit(benchmark::kMillisecond);

// Holds the lock for the whole loop and does not reopen the round, so the time covers the UPDATE
// alone. No transaction is opened here, so SQLite commits each statement by itself and the floor
// includes that commit.
void BM_BareReportUpdateFloor(benchmark::State& state) {
  Setup& s = setup();
  auto locked = s.state->lock();
  db::Connection& connection = **locked;
  std::size_t runs = 0;
  for (auto _ : state) {
    const reports::FinalReportWrite& write = s.writes[runs++ % 2];
    Result<std::int64_t> changed = connection.execute(
        "UPDATE sessions SET transcript_json = ?1, report_json = ?2, final_scores_json = ?3, ai_summary_text = ?4, "
        "transcript_summary = ?5, decision = ?6, status = 'completed' WHERE id = ?7",
        {*write.transcript_json, write.stored.report_json, write.stored.final_scores_json, write.rationale,
         write.transcript_summary, write.decision, s.open_round});
    // SQLite counts the rows that match, even if their values stay the same, so a count of 0 means
    // that no session has the id open_round.
    if (!changed || *changed != 1) state.SkipWithError("the bare update changed no row");
  }
}
BENCHMARK(BM_BareReportUpdateFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
