// The commands that move a candidate through the pipeline stages, reject,
// archive, soft-delete, restore and permanently delete it, and record the
// hiring manager's final decision.
//
// Each takes the database lock for its whole body and is gated by one action
// of the permission matrix: stage changes by "add_candidate", permanent
// deletion by "delete_candidate", the final decision by "final_decision",
// everything else by "archive_candidate". Stage and decision words are checked
// before the lock, so a refused word touches nothing, whoever is active. A
// command that replies with a candidate reads it back with fetch_candidate.
// Audit rows are best effort and never fail a command.
#pragma once

#include <cstdint>
#include <string>

#include "candidates/candidate.h"
#include "db/db_state.h"
#include "host/app_handle.h"
#include "json/record.h"

namespace candidates {

struct UpdateCandidateStageInput {
  std::int64_t candidate_id = 0;
  std::string pipeline_stage;
};

struct FinalDecisionInput {
  std::int64_t candidate_id = 0;
  std::string decision;
};

// Moves the candidate to one of "not_started", "in_progress",
// "pending_review", "completed" (exactly; else "Invalid candidate pipeline
// stage"), remembering the stage it leaves. Refused for a soft-deleted
// candidate and for a candidate of a closed or deleted role. Not audited.
Result<Candidate> update_candidate_pipeline_stage(db::DbState& db, const UpdateCandidateStageInput& input);

// Soft delete: the stage becomes "deleted" and the candidate archived; the
// stage it had is kept for restoring (a second soft delete keeps it too).
Result<void> delete_candidate(db::DbState& db, std::int64_t candidate_id);

// Undoes a soft delete: back to the remembered stage when it is one of the
// four, else "not_started", and unarchived. Any other candidate is returned
// unchanged.
Result<Candidate> restore_candidate(db::DbState& db, std::int64_t candidate_id);

Result<Candidate> archive_candidate(db::DbState& db, std::int64_t candidate_id);

// Clears the archive flag and, for a soft-deleted candidate, undoes the soft
// delete as restore_candidate does.
Result<Candidate> unarchive_candidate(db::DbState& db, std::int64_t candidate_id);

Result<Candidate> reject_candidate(db::DbState& db, std::int64_t candidate_id);

// Makes a rejected candidate active again; any other candidate is returned
// unchanged. Audited whenever the candidate exists.
Result<Candidate> unreject_candidate(db::DbState& db, std::int64_t candidate_id);

// Removes a soft-deleted candidate with its rounds and their scores, all or
// nothing; the audit rows naming it stay. Once the rows are gone, so is its
// resume file, when that resolves to a file inside the resumes folder that no
// other candidate's row names; a file that cannot be removed is logged, and
// the deletion still succeeds.
Result<void> permanently_delete_candidate(host::AppHandle& app, db::DbState& db, std::int64_t candidate_id);

// Records "HIRE", "REJECT" or "MORE INFO" (the decision trimmed, in any ASCII
// case, "more_info" also accepted) with the acting user and the time,
// replacing any earlier decision. Status and stage stay as they are.
Result<Candidate> set_candidate_final_decision(db::DbState& db, const FinalDecisionInput& input);

}  // namespace candidates

template <>
struct json::Record<candidates::UpdateCandidateStageInput> {
  static constexpr std::string_view name = "UpdateCandidateStageInput";
  static constexpr auto fields =
      std::make_tuple(json::required("candidate_id", &candidates::UpdateCandidateStageInput::candidate_id),
                      json::required("pipeline_stage", &candidates::UpdateCandidateStageInput::pipeline_stage));
};

template <>
struct json::Record<candidates::FinalDecisionInput> {
  static constexpr std::string_view name = "FinalDecisionInput";
  static constexpr auto fields =
      std::make_tuple(json::required("candidate_id", &candidates::FinalDecisionInput::candidate_id),
                      json::required("decision", &candidates::FinalDecisionInput::decision));
};
