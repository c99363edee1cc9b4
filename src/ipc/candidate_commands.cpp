/*
 * Builds the command entries through which a page reads, creates, edits and moves candidates.
 * Every entry works on the shared DbState, and the App handle goes only to creation and the resume
 * download. All but that download are Sync.
 */
#include "candidates/candidate_intake.h"
#include "candidates/candidate_store.h"
#include "dashboards/candidate_profile.h"
#include "ipc/command_table.h"

namespace ipc {

// Reading candidates, intake and editing, the profile and the resume download.
std::vector<Command> candidate_commands() {
  using db::DbState;
  // One description serves all nine entries, so they name the database alike.
  const State<DbState> database{"db"};
  // The text is the key the page sends, so renaming it breaks the page's calls. get_candidate does
  // not use this one: it reads its number from "id".
  const Arg<std::int64_t> candidate_id{"candidateId"};
  // Creating, moving and the profile and notes edits take one object under "input"; the resume
  // edit takes its two values as separate keys.
  return {
      command("get_candidate", CommandKind::Sync, candidates::get_candidate, database, Arg<std::int64_t>{"id"}),
      command("list_candidates_for_role", CommandKind::Sync, candidates::list_candidates_for_role, database,
              Arg<std::int64_t>{"roleId"}),
      command("create_candidate", CommandKind::Sync, candidates::create_candidate, App{}, database,
              Arg<candidates::CreateCandidateInput>{"input"}),
      command("update_candidate_profile", CommandKind::Sync, candidates::update_candidate_profile, database,
              Arg<candidates::UpdateCandidateProfileInput>{"input"}),
      command("update_candidate_manager_notes", CommandKind::Sync, candidates::update_candidate_manager_notes,
              database, Arg<candidates::UpdateCandidateNotesInput>{"input"}),
      command("update_candidate_resume", CommandKind::Sync, candidates::update_candidate_resume, database,
              candidate_id, Arg<std::string>{"resumeText"}),
      command("move_candidate_to_role", CommandKind::Sync, candidates::move_candidate_to_role, database,
              Arg<candidates::MoveCandidateInput>{"input"}),
      command("get_candidate_profile", CommandKind::Sync, dashboards::get_candidate_profile, database,
              Arg<std::int64_t>{"roleId"}, candidate_id),
      // Copies a file of up to 5 MiB: on a task, so that no window waits for it.
      command("download_candidate_resume", CommandKind::Async, dashboards::download_candidate_resume, App{}, database,
              candidate_id),
  };
}

}  // namespace ipc
