/*
 * Builds the table entries for creating, reading, editing, closing, deleting and restoring roles.
 * An entry pairs a command name with a function and one descriptor per parameter, in the
 * function's own order: for close_role the database state, then the role id. Closing, reopening
 * and setting a status all run through one local helper into update_role_lifecycle, so they meet
 * the same checks as the full lifecycle command.
 */
#include "ipc/command_table.h"
#include "roles/role_commands.h"
#include "roles/roles.h"

namespace ipc {
namespace {

// The lifecycle shortcuts pass the status on exactly as sent and always clear
// the closing date; update_role_lifecycle decides what is allowed.
Result<roles::Role> change_status(db::DbState& db, std::int64_t role_id, std::string status) {
  // Filled by position: closing role 7 gives {7, "closed", ""}, with the empty text in the closing
  // date's place. A change to the order of the record's fields must be followed here.
  return roles::update_role_lifecycle(db, roles::UpdateRoleLifecycleInput{role_id, std::move(status), ""});
}

Result<roles::Role> close_role(db::DbState& db, std::int64_t role_id) { return change_status(db, role_id, "closed"); }

// Gives the same result as update_role_status sent with the status "active"; here the caller
// supplies only the id.
Result<roles::Role> reopen_role(db::DbState& db, std::int64_t role_id) { return change_status(db, role_id, "active"); }

}  // namespace

// The role commands that never reach the AI service.
std::vector<Command> role_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  // Shared by the entries whose argument is called roleId. get_role and delete_role call theirs
  // id, so they build their own descriptor.
  const Arg<std::int64_t> role_id{"roleId"};
  // The seven texts of update_role_context have one type, so two descriptors in the wrong order
  // would still compile and hand each value to the other's parameter.
  return {
      command("create_role", CommandKind::Sync, roles::create_role, database, Arg<roles::CreateRoleInput>{"input"}),
      command("get_role", CommandKind::Sync, roles::get_role, database, Arg<std::int64_t>{"id"}),
      command("list_roles", CommandKind::Sync, roles::list_roles, database, OptionalArg<bool>{"includeClosed"}),
      command("update_role_details", CommandKind::Sync, roles::update_role_details, database,
              Arg<roles::UpdateRoleDetailsInput>{"input"}),
      command("update_role_context", CommandKind::Sync, roles::update_role_context, database, role_id,
              Arg<std::string>{"companyName"}, Arg<std::string>{"companyDescription"}, Arg<std::string>{"targetMarket"},
              Arg<std::string>{"techStack"}, Arg<std::string>{"employeeCount"}, Arg<std::string>{"workMode"},
              Arg<std::string>{"location"}),
      command("update_role_questions", CommandKind::Sync, roles::update_role_questions, database,
              Arg<roles::UpdateQuestionsInput>{"input"}),
      command("update_role_lifecycle", CommandKind::Sync, roles::update_role_lifecycle, database,
              Arg<roles::UpdateRoleLifecycleInput>{"input"}),
      command("update_role_status", CommandKind::Sync, change_status, database, role_id, Arg<std::string>{"status"}),
      command("close_role", CommandKind::Sync, close_role, database, role_id),
      command("reopen_role", CommandKind::Sync, reopen_role, database, role_id),
      command("delete_role", CommandKind::Sync, roles::delete_role, database, Arg<std::int64_t>{"id"}),
      command("restore_role", CommandKind::Sync, roles::restore_role, database, role_id),
      command("permanently_delete_role", CommandKind::Sync, roles::permanently_delete_role, database, role_id),
  };
}

}  // namespace ipc
