/*
 * Writes audit rows and reads the newest ones back for administrators. audit_action works on a
 * connection whose lock the caller already holds, whereas get_audit_log takes the lock itself and
 * checks the permission before it queries. Writing swallows its errors, but reading reports them.
 */
#include "team/audit.h"

#include "team/permissions.h"

namespace team {
namespace {

// The column numbers follow the SELECT list in get_audit_log, so a change to that list must be
// matched here. Columns 1 and 5 are read as optional, since a row may lack a user or an entity.
Result<AuditLogEntry> read_entry(const db::Row& row) {
  AuditLogEntry entry;
  Result<std::int64_t> id = row.integer(0);
  Result<std::optional<std::int64_t>> user_id = row.optional_integer(1);
  Result<std::optional<std::int64_t>> entity_id = row.optional_integer(5);
  if (!id) return error(id.error());
  if (!user_id) return error(user_id.error());
  if (!entity_id) return error(entity_id.error());
  entry.id = *id;
  entry.user_id = *user_id;
  entry.entity_id = *entity_id;
  // Pairs each text column with the field it fills; the numbers left out, 0, 1 and 5, are the
  // integers read above. The first failure returns an error, so no half-filled entry gets out.
  for (auto [index, field] : {std::pair{2, &entry.user_name}, {3, &entry.action}, {4, &entry.entity_type},
                              {6, &entry.details}, {7, &entry.created_at}}) {
    Result<std::string> text = row.text(index);
    if (!text) return error(text.error());
    *field = std::move(*text);
  }
  return entry;
}

}  // namespace

// The INSERT names neither id nor created_at, which leaves both to the table. An absent entity_id
// goes through db::nullable.
void audit_action(db::Connection& connection, const UserProfile& user, std::string_view action,
                  std::string_view entity_type, std::optional<std::int64_t> entity_id, std::string_view details) {
  // The change itself is already stored; a missing audit row must not undo it.
  (void)connection.execute(
      "INSERT INTO audit_logs (user_id, user_name, action, entity_type, entity_id, details) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      {user.id, std::string_view(user.name), action, entity_type, db::nullable(entity_id), details});
}

Result<std::vector<AuditLogEntry>> get_audit_log(db::DbState& db) {
  auto locked = db.lock();
  // The lock lasts until the function returns, and the statement, declared later, is destroyed
  // before it is released.
  if (!locked) return error(locked.error());
  db::Connection& connection = **locked;
  if (Result<UserProfile> admin = require_permission(connection, "manage_users"); !admin) return error(admin.error());

  Result<db::Statement> statement = connection.prepare(
      "SELECT id, user_id, user_name, action, entity_type, entity_id, details, created_at FROM audit_logs "
      "ORDER BY id DESC LIMIT 250");
  if (!statement) return error("Failed to prepare audit log: " + statement.error());
  std::vector<AuditLogEntry> entries;
  // The loop ends at the first step without a row, so an empty log gives an empty list. One
  // unreadable row fails the whole call, and the entries gathered so far are discarded.
  for (;;) {
    Result<bool> has_row = statement->step();
    if (!has_row) return error("Failed to query audit log: " + has_row.error());
    if (!*has_row) return entries;
    Result<AuditLogEntry> entry = read_entry(statement->row());
    if (!entry) return error("Failed to read audit log: " + entry.error());
    entries.push_back(std::move(*entry));
  }
}

}  // namespace team
