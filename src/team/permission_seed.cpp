/*
 * Fills role_permissions in two passes through one upsert statement, the first writing 0 for each
 * pair of kUserRoles and kPermissionActions and the second writing 1 where default_permission
 * grants the pair. The order matters: run the other way round, the denials would replace the
 * grants.
 */
#include "team/permission_seed.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "team/permission_matrix.h"

namespace team {
namespace {

constexpr std::string_view kSeed =
    "INSERT OR REPLACE INTO role_permissions (user_role, action, allowed) VALUES (?1, ?2, ?3)";

// One row; a failure becomes what + SQLite's text.
Result<void> seed(db::Connection& connection, std::string_view what, std::string_view role, std::string_view action,
                  std::int64_t allowed) {
  Result<std::int64_t> done = connection.execute(kSeed, {role, action, allowed});
  if (!done) return error(std::string(what) + done.error());
  return {};
}

}  // namespace

Result<void> seed_permission_matrix(db::Connection& connection) {
  for (const std::string_view role : kUserRoles) {
    for (const std::string_view action : kPermissionActions) {
      // The first failed write ends the seeding; rows already written stay until the caller's
      // transaction is rolled back.
      if (Result<void> denied = seed(connection, "Failed to seed denied role permission: ", role, action, 0); !denied) {
        return denied;
      }
    }
  }
  for (const std::string_view action : kPermissionActions) {
    for (const std::string_view role : kUserRoles) {
      // Pairs without a grant need no second write, since the first pass left them at 0.
      if (!default_permission(role, action)) continue;
      if (Result<void> granted = seed(connection, "Failed to seed role permission: ", role, action, 1); !granted) {
        return granted;
      }
    }
  }
  return {};
}

}  // namespace team
