/*
 * Decides whether the active user may act, by looking up that user's role in role_permissions.
 * require_permission does the lookup on a connection the caller has locked, and the other two
 * build on it: one adds a test on the session's interviewer, the other checks the action name and
 * takes the lock itself.
 */
#include "team/permissions.h"

#include <algorithm>

#include "team/permission_matrix.h"
#include "team/users.h"

namespace team {

Result<UserProfile> require_permission(db::Connection& connection, std::string_view action) {
  Result<std::optional<UserProfile>> user = current_user(connection);
  if (!user) return error(user.error());
  if (!*user) return error("403 Forbidden: complete user setup first");

  // EXISTS yields 0 or 1, so a pair with no row is refused just like one stored with allowed = 0.
  Result<std::int64_t> allowed = connection.query_row<std::int64_t>(
      "SELECT EXISTS(SELECT 1 FROM role_permissions WHERE user_role = ?1 AND action = ?2 AND allowed = 1)",
      {std::string_view((*user)->role), action}, [](const db::Row& row) { return row.integer(0); });
  if (!allowed) return error("Failed to verify permission: " + allowed.error());
  if (*allowed == 0) return error("403 Forbidden: " + (*user)->role + " cannot perform " + std::string(action));
  return std::move(**user);
}

Result<UserProfile> require_session_owner_or_admin(db::Connection& connection, std::int64_t session_id,
                                                   std::string_view action) {
  Result<UserProfile> user = require_permission(connection, action);
  // An administrator returns here before the session is read, so for them a session id that does
  // not exist goes unnoticed.
  if (!user || user->role == "admin") return user;

  Result<std::optional<std::int64_t>> interviewer = connection.query_row<std::optional<std::int64_t>>(
      "SELECT interviewer_id FROM sessions WHERE id = ?1", {session_id},
      [](const db::Row& row) { return row.optional_integer(0); });
  if (!interviewer) return error("Session " + std::to_string(session_id) + " not found");
  // A session whose interviewer_id is null belongs to nobody, so each non-admin is refused.
  if (!*interviewer || **interviewer != user->id) {
    return error("403 Forbidden: only the session interviewer or admin may edit this report");
  }
  return user;
}

Result<bool> authorize_action(db::DbState& db, const std::string& action) {
  // An unknown name is refused before the lock is taken or the table read.
  if (std::find(kPermissionActions.begin(), kPermissionActions.end(), action) == kPermissionActions.end()) {
    return error("403 Forbidden: unknown permission action");
  }
  auto connection = db.lock();
  if (!connection) return error(connection.error());
  Result<UserProfile> allowed = require_permission(**connection, action);
  if (!allowed) return error(allowed.error());
  return true;
}

}  // namespace team
