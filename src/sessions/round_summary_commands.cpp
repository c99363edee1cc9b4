/*
 * Serves reading and writing of round summaries. The read takes the database lock itself and
 * passes the connection on, while the write goes through as_round_owner, which hands the update
 * its connection.
 */
#include "sessions/round_summary_commands.h"

#include "sessions/previous_sessions.h"
#include "sessions/round_owner.h"
#include "text/text.h"

namespace sessions {

Result<std::string> get_previous_sessions_summary(db::DbState& db, std::int64_t candidate_id,
                                                  std::optional<std::int64_t> exclude_session_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return previous_sessions_summary(**locked, candidate_id, exclude_session_id);
}

Result<void> update_session_summary(db::DbState& db, std::int64_t session_id, const std::string& summary) {
  const std::string trimmed(text::trim(summary));
  return as_round_owner<void>(db, session_id, "score_candidate",
                              [&](db::Connection& connection, const team::UserProfile&) -> Result<void> {
    Result<std::int64_t> changed = connection.execute(
        "UPDATE sessions SET previous_session_summary = ?1 WHERE id = ?2", {trimmed, session_id});
    if (!changed) return error("Failed to update session summary: " + changed.error());
    // SQLite counts matched rows, even when the new text equals the old, so zero means no round
    // has this id.
    if (*changed == 0) return error(session_not_found(session_id));
    return {};
  });
}

}  // namespace sessions
