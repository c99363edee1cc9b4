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
//
// BM_ClickToOverlayPaint times a suggestion the way the interviewer meets it,
// in the real application (overlay_paint_run.h) with the same round open in
// the overlay: from the click on the suggestion button to the paint of the
// suggested question, against a fake chat service that answers after a known
// latency. Its floor is the service's own time for each click's request in
// the same run, which is that latency and whatever the machine adds to the
// fake's work. Goal: painted within 50 ms of it at p50; past_p50_ms and
// past_p95_ms are the paint's time beyond it, beside goal_past_ms
// (report_paint_past_service tells the rest); click_to_commit_ms (p50) is the
// part before the paint, answer_to_paint_ms (p50) the part after the
// service's answer went out, to the page's message saying it was painted
// reaching the shell, and frame_ms the overlay's time between animation
// frames while only its own animations run. Times from the click are on the
// page's clock, in whole milliseconds. Each click waits for the button's
// cool-down after the one before. Needs a display; bench/run-overlay-paint
// runs it under xvfb-run.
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
#include "long_round.h"
#include "overlay_paint_run.h"
#include "overlay_transcript.h"
#include "percentile.h"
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

constexpr int kRecentLines = 20;  // what the overlay sends of the conversation

struct Setup : bench::StartedDatabase {
  testing_support::FakeHttpService fake;
  testing_support::ScopedEnvironment environment;
  std::shared_ptr<suggestions::SessionCache> cache = std::make_shared<suggestions::SessionCache>();
  std::int64_t round = 0;  // the running round the hit runs ask about
  std::string stored_log = json::to_text(bench::long_round_log(bench::kLongRoundNumber));
  std::string recent_transcript;

  Setup() : StartedDatabase(fill) {
    environment.set("QUOREL_AI_BASE_URL", fake.base_url());
    environment.set("QUOREL_AI_API_KEY", "bench-key");
    fake.answer_always(testing_support::chat_reply(bench::long_round_suggestion()));
    app.states().manage(cache);
    round = connection().last_insert_rowid();
    call("upsert_user_profile", R"({"input":{"name":"Ada","email":"","role":"admin"}})");
    const std::vector<std::string> lines = bench::overlay_transcript_lines(bench::kLongRoundTranscriptLines, "");
    for (auto line = lines.end() - kRecentLines; line != lines.end(); ++line) recent_transcript += *line + "\n";
  }

  static void fill(db::Connection& connection) { or_exit(bench::add_long_round(connection)); }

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
    std::vector<QuestionAskedEntry> grown = bench::long_round_log(bench::kLongRoundNumber);
    grown.push_back({std::string(bench::kLongRoundSuggestedQuestion) + " " + std::to_string(i),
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

constexpr int kPaintedSuggestions = 10;
constexpr int kChatServiceLatencyMs = 300;
constexpr double kSuggestionGoalPastServiceMs = 50;

void BM_ClickToOverlayPaint(benchmark::State& state) {
  const Result<bench::OverlayPaintFigures> figures = bench::measure_overlay_paint(
      {.clicks = kPaintedSuggestions, .service_latency_ms = kChatServiceLatencyMs});
  if (!figures) {
    state.SkipWithError(figures.error().c_str());
    return;
  }
  std::vector<bench::PaintPastService> painted;
  std::vector<double> to_commit;
  std::vector<double> answer_to_paint;
  for (const bench::PaintedSuggestion& suggestion : figures->suggestions) {
    painted.push_back({suggestion.click_to_paint, suggestion.service});
    to_commit.push_back(suggestion.click_to_commit);
    answer_to_paint.push_back(suggestion.answer_to_paint);
  }
  bench::report_paint_past_service(state, painted, kChatServiceLatencyMs, kSuggestionGoalPastServiceMs, *figures);
  state.counters["click_to_commit_ms"] = bench::percentile(to_commit, 0.5);
  state.counters["answer_to_paint_ms"] = bench::percentile(answer_to_paint, 0.5);
  state.counters["chat_requests"] = static_cast<double>(figures->chat_requests);
}
BENCHMARK(BM_ClickToOverlayPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(kPaintedSuggestions);

}  // namespace

BENCHMARK_MAIN();
