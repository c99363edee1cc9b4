/*
 * Archives and restores a round through one shared function that takes the SQL, the error text and
 * one rule as data. It reads the round first, applies the rule, changes the row together with the
 * candidate's history, and replies with the round read afresh.
 */
#include "sessions/round_archive.h"

#include <string>

#include "sessions/round_change.h"
#include "sessions/session_summaries.h"
#include "team/permitted.h"

namespace sessions {
namespace {

constexpr std::string_view kArchiveCandidate = "archive_candidate";

// The round's update statement, whose only parameter ?1 is the round id, and
// its failure text; the candidate's history follows in the same transaction.
struct ArchiveChange {
  std::string_view sql;
  std::string_view failure;
  // True for archiving, where a round in progress has to be ended first; restoring sets it false.
  bool refuses_open_round;
};

Result<Session> change_archive_state(db::DbState& db, std::int64_t session_id, const ArchiveChange& change) {
  return team::as_permitted<Session>(
      db, kArchiveCandidate, [&](db::Connection& connection, const team::UserProfile&) -> Result<Session> {
        // This read supplies the status and candidate id used below. It also stops an id without a
        // row, which is why the UPDATE's row count is not checked.
        Result<Session> session = fetch_session(connection, session_id);
        if (!session) return session;
        if (change.refuses_open_round && session->status == "in_progress") {
          return error("End the interview before archiving this session");
        }
        Result<void> changed = change_round(connection, change.failure, [&]() -> Result<void> {
          if (Result<std::int64_t> updated = connection.execute(change.sql, {session_id}); !updated) {
            return error(std::string(change.failure) + updated.error());
          }
          // The history is rebuilt after the UPDATE, so that it reads the round's new state.
          return refresh_candidate_session_summary(connection, session->candidate_id);
        });
        if (!changed) return error(changed.error());
        return fetch_session(connection, session_id);
      });
}

}  // namespace

// The status is overwritten but completed_at is left alone, and restore_session depends on that to
// work the status out again.
Result<Session> archive_session(db::DbState& db, std::int64_t session_id) {
  return change_archive_state(
      db, session_id,
      {"UPDATE sessions SET status = 'archived', archived_at = datetime('now') WHERE id = ?1",
       "Failed to archive session: ", /*refuses_open_round=*/true});
}

// The earlier status is not stored, so it is derived: an empty completed_at gives 'in_progress', a
// filled one 'completed'. Clearing archived_at lets queries for unarchived rounds find it again.
Result<Session> restore_session(db::DbState& db, std::int64_t session_id) {
  return change_archive_state(db, session_id,
                              {"UPDATE sessions SET archived_at = '', status = CASE WHEN completed_at = '' "
                               "THEN 'in_progress' ELSE 'completed' END WHERE id = ?1",
                               "Failed to restore session: ", /*refuses_open_round=*/false});
}

}  // namespace sessions
