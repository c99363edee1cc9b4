// Running a command's body under the database lock once the active user may
// perform its action: the shape every permission-checked command shares.
#pragma once

#include <string_view>

#include "db/db_state.h"
#include "team/permissions.h"

namespace team {

// body(connection, user) runs with the lock held; a poisoned lock or a
// refused permission is returned unchanged and body does not run.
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
