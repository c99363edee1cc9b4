#include "db/audit.h"
#include "db/export.h"
#include "db/interviewer_type.h"
#include "db/permissions.h"
#include "db/users.h"
#include "ipc/command_table.h"

namespace ipc {

std::vector<Command> team_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  return {
      command("bulk_export_all_data", CommandKind::Sync, db::bulk_export_all_data, App{}, database),
      command("get_audit_log", CommandKind::Sync, db::get_audit_log, database),
      // Decodes its role before it reaches the database through the application.
      command("update_user_role", CommandKind::Sync, db::update_user_role, Arg<std::string>{"role"}, App{}),
      command("switch_active_user", CommandKind::Sync, db::switch_active_user, database,
              Arg<std::int64_t>{"userId"}),
      command("remove_team_user", CommandKind::Sync, db::remove_team_user, database, Arg<std::int64_t>{"userId"}),
      command("save_team_user", CommandKind::Sync, db::save_team_user, database, Arg<db::TeamUserInput>{"input"}),
      command("list_user_choices", CommandKind::Sync, db::list_user_choices, database),
      command("list_team_users", CommandKind::Sync, db::list_team_users, database),
      command("upsert_user_profile", CommandKind::Sync, db::upsert_user_profile, database,
              Arg<db::UpsertUserProfileInput>{"input"}),
      command("authorize_action", CommandKind::Sync, db::authorize_action, database, Arg<std::string>{"action"}),
      command("set_admin_interview_mode", CommandKind::Sync, db::set_admin_interview_mode, database,
              Arg<std::string>{"mode"}),
      command("get_admin_interview_mode", CommandKind::Sync, db::get_admin_interview_mode, database),
      command("get_user_profile", CommandKind::Sync, db::get_user_profile, database),
  };
}

}  // namespace ipc
