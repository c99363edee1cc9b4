#include "db/role_commands.h"
#include "db/roles.h"
#include "ipc/command_table.h"

namespace ipc {
namespace {

// The lifecycle shortcuts pass the status on exactly as sent and always clear
// the closing date; update_role_lifecycle decides what is allowed.
Result<db::Role> change_status(db::DbState& db, std::int64_t role_id, std::string status) {
  return db::update_role_lifecycle(db, db::UpdateRoleLifecycleInput{role_id, std::move(status), ""});
}

Result<db::Role> close_role(db::DbState& db, std::int64_t role_id) { return change_status(db, role_id, "closed"); }

Result<db::Role> reopen_role(db::DbState& db, std::int64_t role_id) { return change_status(db, role_id, "active"); }

}  // namespace

// The role commands that never reach the AI service.
std::vector<Command> role_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  const Arg<std::int64_t> role_id{"roleId"};
  return {
      command("create_role", CommandKind::Sync, db::create_role, database, Arg<db::CreateRoleInput>{"input"}),
      command("get_role", CommandKind::Sync, db::get_role, database, Arg<std::int64_t>{"id"}),
      command("list_roles", CommandKind::Sync, db::list_roles, database, OptionalArg<bool>{"includeClosed"}),
      command("update_role_details", CommandKind::Sync, db::update_role_details, database,
              Arg<db::UpdateRoleDetailsInput>{"input"}),
      command("update_role_context", CommandKind::Sync, db::update_role_context, database, role_id,
              Arg<std::string>{"companyName"}, Arg<std::string>{"companyDescription"}, Arg<std::string>{"targetMarket"},
              Arg<std::string>{"techStack"}, Arg<std::string>{"employeeCount"}, Arg<std::string>{"workMode"},
              Arg<std::string>{"location"}),
      command("update_role_questions", CommandKind::Sync, db::update_role_questions, database,
              Arg<db::UpdateQuestionsInput>{"input"}),
      command("update_role_lifecycle", CommandKind::Sync, db::update_role_lifecycle, database,
              Arg<db::UpdateRoleLifecycleInput>{"input"}),
      command("update_role_status", CommandKind::Sync, change_status, database, role_id, Arg<std::string>{"status"}),
      command("close_role", CommandKind::Sync, close_role, database, role_id),
      command("reopen_role", CommandKind::Sync, reopen_role, database, role_id),
      command("delete_role", CommandKind::Sync, db::delete_role, database, Arg<std::int64_t>{"id"}),
      command("restore_role", CommandKind::Sync, db::restore_role, database, role_id),
      command("permanently_delete_role", CommandKind::Sync, db::permanently_delete_role, database, role_id),
  };
}

}  // namespace ipc
