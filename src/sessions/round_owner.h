// Running a command on one round as its interviewer or an administrator: the
// gate every command that edits a single round shares.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/db_state.h"
#include "sessions/session.h"
#include "team/permissions.h"

namespace sessions {

// body(connection, user) runs with the lock held once the active user may
// perform action on the round (require_session_owner_or_admin); a poisoned
// lock or a refusal is returned unchanged and body does not run.
template <class T, class Body>
Result<T> as_round_owner(db::DbState& db, std::int64_t session_id, std::string_view action, Body body) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<team::UserProfile> user = team::require_session_owner_or_admin(connection, session_id, action);
  if (!user) return error(user.error());
  return body(connection, *user);
}

}  // namespace sessions
