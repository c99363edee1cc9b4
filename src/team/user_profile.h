// UserProfile: one member of the hiring team, one row of the users table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/sqlite.h"
#include "json/record.h"

namespace team {

struct UserProfile {
  std::int64_t id = 0;
  std::string name;
  std::string email;
  std::string role;  // admin, recruiter, hiring_manager or interviewer
  std::optional<std::int64_t> created_by;
  std::string created_at;
  std::string updated_at;
};

// The columns a UserProfile is read from, in order.
inline constexpr std::string_view kUserColumns = "id, name, email, role, created_by, created_at, updated_at";

// Reads the columns of kUserColumns, starting at the row's first column.
Result<UserProfile> read_user(const db::Row& row);

}  // namespace team

template <>
struct json::Record<team::UserProfile> {
  static constexpr std::string_view name = "UserProfile";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &team::UserProfile::id), json::required("name", &team::UserProfile::name),
      json::required("email", &team::UserProfile::email), json::required("role", &team::UserProfile::role),
      json::optional("created_by", &team::UserProfile::created_by),
      json::required("created_at", &team::UserProfile::created_at),
      json::required("updated_at", &team::UserProfile::updated_at));
};
