// What a next-question suggestion costs the core, the service's own time
// aside: suggest_next_question through the dispatcher against a fake chat
// service that answers at once, for a round whose row holds a 60-minute
// transcript of about 150 KB and a log of 100 entries, after three earlier
// rounds of 100 entries each. Beside it, the floor: the bare chat call with
// the same messages to the same fake. The difference is the core's share.
//
// On a hit the round's context is cached (as after warm_suggestion_cache); on
// a miss every suggestion is for a fresh copy of the round, so the context is
// built from the database each time. Each suggestion appends its question to
// the log, which is put back between runs so every run sees 100 entries. That
// append is one UPDATE committed to disk; its own floor is measured too.
#include <benchmark/benchmark.h>

#include <array>
#include <iostream>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ai/chat_client.h"
#include "ipc/dispatcher.h"
#include "json/json.h"
#include "sessions/questions_asked.h"
#include "started_database.h"
#include "suggestions/session_cache.h"
#include "support/fake_http_service.h"
#include "support/invoke.h"
#include "support/scoped_environment.h"

namespace {

using bench::exit_with;
using bench::or_exit;
using sessions::QuestionAskedEntry;

constexpr int kTranscriptLines = 1'500;  // about 150 KB
constexpr int kLogEntries = 100;
constexpr std::int64_t kEarlierRounds = 3;
constexpr int kRecentLines = 20;  // what the overlay sends of the conversation

const char* const kCategories[] = {"deep_dive", "behavioral", "coding", "system_design", "gap_probe"};

// The running round's log: mostly suggestions, five asked and five ignored,
// so that a bank of twelve is not used up and the model is asked.
const char* const kRunningStatuses[] = {"asked",     "suggested", "custom",    "suggested", "skipped",
                                        "suggested", "custom",    "suggested", "skipped",   "suggested",
                                        "ignored",   "suggested", "custom",    "suggested", "skipped",
                                        "suggested", "custom",    "suggested", "skipped",   "suggested"};
// An earlier round's log: every entry asked or custom, so all of them reach
// the prompt and the repeat check.
const char* const kEarlierStatuses[] = {"asked", "custom"};

std::string transcript_line(int i) {
  return i % 2 == 0 ? "[interviewer] [EN] Line " + std::to_string(i) +
                          ": how did the \"orders\" service behave under peak load last quarter?"
                    : "[candidate] [AR/EN] Line " + std::to_string(i) +
                          ": we queued writes, \u0648\u0643\u0627\u0646 \u0627\u0644\u0641\u0631\u0642 "
                          "\u0648\u0627\u0636\u062D\u0627 in the p99 latency.";
}

// Questions of the given round, none like the fake's answer or one another
// by more than their numbers.
std::vector<QuestionAskedEntry> round_log(std::int64_t round) {
  const bool running = round > kEarlierRounds;
  std::vector<QuestionAskedEntry> log;
  for (int i = 0; i < kLogEntries; ++i) {
    log.push_back({"Round " + std::to_string(round) + ", topic " + std::to_string(i) +
                       ": how did you decide the retry policy of the billing consumer?",
                   running ? kRunningStatuses[i % std::size(kRunningStatuses)]
                           : kEarlierStatuses[i % std::size(kEarlierStatuses)],
                   "1735725600", "Probe the claim", kCategories[i % std::size(kCategories)]});
  }
  return log;
}

std::string question_bank() {
  nlohmann::json bank = nlohmann::json::array();
  for (int i = 1; i <= 12; ++i) {
    bank.push_back({{"id", std::string("q").append(std::to_string(i))},
                    {"category", "deep_dive"},
                    {"text_en", std::string("Bank question ").append(std::to_string(i)).append(": walk me through a design you owned.")}});
  }
  return bank.dump();
}

constexpr const char* kAnswer =
    R"({"question":"How would you shard the ledger table once it passes a billion rows?",)"
    R"("rationale":"Scale claim unproven","category":"deep_dive","focus_area":"Data modelling",)"
    R"("expected_answer_traits":["names a shard key","plans the backfill"],"current_topic":"Testing: sharding",)"
    R"("difficulty":"Deep-Dive","follow_up_style":"Probe deeper","pacing_note":""})";

struct Setup : bench::StartedDatabase {
  testing_support::FakeHttpService fake;
  testing_support::ScopedEnvironment environment;
  std::shared_ptr<suggestions::SessionCache> cache = std::make_shared<suggestions::SessionCache>();
  std::int64_t round = 0;  // the running round the hit runs ask about
  std::string stored_log = json::to_text(round_log(kEarlierRounds + 1));
  std::string recent_transcript;

  Setup() : StartedDatabase(fill) {
    environment.set("QUOREL_AI_BASE_URL", fake.base_url());
    environment.set("QUOREL_AI_API_KEY", "bench-key");
    fake.answer_always(testing_support::chat_reply(kAnswer));
    app.states().manage(cache);
    round = connection().last_insert_rowid();
    call("upsert_user_profile", R"({"input":{"name":"Ada","email":"","role":"admin"}})");
    for (int i = kTranscriptLines - kRecentLines; i < kTranscriptLines; ++i) {
      recent_transcript += transcript_line(i) + "\n";
    }
  }

  static void fill(db::Connection& connection) {
    or_exit(connection.execute(
        "INSERT INTO roles (title, seniority, jd_text, notes, company_context, question_bank_json) "
        "VALUES ('Backend Engineer', 'Senior', ?1, 'Owns the payments API', 'Fintech, 40 people', ?2)",
        {std::string("Go and PostgreSQL\nOn-call experience\nKafka streaming\nAPI design reviews"), question_bank()}));
    or_exit(connection.execute(
        "INSERT INTO candidates (role_id, name, resume_text, resume_analysis_json) VALUES (1, 'Dana', ?1, ?2)",
        {std::string("Led the Go team\nShipped billing on Kafka\nRan the on-call rotation"),
         std::string(R"({"experience_level":"senior","confirmed_skills":["Go","SQL","Kafka"],"strengths":)"
                     R"(["Ownership"],"red_flags":["Vague scale"],"gaps_vs_jd":["No Kubernetes"],)"
                     R"("recommended_focus_areas":["Scale","Incidents"],"claimed_experience":)"
                     R"([{"area":"Go","years":6,"evidence":"Led the Go team"}]})")}));
    for (std::int64_t number = 1; number <= kEarlierRounds; ++number) {
      or_exit(connection.execute(
          "INSERT INTO sessions (candidate_id, role_id, session_number, status, completed_at, "
          "previous_session_summary, final_scores_json, questions_asked_json) "
          "VALUES (1, 1, ?1, 'completed', '2025-01-0' || ?1 || ' 10:00:00', 'Strong Go, thin on scale', "
          "'{\"overall\":4}', ?2)",
          {number, json::to_text(round_log(number))}));
    }
    std::vector<std::string> transcript;
    for (int i = 0; i < kTranscriptLines; ++i) transcript.push_back(transcript_line(i));
    or_exit(connection.execute(
        "INSERT INTO sessions (candidate_id, role_id, session_number, session_type, planned_duration_minutes, "
        "question_mode, transcript_json, question_bank_snapshot_json, questions_asked_json) "
        "VALUES (1, 1, ?1, 'technical', 60, 'hiring_manager', ?2, ?3, ?4)",
        {kEarlierRounds + 1, json::to_text(transcript), question_bank(),
         json::to_text(round_log(kEarlierRounds + 1))}));
  }

  std::string call(const std::string& command, const std::string& args) {
    const ipc::Reply reply = testing_support::invoke(*dispatcher, command, args);
    if (!reply.ok) exit_with(command + ": " + reply.json);
    return reply.json;
  }

  std::string suggest(std::int64_t session_id) {
    return call("suggest_next_question",
                ipc::Json{{"sessionId", std::to_string(session_id)},
                          {"recentTranscript", recent_transcript},
                          {"previousSessionsSummary", ""},
                          {"elapsedMinutes", 24.5}}
                    .dump());
  }

  void restore_log(std::int64_t session_id) {
    or_exit(connection().execute("UPDATE sessions SET questions_asked_json = ?1 WHERE id = ?2",
                                 {stored_log, session_id}));
  }

  // A copy of the running round under a new id, its predecessor removed so
  // the candidate keeps the same rounds.
  std::int64_t fresh_round(std::int64_t previous) {
    or_exit(connection().execute(
        "INSERT INTO sessions (candidate_id, role_id, session_number, session_type, planned_duration_minutes, "
        "question_mode, transcript_json, question_bank_snapshot_json, questions_asked_json) "
        "SELECT candidate_id, role_id, session_number, session_type, planned_duration_minutes, question_mode, "
        "transcript_json, question_bank_snapshot_json, ?2 FROM sessions WHERE id = ?1",
        {round, stored_log}));
    const std::int64_t copy = connection().last_insert_rowid();
    if (previous != round) or_exit(connection().execute("DELETE FROM sessions WHERE id = ?1", {previous}));
    return copy;
  }
};

Setup& setup() {
  static Setup instance;
  return instance;
}

// The command's lines would bury the figures; the reporter writes only after
// a benchmark's runs.
struct QuietStandardOutput {
  QuietStandardOutput() { std::cout.setstate(std::ios::failbit); }
  ~QuietStandardOutput() { std::cout.clear(); }
};

void check_suggested(benchmark::State& state, const std::string& reply) {
  if (nlohmann::json::parse(reply).value("exhausted", true)) state.SkipWithError("the suggestion was not accepted");
}

void BM_SuggestCacheHit(benchmark::State& state) {
  Setup& s = setup();
  QuietStandardOutput quiet;
  s.call("warm_suggestion_cache", ipc::Json{{"sessionId", std::to_string(s.round)}}.dump());
  std::string reply;
  for (auto _ : state) {
    reply = s.suggest(s.round);
    state.PauseTiming();
    s.restore_log(s.round);
    state.ResumeTiming();
  }
  check_suggested(state, reply);
}
BENCHMARK(BM_SuggestCacheHit)->Unit(benchmark::kMillisecond);

void BM_SuggestCacheMiss(benchmark::State& state) {
  Setup& s = setup();
  QuietStandardOutput quiet;
  std::int64_t round = s.round;
  std::string reply;
  for (auto _ : state) {
    state.PauseTiming();
    round = s.fresh_round(round);
    state.ResumeTiming();
    reply = s.suggest(round);
  }
  if (round != s.round) or_exit(s.connection().execute("DELETE FROM sessions WHERE id = ?1", {round}));
  check_suggested(state, reply);
}
BENCHMARK(BM_SuggestCacheMiss)->Unit(benchmark::kMillisecond);

// The same request the suggestion sent, straight to the same fake.
void BM_BareChatCallFloor(benchmark::State& state) {
  Setup& s = setup();
  {
    QuietStandardOutput quiet;
    s.suggest(s.round);
    s.restore_log(s.round);
  }
  const nlohmann::json sent = nlohmann::json::parse(s.fake.requests().back().body);
  const std::stop_token never;
  for (auto _ : state) {
    Result<std::string> reply = ai::call_proxy_chat_content(sent["messages"], sent["temperature"], never);
    if (!reply) state.SkipWithError(reply.error().c_str());
    benchmark::DoNotOptimize(reply);
  }
  state.counters["prompt_KB"] = static_cast<double>(sent["messages"][1]["content"].get<std::string>().size()) / 1e3;
}
BENCHMARK(BM_BareChatCallFloor)->Unit(benchmark::kMillisecond);

// The one write a suggestion makes: the round's log with its new entry put
// back in place, as the recording step does on the same connection. It shows
// how much of the difference above is the database's commit to disk.
void BM_BareLogWriteFloor(benchmark::State& state) {
  Setup& s = setup();
  // Two logs that differ in their new entry: SQLite skips a write that
  // changes no byte.
  std::array<std::string, 2> stored;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    std::vector<QuestionAskedEntry> grown = round_log(kEarlierRounds + 1);
    grown.push_back({"How would you shard the ledger table once it passes a billion rows? " + std::to_string(i),
                     "suggested", "1735725600", "Scale claim unproven", "deep_dive"});
    stored[i] = json::to_text(grown);
  }
  auto locked = s.state->lock();
  if (!locked) exit_with(locked.error());
  std::size_t writes = 0;
  for (auto _ : state) {
    Result<std::int64_t> changed = (**locked).execute("UPDATE sessions SET questions_asked_json = ?1 WHERE id = ?2",
                                                      {stored[writes++ % 2], s.round});
    if (!changed || *changed != 1) state.SkipWithError("the bare update changed no row");
  }
  state.counters["log_KB"] = static_cast<double>(stored[0].size()) / 1e3;
}
BENCHMARK(BM_BareLogWriteFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
