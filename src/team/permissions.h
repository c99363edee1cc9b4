// Permission checks against the role_permissions table.
//
// Every refusal begins "403 Forbidden: ". A check replies with the active
// user, who then acts in the caller's audit row.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/db_state.h"
#include "team/user_profile.h"

namespace team {

// REQUIRES: the caller holds the database lock.
Result<UserProfile> require_permission(db::Connection& connection, std::string_view action);

// As require_permission; a non-admin must also be the session's interviewer.
// REQUIRES: the caller holds the database lock.
Result<UserProfile> require_session_owner_or_admin(db::Connection& connection, std::int64_t session_id,
                                                   std::string_view action);

// True when the active user may perform action, one of the fourteen action
// names; a refusal is an error, never false.
Result<bool> authorize_action(db::DbState& db, const std::string& action);

}  // namespace team
