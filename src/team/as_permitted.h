// The frame of every command that a permission action gates: the database
// lock for the whole body, then the permission check, then the body with the
// connection and the acting user.
#pragma once

#include <string_view>

#include "db/db_state.h"
#include "team/permissions.h"
#include "team/user_profile.h"

namespace team {

// body(connection, user) under the database lock once the active user may
// perform action; otherwise the lock's poisoned text or require_permission's
// refusal, unchanged, and body never runs.
template <class T, class Body>
Result<T> as_permitted(db::DbState& db, std::string_view action, Body body) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<UserProfile> user = require_permission(connection, action);
  if (!user) return error(user.error());
  return body(connection, *user);
}

}  // namespace team
