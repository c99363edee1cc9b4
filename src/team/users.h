// The hiring team and its active user.
//
// There are no passwords: one user is the active user, recorded in
// app_settings under current_user_id, and every permission check and audit row
// acts for them. The first user is created by upsert_user_profile on an empty
// team; administrators then manage the team. A change that would leave a team
// that has an administrator without one is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "host/app_handle.h"
#include "team/user_profile.h"

namespace team {

struct UpsertUserProfileInput {
  std::string name;
  std::string email;
  std::string role;
};

struct TeamUserInput {
  std::optional<std::int64_t> id;  // none: a new user
  std::string name;
  std::string email;
  std::string role;
};

// The active user, or none. REQUIRES: the caller holds the database lock.
Result<std::optional<UserProfile>> current_user(db::Connection& connection);

Result<std::optional<UserProfile>> get_user_profile(db::DbState& db);
Result<UserProfile> upsert_user_profile(db::DbState& db, const UpsertUserProfileInput& input);
Result<std::vector<UserProfile>> list_team_users(db::DbState& db);
Result<std::vector<UserProfile>> list_user_choices(db::DbState& db);
Result<UserProfile> save_team_user(db::DbState& db, const TeamUserInput& input);
Result<void> remove_team_user(db::DbState& db, std::int64_t user_id);
Result<UserProfile> switch_active_user(db::DbState& db, std::int64_t user_id);
// Only when QUOREL_ENABLE_ROLE_SWITCHER is exactly "1".
Result<void> update_user_role(const std::string& role, host::AppHandle& app);

}  // namespace team

template <>
struct json::Record<team::UpsertUserProfileInput> {
  static constexpr std::string_view name = "UpsertUserProfileInput";
  static constexpr auto fields = std::make_tuple(json::required("name", &team::UpsertUserProfileInput::name),
                                                 json::required("email", &team::UpsertUserProfileInput::email),
                                                 json::required("role", &team::UpsertUserProfileInput::role));
};

template <>
struct json::Record<team::TeamUserInput> {
  static constexpr std::string_view name = "TeamUserInput";
  static constexpr auto fields =
      std::make_tuple(json::optional("id", &team::TeamUserInput::id), json::required("name", &team::TeamUserInput::name),
                      json::required("email", &team::TeamUserInput::email),
                      json::required("role", &team::TeamUserInput::role));
};
