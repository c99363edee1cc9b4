#include "sessions/round_reads.h"

#include "candidates/candidate.h"

namespace sessions {

Result<Session> get_session(db::DbState& db, std::int64_t session_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  return fetch_session(**locked, session_id);
}

Result<std::vector<Session>> list_sessions(db::DbState& db, std::int64_t candidate_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id); !candidate) {
    return error(candidate.error());
  }

  Result<db::Statement> order =
      connection.prepare("SELECT id FROM sessions WHERE candidate_id = ?1 ORDER BY session_number ASC, id ASC");
  if (!order) return error("Failed to prepare sessions: " + order.error());
  if (Result<void> bound = order->bind({candidate_id}); !bound) {
    return error("Failed to list sessions: " + bound.error());
  }
  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = order->step();
    if (!has_row) return error("Failed to list sessions: " + has_row.error());
    if (!*has_row) break;
    Result<std::int64_t> id = order->row().integer(0);
    if (!id) return error("Failed to read sessions: " + id.error());
    ids.push_back(*id);
  }
  return fetch_sessions(connection, ids);
}

}  // namespace sessions
