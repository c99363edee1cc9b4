/*
 * Keeps the users table and the current_user_id setting that names the active user. The public
 * functions follow one path: check the input, take the database lock, find the active user through
 * current_user or require_permission, then read or write. The helpers expect that lock to be held
 * already, so they take a connection and never lock again. Changes that can take the admin role
 * away pass through keep_an_administrator before they are written, because the count it makes must
 * describe the team as it is before the change.
 */
#include "team/users.h"

#include <cstdlib>

#include "team/audit.h"
#include "team/permissions.h"
#include "text/interviewer_type.h"
#include "text/text.h"

namespace team {
namespace {

// Input that has passed validate: name and email are trimmed, name is not empty and role is in its
// normalized form. An empty email is accepted.
struct ValidInput {
  std::string name;
  std::string email;
  std::string role;
};

// Name and role checks, made before the database lock is taken.
Result<ValidInput> validate(std::string_view name, std::string_view email, std::string_view role) {
  ValidInput valid{std::string(text::trim(name)), std::string(text::trim(email)), {}};
  if (valid.name.empty()) return error("Name is required");
  Result<std::string> normalized = text::normalize_interviewer_type(role);
  if (!normalized) return error(normalized.error());
  valid.role = std::move(*normalized);
  return valid;
}

// The where text is joined into the SQL as it stands, so pass only fixed text there and hand over
// variable data through values.
Result<std::int64_t> count_users(db::Connection& connection, std::string_view where,
                                 std::initializer_list<db::SqlValue> values) {
  return connection.query_row<std::int64_t>("SELECT COUNT(*) FROM users " + std::string(where), values,
                                            [](const db::Row& row) { return row.integer(0); });
}

// Refuses a change of user_id's role to new_role (none: the user is removed)
// that would leave a team that has an administrator without one.
Result<void> keep_an_administrator(db::Connection& connection, std::int64_t user_id,
                                   const std::optional<std::string>& new_role) {
  // An empty new_role compares unequal to "admin", so a removal goes on to the counts below.
  if (new_role == "admin") return {};
  Result<std::int64_t> others = count_users(connection, "WHERE role = 'admin' AND id != ?1", {user_id});
  Result<std::int64_t> this_one = count_users(connection, "WHERE role = 'admin' AND id = ?1", {user_id});
  if (!others) return error("Failed to count administrators: " + others.error());
  if (!this_one) return error("Failed to count administrators: " + this_one.error());
  // If user 7 is the only administrator and is to become a recruiter, this_one is 1 and others is
  // 0, so the change is refused. With a second administrator others is 1 and it passes. A user who
  // is no administrator, or an id with no row, gives this_one 0 and also passes.
  if (*this_one > 0 && *others == 0) return error("At least one administrator is required");
  return {};
}

// Points current_user_id at user_id, replacing the earlier choice. It does not test that the user
// exists; callers make sure of that first.
Result<void> make_active(db::Connection& connection, std::int64_t user_id, std::string_view failure) {
  // The setting is stored as text, and current_user compares it with the id cast to text, so 12
  // must be written as "12".
  const std::string id = std::to_string(user_id);
  Result<std::int64_t> written = connection.execute(
      "INSERT OR REPLACE INTO app_settings (key, value) VALUES ('current_user_id', ?1)", {std::string_view(id)});
  if (!written) return error(std::string(failure) + written.error());
  return {};
}

// Reads the users in name order, ignoring ASCII case. The two failure prefixes let each caller
// keep its own error wording. A failure part way through discards the rows read so far, so a
// caller gets the full list or an error.
Result<std::vector<UserProfile>> all_users(db::Connection& connection, std::string_view prepare_failure,
                                           std::string_view read_failure) {
  Result<db::Statement> statement =
      connection.prepare("SELECT " + std::string(kUserColumns) + " FROM users ORDER BY name COLLATE NOCASE");
  if (!statement) return error(std::string(prepare_failure) + statement.error());
  std::vector<UserProfile> users;
  for (;;) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error(std::string(read_failure) + has_row.error());
    if (!*has_row) return users;
    Result<UserProfile> user = read_user(statement->row());
    if (!user) return error(std::string(read_failure) + user.error());
    users.push_back(std::move(*user));
  }
}

// The first user of an empty team, who becomes the active user.
Result<void> create_first_user(db::Connection& connection, const ValidInput& input) {
  Result<std::int64_t> inserted =
      connection.execute("INSERT INTO users (name, email, role) VALUES (?1, ?2, ?3)",
                         {std::string_view(input.name), std::string_view(input.email), std::string_view(input.role)});
  if (!inserted) return error("Failed to create user profile: " + inserted.error());
  // The new id must be taken before anything else is inserted on this connection, since
  // last_insert_rowid reports the latest insert.
  return make_active(connection, connection.last_insert_rowid(), "Failed to select user profile: ");
}

}  // namespace

Result<std::optional<UserProfile>> current_user(db::Connection& connection) {
  std::optional<UserProfile> found;
  // The columns repeat the order of kUserColumns, with a table prefix for the join, because
  // read_user goes by position. When the setting is missing or names a user who is gone, no row
  // matches, the callback does not run and found stays empty: that is no active user, not an
  // error.
  Result<void> read = connection.for_each_row(
      "SELECT u.id, u.name, u.email, u.role, u.created_by, u.created_at, u.updated_at FROM users u "
      "JOIN app_settings s ON s.key = 'current_user_id' AND CAST(u.id AS TEXT) = s.value LIMIT 1",
      {}, [&](const db::Row& row) -> Result<void> {
        Result<UserProfile> user = read_user(row);
        if (!user) return error(user.error());
        found = std::move(*user);
        return {};
      });
  if (!read) return error("Failed to load user profile: " + read.error());
  return found;
}

Result<std::optional<UserProfile>> get_user_profile(db::DbState& db) {
  auto connection = db.lock();
  if (!connection) return error(connection.error());
  return current_user(**connection);
}

// Updates the active user's own row or, on an empty team, creates the first user. The lock is held
// from reading the active user to reading the result back, so the team cannot change between the
// checks and the write.
Result<UserProfile> upsert_user_profile(db::DbState& db, const UpsertUserProfileInput& input) {
  Result<ValidInput> valid = validate(input.name, input.email, input.role);
  if (!valid) return error(valid.error());

  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<std::optional<UserProfile>> active = current_user(connection);
  if (!active) return error(active.error());

  if (*active) {
    // Only an administrator may change their own role here.
    const std::string role = (*active)->role == "admin" ? valid->role : (*active)->role;
    // For a non-admin, role is the one they already hold and this passes. It matters when the last
    // administrator tries to take a lesser role.
    if (Result<void> kept = keep_an_administrator(connection, (*active)->id, role); !kept) return error(kept.error());
    Result<std::int64_t> saved = connection.execute(
        "UPDATE users SET name = ?1, email = ?2, role = ?3, updated_at = datetime('now') WHERE id = ?4",
        {std::string_view(valid->name), std::string_view(valid->email), std::string_view(role), (*active)->id});
    if (!saved) return error("Failed to save user profile: " + saved.error());
  } else {
    // Without an active user only an empty team may be set up afresh.
    Result<std::int64_t> users = count_users(connection, "", {});
    if (!users) return error("Failed to load user profile: " + users.error());
    // Users exist but none is active: creating another here would let the caller pick any role, so
    // the request is refused.
    if (*users > 0) return error("403 Forbidden: complete user setup first");
    if (Result<void> created = create_first_user(connection, *valid); !created) return error(created.error());
  }

  // Read back from the table, so that the reply carries values the database sets itself, such as
  // updated_at.
  Result<std::optional<UserProfile>> saved = current_user(connection);
  if (!saved) return error(saved.error());
  if (!*saved) return error("User profile was not saved");
  return std::move(**saved);
}

Result<std::vector<UserProfile>> list_team_users(db::DbState& db) {
  auto connection = db.lock();
  if (!connection) return error(connection.error());
  if (Result<UserProfile> admin = require_permission(**connection, "manage_users"); !admin) {
    return error(admin.error());
  }
  return all_users(**connection, "Failed to prepare team users: ", "Failed to read team users: ");
}

// Needs an active user but no particular permission, unlike list_team_users, which asks for
// manage_users.
Result<std::vector<UserProfile>> list_user_choices(db::DbState& db) {
  auto connection = db.lock();
  if (!connection) return error(connection.error());
  Result<std::optional<UserProfile>> active = current_user(**connection);
  if (!active) return error(active.error());
  if (!*active) return error("403 Forbidden: complete user setup first");
  return all_users(**connection, "Failed to prepare users: ", "Failed to read users: ");
}

// Changes the user named by input.id, or adds one when it is none. Both branches leave the row's
// id in saved_id for the audit entry and the final read.
Result<UserProfile> save_team_user(db::DbState& db, const TeamUserInput& input) {
  Result<ValidInput> valid = validate(input.name, input.email, input.role);
  if (!valid) return error(valid.error());

  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<UserProfile> admin = require_permission(connection, "manage_users");
  if (!admin) return error(admin.error());

  std::int64_t saved_id = 0;
  if (input.id) {
    // Runs before the update, while the stored role is still the old one; afterwards the user
    // would no longer count as an administrator and the loss would go unseen.
    if (Result<void> kept = keep_an_administrator(connection, *input.id, valid->role); !kept) {
      return error(kept.error());
    }
    Result<std::int64_t> changed = connection.execute(
        "UPDATE users SET name = ?1, email = ?2, role = ?3, updated_at = datetime('now') WHERE id = ?4",
        {std::string_view(valid->name), std::string_view(valid->email), std::string_view(valid->role), *input.id});
    if (!changed) return error("Failed to update team user: " + changed.error());
    // An id with no row passes the administrator check and is caught here, by an update that
    // touched no rows.
    if (*changed == 0) return error("User not found");
    saved_id = *input.id;
  } else {
    Result<std::int64_t> added = connection.execute(
        "INSERT INTO users (name, email, role, created_by) VALUES (?1, ?2, ?3, ?4)",
        {std::string_view(valid->name), std::string_view(valid->email), std::string_view(valid->role), admin->id});
    if (!added) return error("Failed to add team user: " + added.error());
    // Taken before audit_action runs, since an insert made there could change the value.
    saved_id = connection.last_insert_rowid();
  }
  audit_action(connection, *admin, "save_team_user", "user", saved_id, valid->role);

  Result<UserProfile> saved = connection.query_row<UserProfile>(
      "SELECT " + std::string(kUserColumns) + " FROM users WHERE id = ?1", {saved_id}, read_user);
  if (!saved) return error("Failed to load team user: " + saved.error());
  return saved;
}

Result<void> remove_team_user(db::DbState& db, std::int64_t user_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<UserProfile> admin = require_permission(connection, "manage_users");
  if (!admin) return error(admin.error());
  // Without this, current_user_id would name a deleted row and current_user would find nobody.
  if (user_id == admin->id) return error("Cannot remove the active admin");
  // The right to manage users comes from the table, not from the role being admin, so refusing
  // self-removal alone would not protect the last administrator.
  if (Result<void> kept = keep_an_administrator(connection, user_id, std::nullopt); !kept) return kept;

  Result<std::int64_t> removed = connection.execute("DELETE FROM users WHERE id = ?1", {user_id});
  if (!removed) return error("Failed to remove team user: " + removed.error());
  // Removing an id that has no row succeeds but leaves no audit entry, as nothing changed.
  if (*removed > 0) audit_action(connection, *admin, "remove_team_user", "user", user_id, "");
  return {};
}

// Makes user_id the active user and replies with that profile, read back through the new setting.
Result<UserProfile> switch_active_user(db::DbState& db, std::int64_t user_id) {
  auto locked = db.lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<std::int64_t> exists = connection.query_row<std::int64_t>(
      "SELECT EXISTS(SELECT 1 FROM users WHERE id = ?1)", {user_id}, [](const db::Row& row) { return row.integer(0); });
  if (!exists) return error("Failed to find team user: " + exists.error());
  // Checked before the setting is written, so an unknown id leaves the present active user in
  // place.
  if (*exists == 0) return error("User not found");
  if (Result<void> switched = make_active(connection, user_id, "Failed to switch active user: "); !switched) {
    return error(switched.error());
  }
  Result<std::optional<UserProfile>> active = current_user(connection);
  if (!active) return error(active.error());
  if (!*active) return error("Failed to select user");
  return std::move(**active);
}

// Changes the active user's own role, whatever that role is, when the environment switch is on.
// The switch is tested first, so with it off neither the role name nor the database is looked at.
Result<void> update_user_role(const std::string& role, host::AppHandle& app) {
  const char* switcher = std::getenv("QUOREL_ENABLE_ROLE_SWITCHER");
  // getenv gives null for an unset variable, and a string_view must not be built from null, so the
  // null test comes first. Values such as "true" or "01" leave switching off.
  if (switcher == nullptr || std::string_view(switcher) != "1") {
    return error("403 Forbidden: temporary role switching is disabled in production");
  }
  Result<std::string> normalized = text::normalize_interviewer_type(role);
  if (!normalized) return error(normalized.error());

  // This shared_ptr keeps the database state alive for the whole call. It is declared before the
  // lock, so the lock is released first on return.
  std::shared_ptr<db::DbState> db = app.states().find<db::DbState>();
  if (!db) return error("The database is not open");
  auto locked = db->lock();
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  Result<std::optional<UserProfile>> active = current_user(connection);
  if (!active) return error(active.error());
  if (!*active) return error("Complete user setup before switching roles");
  if (Result<void> kept = keep_an_administrator(connection, (*active)->id, *normalized); !kept) return kept;

  Result<std::int64_t> updated =
      connection.execute("UPDATE users SET role = ?1, updated_at = datetime('now') WHERE id = ?2",
                         {std::string_view(*normalized), (*active)->id});
  if (!updated) return error("Failed to update user role: " + updated.error());
  // The entry is made for the user as read before the update, so active still holds the old role
  // while the last argument gives the new one.
  audit_action(connection, **active, "update_user_role", "user", (*active)->id, *normalized);
  return {};
}

}  // namespace team
