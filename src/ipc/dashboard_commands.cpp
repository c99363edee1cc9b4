/*
 * Builds two synchronous rows over the database state, of which only the pipeline row reads a page
 * value. Their State parameter makes the dispatcher hold them while the database is awaited.
 */
#include "dashboards/main_dashboard.h"
#include "dashboards/role_pipeline.h"
#include "ipc/command_table.h"

namespace ipc {

// The read-only views of the hiring pipeline.
std::vector<Command> dashboard_commands() {
  using db::DbState;
  const State<DbState> database{"db"};
  return {
      command("get_main_dashboard", CommandKind::Sync, dashboards::get_main_dashboard, database),
      command("get_role_pipeline_dashboard", CommandKind::Sync, dashboards::get_role_pipeline_dashboard, database,
              Arg<std::int64_t>{"roleId"}),
  };
}

}  // namespace ipc
