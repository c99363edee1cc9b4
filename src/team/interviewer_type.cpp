/*
 * Works out which interviewer type a user acts as and lets an administrator choose their own. The
 * choice is kept in app_settings under a key for each user; set_admin_interview_mode writes it and
 * effective_interviewer_type reads it. The two sides name the unchosen state differently: it is
 * "auto" as a mode but "admin" as a type, and get_admin_interview_mode translates between them.
 */
#include "team/interviewer_type.h"

#include "team/audit.h"
#include "team/permissions.h"
#include "team/users.h"
#include "text/interviewer_type.h"
#include "text/text.h"

namespace team {
namespace {

// User 7 has the key "admin_interview_mode_override:7". Reader and writer both build it here, so
// changing the prefix would orphan the modes already stored.
std::string mode_key(std::int64_t user_id) { return "admin_interview_mode_override:" + std::to_string(user_id); }

}  // namespace

Result<std::string> effective_interviewer_type(db::Connection& connection, const UserProfile& user) {
  // The setting is consulted for administrators only, so a mode left over from a time as admin has
  // no effect once the role changes.
  if (user.role != "admin") return user.role;
  std::optional<std::string> stored;
  Result<void> read =
      connection.for_each_row("SELECT value FROM app_settings WHERE key = ?1", {std::string_view(mode_key(user.id))},
                              [&](const db::Row& row) -> Result<void> {
                                Result<std::string> value = row.text(0);
                                if (!value) return error(value.error());
                                if (!stored) stored = std::move(*value);
                                return {};
                              });
  if (!read) return error("Failed to read admin interview mode: " + read.error());
  // The stored text is checked again on reading; a missing row or a value that names no chosen
  // type falls back to "admin" without an error.
  if (stored && text::is_chosen_interviewer_type(*stored)) return *stored;
  return std::string("admin");
}

Result<std::string> get_admin_interview_mode(db::DbState& db) {
  auto connection = db.lock();
  if (!connection) return error(connection.error());
  Result<std::optional<UserProfile>> user = current_user(**connection);
  if (!user) return error(user.error());
  // No current user is a successful read with an empty result, so it needs its own refusal after
  // the error check.
  if (!*user) return error("403 Forbidden: complete user setup first");
  if ((*user)->role != "admin") return (*user)->role;
  Result<std::string> type = effective_interviewer_type(**connection, **user);
  if (!type) return type;
  return *type == "admin" ? std::string("auto") : *type;
}

Result<std::string> set_admin_interview_mode(db::DbState& db, const std::string& mode) {
  // The mode is normalised and checked before the lock is taken, so an invalid one is refused
  // without touching the database. " Admin " becomes "admin" and then "auto".
  std::string stored = text::ascii_lowercase(text::trim(mode));
  if (stored == "admin") stored = "auto";
  if (stored != "auto" && !text::is_chosen_interviewer_type(stored)) return error("Invalid admin interview mode");

  auto connection = db.lock();
  if (!connection) return error(connection.error());
  Result<UserProfile> admin = require_permission(**connection, "manage_users");
  if (!admin) return error(admin.error());
  // The key comes from the acting administrator's id, so nobody can set another user's mode.
  // REPLACE lets a later choice overwrite the earlier one.
  if (Result<std::int64_t> saved = (*connection)->execute(
          "INSERT OR REPLACE INTO app_settings (key, value) VALUES (?1, ?2)",
          {std::string_view(mode_key(admin->id)), std::string_view(stored)});
      !saved) {
    return error("Failed to save admin interview mode: " + saved.error());
  }
  // Written only after the save succeeded, so a failed change leaves no audit row.
  audit_action(**connection, *admin, "set_interview_mode", "user", admin->id, stored);
  return stored;
}

}  // namespace team
