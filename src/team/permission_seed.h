// Writing the built-in permission matrix into role_permissions, the table the
// permission checks read. The migration runs it at every start.
#pragma once

#include "db/sqlite.h"

namespace team {

// Writes every pair of user role and action as denied, then the pairs the
// matrix grants as allowed. Errors: "Failed to seed denied role permission: {}"
// and "Failed to seed role permission: {}" with SQLite's text.
// REQUIRES: a transaction is open, so that a failure leaves the table as it was.
Result<void> seed_permission_matrix(db::Connection& connection);

}  // namespace team
