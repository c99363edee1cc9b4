#include "dashboards/candidate_comparison.h"
#include "dashboards/hiring_report.h"
#include "ipc/command_table.h"

namespace ipc {

// The views that weigh a role's candidates against each other: the side-by-side
// comparison, its active-only form, and the exportable hiring report.
std::vector<Command> comparison_commands() {
  const State<db::DbState> database{"db"};
  const Arg<std::int64_t> role_id{"roleId"};
  return {
      command("generate_role_report", CommandKind::Sync, dashboards::generate_role_report, database, role_id),
      command("get_candidate_comparison_data", CommandKind::Sync, dashboards::get_candidate_comparison_data, database,
              role_id),
      command("get_candidates_for_comparison", CommandKind::Sync, dashboards::get_candidates_for_comparison, database,
              role_id),
  };
}

}  // namespace ipc
