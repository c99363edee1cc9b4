/*
 * Builds the command entries that change a candidate's stage, archive, deletion and decision
 * state, and those that list the archived ones. All of them are Sync and work on the shared
 * DbState, so the work behind each should stay short: a window waits for it.
 */
#include "candidates/archived_candidates.h"
#include "candidates/lifecycle.h"
#include "ipc/command_table.h"

namespace ipc {

// The candidate's way through the pipeline, its archive and deletion states
// and the final decision.
std::vector<Command> candidate_lifecycle_commands() {
  const State<db::DbState> database{"db"};
  // Shared by the seven entries that act on one candidate and need nothing else from the page. The
  // stage and the final decision carry more and take an object under "input" instead.
  const Arg<std::int64_t> candidate_id{"candidateId"};
  // permanently_delete_candidate is the only entry here that also gets the App handle;
  // delete_candidate, which restore_candidate is paired with, works with the database alone.
  return {
      command("update_candidate_pipeline_stage", CommandKind::Sync, candidates::update_candidate_pipeline_stage,
              database, Arg<candidates::UpdateCandidateStageInput>{"input"}),
      command("delete_candidate", CommandKind::Sync, candidates::delete_candidate, database, candidate_id),
      command("restore_candidate", CommandKind::Sync, candidates::restore_candidate, database, candidate_id),
      command("archive_candidate", CommandKind::Sync, candidates::archive_candidate, database, candidate_id),
      command("unarchive_candidate", CommandKind::Sync, candidates::unarchive_candidate, database, candidate_id),
      command("reject_candidate", CommandKind::Sync, candidates::reject_candidate, database, candidate_id),
      command("unreject_candidate", CommandKind::Sync, candidates::unreject_candidate, database, candidate_id),
      command("list_archived_candidates", CommandKind::Sync, candidates::list_archived_candidates, database),
      command("list_archived_candidates_for_role", CommandKind::Sync, candidates::list_archived_candidates_for_role,
              database, Arg<std::int64_t>{"roleId"}),
      command("permanently_delete_candidate", CommandKind::Sync, candidates::permanently_delete_candidate, App{},
              database, candidate_id),
      command("set_candidate_final_decision", CommandKind::Sync, candidates::set_candidate_final_decision, database,
              Arg<candidates::FinalDecisionInput>{"input"}),
  };
}

}  // namespace ipc
