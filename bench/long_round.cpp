/*
 * Inserts one fixed interview history over a single connection. add_long_round works from the role
 * to the candidate to the rounds, because each row carries the ids of those before it, and it
 * stops at the first insert that fails. The same bank text goes to the role and to the running
 * round's snapshot, while long_round_log fills the log of every round. long_round_suggestion
 * touches no database and only assembles a reply.
 */
#include "long_round.h"

#include <iterator>

#include <nlohmann/json.hpp>

#include "json/json.h"
#include "overlay_transcript.h"

namespace bench {
namespace {

// Five whole passes over the twenty running-round statuses: 5 asked, 50 suggested, 20 custom, 20
// skipped and 5 ignored. A count that is no multiple of 20 would shift this mix.
constexpr int kLongRoundLogEntries = 100;

// Indexed by the same i as the statuses, and 20 is a multiple of 5, so a status position always
// meets the same category: the running round's asked entries (0, 20, 40...) and ignored ones (10,
// 30, 50...) are all deep_dive.
const char* const kLongRoundCategories[] = {"deep_dive", "behavioral", "coding", "system_design", "gap_probe"};

// The running round's log: mostly suggestions, five asked and five ignored.
const char* const kRunningRoundStatuses[] = {"asked",     "suggested", "custom",    "suggested", "skipped",
                                             "suggested", "custom",    "suggested", "skipped",   "suggested",
                                             "ignored",   "suggested", "custom",    "suggested", "skipped",
                                             "suggested", "custom",    "suggested", "skipped",   "suggested"};
// An earlier round's log: every entry asked or custom, so all of them reach
// the prompt and the repeat check.
const char* const kEarlierRoundStatuses[] = {"asked", "custom"};

std::string long_round_bank() {
  nlohmann::json bank = nlohmann::json::array();
  for (int i = 1; i <= 12; ++i) {
    // Lists of string-and-value pairs become a JSON object here, not an array; the ids run from q1
    // to q12.
    bank.push_back({{"id", std::string("q").append(std::to_string(i))},
                    {"category", "deep_dive"},
                    {"text_en", std::string("Bank question ").append(std::to_string(i)).append(": walk me through a design you owned.")}});
  }
  return bank.dump();
}

}  // namespace

std::vector<sessions::QuestionAskedEntry> long_round_log(std::int64_t number) {
  const bool running = number == kLongRoundNumber;
  std::vector<sessions::QuestionAskedEntry> log;
  for (int i = 0; i < kLongRoundLogEntries; ++i) {
    // Round and topic numbers keep every text distinct. The braces fill the entry by position, so
    // they must follow its field order.
    log.push_back({"Round " + std::to_string(number) + ", topic " + std::to_string(i) +
                       ": how did you decide the retry policy of the billing consumer?",
                   running ? kRunningRoundStatuses[i % std::size(kRunningRoundStatuses)]
                           : kEarlierRoundStatuses[i % std::size(kEarlierRoundStatuses)],
                   "1735725600", "Probe the claim", kLongRoundCategories[i % std::size(kLongRoundCategories)]});
  }
  return log;
}

std::string long_round_suggestion(std::string_view question) {
  // Only the question needs escaping, which dump does along with the quotes; the other pieces are
  // JSON already and must stay valid when edited.
  return R"({"question":)" + nlohmann::json(question).dump() +
         R"(,"rationale":"Scale claim unproven","category":"deep_dive","focus_area":"Data modelling",)"
         R"("expected_answer_traits":["names a shard key","plans the backfill"],"current_topic":"Testing: sharding",)"
         R"("difficulty":"Deep-Dive","follow_up_style":"Probe deeper","pacing_note":""})";
}

Result<std::int64_t> add_long_round(db::Connection& connection) {
  Result<std::int64_t> written = connection.execute(
      "INSERT INTO roles (title, seniority, jd_text, notes, company_context, question_bank_json) "
      "VALUES ('Backend Engineer', 'Senior', ?1, 'Owns the payments API', 'Fintech, 40 people', ?2)",
      {std::string("Go and PostgreSQL\nOn-call experience\nKafka streaming\nAPI design reviews"), long_round_bank()});
  if (!written) return error(written.error());
  // Read before the next insert, which would replace it with the candidate's id.
  const std::int64_t role = connection.last_insert_rowid();
  written = connection.execute(
      "INSERT INTO candidates (role_id, name, resume_text, resume_analysis_json) VALUES (?1, 'Dana', ?2, ?3)",
      {role, std::string("Led the Go team\nShipped billing on Kafka\nRan the on-call rotation"),
       std::string(R"({"experience_level":"senior","confirmed_skills":["Go","SQL","Kafka"],"strengths":)"
                   R"(["Ownership"],"red_flags":["Vague scale"],"gaps_vs_jd":["No Kubernetes"],)"
                   R"("recommended_focus_areas":["Scale","Incidents"],"claimed_experience":)"
                   R"([{"area":"Go","years":6,"evidence":"Led the Go team"}]})")});
  if (!written) return error(written.error());
  const std::int64_t candidate = connection.last_insert_rowid();
  // The number also forms the completion day, 3 giving 03, so this holds for at most nine earlier
  // rounds.
  for (std::int64_t number = 1; number <= kLongRoundEarlierRounds; ++number) {
    written = connection.execute(
        "INSERT INTO sessions (candidate_id, role_id, session_number, status, completed_at, "
        "previous_session_summary, final_scores_json, questions_asked_json) "
        "VALUES (?1, ?2, ?3, 'completed', '2025-01-0' || ?3 || ' 10:00:00', 'Strong Go, thin on scale', "
        "'{\"overall\":4}', ?4)",
        {candidate, role, number, json::to_text(long_round_log(number))});
    if (!written) return error(written.error());
  }
  // Names no status or completed_at, leaving both to the table's defaults. It comes last because
  // the id returned is that of the latest insert.
  written = connection.execute(
      "INSERT INTO sessions (candidate_id, role_id, session_number, session_type, planned_duration_minutes, "
      "question_mode, transcript_json, question_bank_snapshot_json, questions_asked_json) "
      "VALUES (?1, ?2, ?3, 'technical', 60, 'hiring_manager', ?4, ?5, ?6)",
      {candidate, role, kLongRoundNumber, json::to_text(overlay_transcript_lines(kLongRoundTranscriptLines, "")),
       long_round_bank(), json::to_text(long_round_log(kLongRoundNumber))});
  if (!written) return error(written.error());
  return connection.last_insert_rowid();
}

}  // namespace bench
