// The audit log: one row per significant change, and its reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_state.h"
#include "team/user_profile.h"

namespace team {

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
void audit_action(db::Connection& connection, const UserProfile& user, std::string_view action,
                  std::string_view entity_type, std::optional<std::int64_t> entity_id, std::string_view details);

// The newest 250 rows, newest first; administrators only.
Result<std::vector<AuditLogEntry>> get_audit_log(db::DbState& db);

}  // namespace team

template <>
struct json::Record<team::AuditLogEntry> {
  static constexpr std::string_view name = "AuditLogEntry";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &team::AuditLogEntry::id), json::optional("user_id", &team::AuditLogEntry::user_id),
      json::required("user_name", &team::AuditLogEntry::user_name), json::required("action", &team::AuditLogEntry::action),
      json::required("entity_type", &team::AuditLogEntry::entity_type),
      json::optional("entity_id", &team::AuditLogEntry::entity_id),
      json::required("details", &team::AuditLogEntry::details),
      json::required("created_at", &team::AuditLogEntry::created_at));
};
