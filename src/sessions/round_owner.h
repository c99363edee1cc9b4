// Running a command's body on one interview round, under the database lock,
// once the active user may act on that round: its interviewer, or an
// administrator for any round id (an existing row is not checked for them).
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "db/db_state.h"
#include "sessions/session.h"
#include "team/permissions.h"

namespace sessions {

// body(connection) with the lock held; a poisoned lock and the permission
// check's refusals ("403 Forbidden: ...", "Session {} not found") are returned
// unchanged and body does not run.
template <class Body>
std::invoke_result_t<Body, db::Connection&> as_round_owner(db::DbState& db, std::int64_t session_id,
                                                            std::string_view action, Body body) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<team::UserProfile> user = team::require_session_owner_or_admin(connection, session_id, action); !user) {
    return error(user.error());
  }
  return body(connection);
}

}  // namespace sessions
