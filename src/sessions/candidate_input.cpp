/*
 * Checks the score, then, inside one permitted database call, finds the round, merges the score
 * into its stored JSON and writes the result and the refreshed candidate summary through
 * change_round. The audit entry and the final read of the round follow only once that change has
 * succeeded.
 */
#include "sessions/candidate_input.h"

#include <string>

#include "json/json.h"
#include "sessions/round_change.h"
#include "sessions/session_summaries.h"
#include "team/audit.h"
#include "team/permitted.h"
#include "text/text.h"

namespace sessions {
namespace {

constexpr std::string_view kTargetRound =
    "SELECT id FROM sessions WHERE candidate_id = ?1 AND interviewer_id = ?2 AND archived_at = '' "
    "ORDER BY session_number DESC LIMIT 1";

constexpr std::string_view kStoredScores = "SELECT final_scores_json FROM sessions WHERE id = ?1";

constexpr std::string_view kWriteInput =
    "UPDATE sessions SET final_scores_json = ?1, decision = ?2, manager_notes = ?3 WHERE id = ?4";

constexpr std::string_view kFailure = "Failed to submit candidate input: ";

// The round's final scores with "overall" set to score. Stored text that does
// not read as an object cannot be merged into, so it is replaced.
std::string scores_with_overall(db::Connection& connection, std::int64_t session_id, double score) {
  const Result<std::string> stored =
      connection.query_row<std::string>(kStoredScores, {session_id}, [](const db::Row& row) { return row.text(0); });
  // A failed read counts as "{}", and an array such as [1] gives way to an empty object. Stored
  // {"a":3} with score 4.5 becomes {"a":3,"overall":4.5}.
  Result<nlohmann::json> scores = json::parse(stored ? *stored : "{}");
  nlohmann::json merged = scores && scores->is_object() ? std::move(*scores) : nlohmann::json::object();
  merged["overall"] = score;
  return json::to_text(merged);
}

}  // namespace

Result<Session> submit_candidate_input(db::DbState& db, const CandidateInputSubmission& input) {
  // The range is tested in negated form so that NaN, for which both comparisons are false, is
  // refused too; 0 and 5 themselves pass.
  if (!(input.score >= 0.0 && input.score <= 5.0)) return error("Score must be between 0 and 5");
  const std::string decision(text::trim(input.decision));
  const std::string notes(text::trim(input.notes));

  return team::as_permitted<Session>(
      db, "score_candidate", [&](db::Connection& connection, const team::UserProfile& user) -> Result<Session> {
        // The interviewer's id comes from the permission check, not from the input, so a
        // submission cannot name another interviewer's round.
        const Result<std::int64_t> session_id = connection.query_row<std::int64_t>(
            kTargetRound, {input.candidate_id, user.id}, [](const db::Row& row) { return row.integer(0); });
        if (!session_id) return error("Start an interview session before submitting your input");

        const std::string scores = scores_with_overall(connection, *session_id, input.score);
        // The callback hands back an error from the update or from the summary refresh, so
        // change_round learns of either failure.
        Result<void> written = change_round(connection, kFailure, [&]() -> Result<void> {
          if (Result<std::int64_t> updated = connection.execute(kWriteInput, {scores, decision, notes, *session_id});
              !updated) {
            return error(std::string(kFailure) + updated.error());
          }
          // The history copies each round's decision and scores.
          return refresh_candidate_session_summary(connection, input.candidate_id);
        });
        if (!written) return error(written.error());

        team::audit_action(connection, user, "submit_candidate_input", "session", *session_id, decision);
        return fetch_session(connection, *session_id);
      });
}

}  // namespace sessions
