#include "ipc/command_table.h"
#include "suggestions/session_cache.h"

namespace ipc {

// The live interview's question help. Round ids arrive here as decimal text.
std::vector<Command> suggestion_commands() {
  const State<db::DbState> database{"db"};
  const Arg<std::string> session_id{"sessionId"};
  return {
      command("warm_suggestion_cache", CommandKind::Sync, suggestions::warm_suggestion_cache, database,
              State<suggestions::SessionCache>{"session_cache"}, session_id),
  };
}

}  // namespace ipc
