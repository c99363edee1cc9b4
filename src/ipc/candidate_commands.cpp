#include "candidates/candidate_store.h"
#include "ipc/command_table.h"

namespace ipc {

// Reading candidates, intake and editing, the profile and the resume download.
std::vector<Command> candidate_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  return {
      command("get_candidate", CommandKind::Sync, candidates::get_candidate, database, Arg<std::int64_t>{"id"}),
      command("list_candidates_for_role", CommandKind::Sync, candidates::list_candidates_for_role, database,
              Arg<std::int64_t>{"roleId"}),
  };
}

}  // namespace ipc
