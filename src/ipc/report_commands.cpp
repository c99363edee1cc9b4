/*
 * Binds seven synchronous operations to the database state and to page values. Two of them take
 * plain integer ids, the other five a single record under the key input. A record that fails to
 * decode becomes a failure reply before its operation is called, so nothing has been changed by
 * then. All rows use the database state and are therefore held while it is awaited.
 */
#include "ipc/command_table.h"
#include "sessions/candidate_input.h"
#include "sessions/report_edits.h"
#include "sessions/report_payload.h"

namespace ipc {

// The interviewer's verdict on a candidate and the report view of a round:
// loading it and editing its decision, notes, custom scores and follow-up.
std::vector<Command> report_commands() {
  const State<db::DbState> database{"db"};
  // Both ids have the same type, so the compiler would accept them swapped; rows must keep the
  // role before the candidate.
  const Arg<std::int64_t> role_id{"roleId"};
  const Arg<std::int64_t> candidate_id{"candidateId"};
  return {
      command("submit_candidate_input", CommandKind::Sync, sessions::submit_candidate_input, database,
              Arg<sessions::CandidateInputSubmission>{"input"}),
      command("get_session_report", CommandKind::Sync, sessions::get_session_report, database, role_id, candidate_id,
              Arg<std::int64_t>{"sessionId"}),
      command("get_candidate_report", CommandKind::Sync, sessions::get_candidate_report, database, role_id,
              candidate_id),
      command("update_report_decision", CommandKind::Sync, sessions::update_report_decision, database,
              Arg<sessions::UpdateReportDecisionInput>{"input"}),
      command("update_report_manager_notes", CommandKind::Sync, sessions::update_report_manager_notes, database,
              Arg<sessions::UpdateManagerNotesInput>{"input"}),
      command("update_report_custom_scores", CommandKind::Sync, sessions::update_report_custom_scores, database,
              Arg<sessions::UpdateCustomScoresInput>{"input"}),
      command("schedule_report_follow_up", CommandKind::Sync, sessions::schedule_report_follow_up, database,
              Arg<sessions::ScheduleFollowUpInput>{"input"}),
  };
}

}  // namespace ipc
