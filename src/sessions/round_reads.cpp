/*
 * Each command locks the database and reads through the locked connection; the lock object lives
 * until the return, so the candidate check in list_sessions and the list that follows see the same
 * state.
 */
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
  return fetch_candidate_sessions(connection, candidate_id);
}

}  // namespace sessions
