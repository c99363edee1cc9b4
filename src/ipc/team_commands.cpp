#include "ipc/command_table.h"
#include "team/audit.h"
#include "team/export.h"
#include "team/interviewer_type.h"
#include "team/permissions.h"
#include "team/users.h"

namespace ipc {

std::vector<Command> team_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  return {
      // Writes a copy of the whole database: on a task, so that no window waits
      // for the disk (a window's commands that use the database still wait
      // for the copy, which holds the connection).
      command("bulk_export_all_data", CommandKind::Async, team::bulk_export_all_data, App{}, database),
      command("get_audit_log", CommandKind::Sync, team::get_audit_log, database),
      // Decodes its role before it reaches the database through the application.
      also_uses<DbState>(
          command("update_user_role", CommandKind::Sync, team::update_user_role, Arg<std::string>{"role"}, App{})),
      command("switch_active_user", CommandKind::Sync, team::switch_active_user, database, Arg<std::int64_t>{"userId"}),
      command("remove_team_user", CommandKind::Sync, team::remove_team_user, database, Arg<std::int64_t>{"userId"}),
      command("save_team_user", CommandKind::Sync, team::save_team_user, database, Arg<team::TeamUserInput>{"input"}),
      command("list_user_choices", CommandKind::Sync, team::list_user_choices, database),
      command("list_team_users", CommandKind::Sync, team::list_team_users, database),
      command("upsert_user_profile", CommandKind::Sync, team::upsert_user_profile, database,
              Arg<team::UpsertUserProfileInput>{"input"}),
      command("authorize_action", CommandKind::Sync, team::authorize_action, database, Arg<std::string>{"action"}),
      command("set_admin_interview_mode", CommandKind::Sync, team::set_admin_interview_mode, database,
              Arg<std::string>{"mode"}),
      command("get_admin_interview_mode", CommandKind::Sync, team::get_admin_interview_mode, database),
      command("get_user_profile", CommandKind::Sync, team::get_user_profile, database),
  };
}

}  // namespace ipc
