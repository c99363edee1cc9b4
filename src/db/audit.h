// The audit log: one row per significant change, and its reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_state.h"
#include "db/user_profile.h"

namespace db {

struct AuditLogEntry {
  std::int64_t id = 0;
  std::optional<std::int64_t> user_id;
  std::string user_name;
  std::string action;
  std::string entity_type;
  std::optional<std::int64_t> entity_id;
  std::string details;
  std::string created_at;
};

// Appends one row acting as user. Best effort: a failure is dropped and never
// reaches the caller. REQUIRES: the caller holds the database lock.
void audit_action(Connection& connection, const UserProfile& user, std::string_view action,
                  std::string_view entity_type, std::optional<std::int64_t> entity_id, std::string_view details);

// The newest 250 rows, newest first; administrators only.
Result<std::vector<AuditLogEntry>> get_audit_log(DbState& db);

}  // namespace db

template <>
struct json::Record<db::AuditLogEntry> {
  static constexpr std::string_view name = "AuditLogEntry";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &db::AuditLogEntry::id), json::optional("user_id", &db::AuditLogEntry::user_id),
      json::required("user_name", &db::AuditLogEntry::user_name), json::required("action", &db::AuditLogEntry::action),
      json::required("entity_type", &db::AuditLogEntry::entity_type),
      json::optional("entity_id", &db::AuditLogEntry::entity_id),
      json::required("details", &db::AuditLogEntry::details),
      json::required("created_at", &db::AuditLogEntry::created_at));
};
