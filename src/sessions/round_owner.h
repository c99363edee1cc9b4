// Running a command's body on one interview round, under the database lock,
// once the active user may act on that round: its interviewer, or an
// administrator for any round id (an existing row is not checked for them).
// The gate every command that reads or edits a single round as its owner shares.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "db/db_state.h"
#include "sessions/session.h"
#include "team/permissions.h"

namespace sessions {

// body(connection) or body(connection, user) with the lock held; a poisoned
// lock and the permission check's refusals ("403 Forbidden: ...", "Session {}
// not found") are returned unchanged and body does not run.
template <class Body>
auto as_round_owner(db::DbState& db, std::int64_t session_id, std::string_view action, Body body) {
  constexpr bool kWantsUser = std::is_invocable_v<Body, db::Connection&, const team::UserProfile&>;
  using Answer = typename std::conditional_t<kWantsUser, std::invoke_result<Body, db::Connection&, const team::UserProfile&>,
                                    std::invoke_result<Body, db::Connection&>>::type;
  auto locked = db.lock();
  if (!locked) return Answer(error(locked.error()));
  db::Connection& connection = **locked;
  Result<team::UserProfile> user = team::require_session_owner_or_admin(connection, session_id, action);
  if (!user) return Answer(error(user.error()));
  if constexpr (kWantsUser) {
    return body(connection, *user);
  } else {
    return body(connection);
  }
}

}  // namespace sessions
