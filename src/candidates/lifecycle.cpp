/*
 * Runs each change of a candidate's state as SQL inside as_permitted, whose callback receives the
 * connection and the acting user. Checks come first, then the write, then the audit row where
 * there is one, and last the read that forms the reply. Three things are kept apart:
 * pipeline_stage, the is_archived flag and status. Soft delete saves the stage in
 * previous_pipeline_stage, restoring and unarchiving read it back, and permanent deletion accepts
 * only a candidate whose stage is already "deleted".
 */
#include "candidates/lifecycle.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "candidates/resume_folder.h"
#include "roles/roles.h"
#include "team/audit.h"
#include "team/permitted.h"
#include "text/log_line.h"
#include "text/text.h"

namespace candidates {
namespace {

namespace fs = std::filesystem;
using db::Connection;
using team::as_permitted;
using team::UserProfile;

// The stages a caller may set. "deleted" is left out, so a stage change cannot soft-delete a
// candidate without also archiving it. kStageBeforeSoftDelete repeats these four words in SQL, and
// a stage added only here would be lost on restoring.
constexpr std::array<std::string_view, 4> kPipelineStages = {"not_started", "in_progress", "pending_review",
                                                             "completed"};

// Fixes the entity type to "candidate". It returns nothing, so callers go on whatever becomes of
// the audit row.
void audit(Connection& connection, const UserProfile& user, std::string_view action, std::int64_t candidate_id,
           std::string_view details = "") {
  team::audit_action(connection, user, action, "candidate", candidate_id, details);
}

// Runs one UPDATE whose only parameter ?1 is the candidate id; the number of
// rows it changed, or failure followed by the database's text.
Result<std::int64_t> update_candidate(Connection& connection, std::string_view sql, std::int64_t candidate_id,
                                      std::string_view failure) {
  // A count of zero is passed on as a success; each caller decides what it means.
  Result<std::int64_t> changed = connection.execute(sql, {candidate_id});
  if (!changed) return error(std::string(failure) + changed.error());
  return changed;
}

// As update_candidate, where an UPDATE that changed nothing means the
// candidate does not exist.
Result<void> update_existing_candidate(Connection& connection, std::string_view sql, std::int64_t candidate_id,
                                       std::string_view failure) {
  Result<std::int64_t> changed = update_candidate(connection, sql, candidate_id, failure);
  if (!changed) return error(changed.error());
  // SQLite counts a row that matches WHERE even when its values stay the same, so archiving twice
  // is no error. This holds only for statements that select by id alone: with a further condition,
  // an existing row that fails it would be reported as not found.
  if (*changed == 0) return error(candidate_not_found(candidate_id));
  return {};
}

// The stage a soft-deleted candidate returns to: the one it left, when that
// is a pipeline stage, else the start of the pipeline.
constexpr std::string_view kStageBeforeSoftDelete =
    "CASE WHEN previous_pipeline_stage IN ('not_started', 'in_progress', 'pending_review', 'completed') "
    "THEN previous_pipeline_stage ELSE 'not_started' END";

// The stage condition keeps a candidate that is not soft-deleted untouched, its status_changed_at
// included. A saved "pending_review" comes back as "pending_review"; a NULL or unknown saved stage
// falls to ELSE and gives "not_started".
const std::string kRestoreStatement = "UPDATE candidates SET pipeline_stage = " + std::string(kStageBeforeSoftDelete) +
                                      ", is_archived = 0, status_changed_at = datetime('now') "
                                      "WHERE id = ?1 AND pipeline_stage = 'deleted'";

// Selects by id alone, so that zero changed rows can mean a missing candidate; the stage test sits
// in the CASE instead. An archived candidate at "completed" stays there, while a "deleted" one
// with "in_progress" saved returns to "in_progress".
const std::string kUnarchiveStatement =
    "UPDATE candidates SET is_archived = 0, pipeline_stage = CASE WHEN pipeline_stage = 'deleted' THEN " +
    std::string(kStageBeforeSoftDelete) + " ELSE pipeline_stage END, status_changed_at = datetime('now') WHERE id = ?1";

// A change that archive_candidate, unarchive_candidate and reject_candidate
// make the same way: its statement, its failure text and its audit action.
struct FlagChange {
  // The members are views, so their texts must outlive the call; string literals and the statement
  // strings above do.
  std::string_view sql;
  // Ends in ": ", since the database's text is appended directly.
  std::string_view failure;
  std::string_view audit_action;
};

// An unknown id or a failed UPDATE returns before the audit call, so only a change that went
// through is audited. The permission asked for is the same for all three commands, even where the
// audit action differs.
Result<Candidate> change_existing_candidate(db::DbState& db, std::int64_t candidate_id, const FlagChange& change) {
  return as_permitted<Candidate>(
      db, "archive_candidate", [&](Connection& connection, const UserProfile& user) -> Result<Candidate> {
        if (Result<void> changed = update_existing_candidate(connection, change.sql, candidate_id, change.failure);
            !changed) {
          return error(changed.error());
        }
        audit(connection, user, change.audit_action, candidate_id);
        return fetch_candidate(connection, candidate_id);
      });
}

// Removes the resume file a deleted candidate's row named, when it is a file
// inside the resumes folder that no remaining row names (by any path that
// resolves to it). Still under the database lock, so no upload can claim the
// name meanwhile. A file that cannot be removed stays, and the log says so.
void remove_unshared_resume_file(host::AppHandle& app, Connection& connection, const std::string& stored_path) {
  // Must run after the candidate's row is deleted: otherwise the scan below would find that row
  // naming the file and keep it.
  const std::optional<fs::path> file = stored_resume_file(app, stored_path);
  if (!file) return;
  bool shared = false;
  // The typeof test skips values that are not text, so one such row does not end the scan with an
  // error and keep the file.
  Result<void> read = connection.for_each_row(
      "SELECT resume_file_path FROM candidates WHERE typeof(resume_file_path) = 'text' AND resume_file_path <> ''",
      {}, [&](const db::Row& row) -> Result<void> {
        Result<std::string> other = row.text(0);
        if (!other) return error(other.error());
        // Both sides are resolved paths, so two spellings of one file compare equal. A path that
        // resolves to nothing gives nullopt, which cannot equal file here. Once a match is found,
        // the remaining paths are no longer resolved.
        shared = shared || stored_resume_file(app, *other) == file;
        return {};
      });
  if (!read || shared) return;  // a file that may be shared stays
  std::error_code failure;
  // With an error_code, remove reports instead of throwing, and a file that is already gone counts
  // as no failure.
  fs::remove(*file, failure);
  if (failure) {
    std::cout << text::log_line("CANDIDATE: could not remove resume file " + file->string() + ": " +
                                failure.message())
              << std::endl;
  }
}

}  // namespace

Result<Candidate> update_candidate_pipeline_stage(db::DbState& db, const UpdateCandidateStageInput& input) {
  // The comparison is exact: "Completed" or "completed " is refused, with no trimming or change of
  // case.
  if (std::find(kPipelineStages.begin(), kPipelineStages.end(), input.pipeline_stage) == kPipelineStages.end()) {
    return error("Invalid candidate pipeline stage");
  }
  return as_permitted<Candidate>(
      db, "add_candidate", [&](Connection& connection, const UserProfile&) -> Result<Candidate> {
        Result<Candidate> candidate = fetch_candidate(connection, input.candidate_id);
        if (!candidate) return candidate;
        // Overwriting "deleted" would strand the candidate: neither restoring nor
        // permanent deletion accepts a candidate whose stage is no longer "deleted".
        if (candidate->pipeline_stage == "deleted") {
          return error("Restore this candidate before changing its pipeline stage");
        }
        // The role is read through the candidate's own role_id, under the same lock as the write
        // below.
        Result<roles::Role> role = roles::fetch_role(connection, candidate->role_id);
        if (!role) return error(role.error());
        if (role->status == "closed" || role->status == "deleted") {
          return error("Closed or deleted roles are read-only");
        }

        // SQL evaluates the right-hand sides against the old row, so going from "in_progress" to
        // "completed" saves "in_progress" as the previous stage. The changed count needs no test,
        // because the candidate was just read under this lock.
        Result<std::int64_t> updated = connection.execute(
            "UPDATE candidates SET previous_pipeline_stage = pipeline_stage, pipeline_stage = ?1, "
            "status_changed_at = datetime('now') WHERE id = ?2",
            {std::string_view(input.pipeline_stage), input.candidate_id});
        if (!updated) return error("Failed to update pipeline stage: " + updated.error());
        return fetch_candidate(connection, input.candidate_id);
      });
}

Result<void> delete_candidate(db::DbState& db, std::int64_t candidate_id) {
  return as_permitted<void>(
      db, "archive_candidate", [&](Connection& connection, const UserProfile& user) -> Result<void> {
        // The CASE makes a repeated delete harmless. The first turns "in_progress" into "deleted"
        // with "in_progress" saved; the second sees "deleted" and keeps the saved value. Without
        // it, "deleted" would be saved over "in_progress", and restoring would fall back to
        // "not_started".
        Result<void> deleted = update_existing_candidate(
            connection,
            "UPDATE candidates SET previous_pipeline_stage = CASE WHEN pipeline_stage = 'deleted' "
            "THEN previous_pipeline_stage ELSE pipeline_stage END, pipeline_stage = 'deleted', is_archived = 1, "
            "status_changed_at = datetime('now') WHERE id = ?1",
            candidate_id, "Failed to delete candidate: ");
        if (!deleted) return deleted;
        // The soft delete is logged under the action that permits it.
        audit(connection, user, "archive_candidate", candidate_id);
        return {};
      });
}

Result<Candidate> restore_candidate(db::DbState& db, std::int64_t candidate_id) {
  return as_permitted<Candidate>(
      db, "archive_candidate", [&](Connection& connection, const UserProfile&) -> Result<Candidate> {
        // Uses update_candidate because zero rows may just mean the candidate is not soft-deleted;
        // the read below then decides the reply.
        Result<std::int64_t> restored =
            update_candidate(connection, kRestoreStatement, candidate_id, "Failed to restore candidate: ");
        if (!restored) return error(restored.error());
        return fetch_candidate(connection, candidate_id);
      });
}

// Leaves pipeline_stage alone, which is how unarchiving tells a merely archived candidate from a
// soft-deleted one.
Result<Candidate> archive_candidate(db::DbState& db, std::int64_t candidate_id) {
  return change_existing_candidate(
      db, candidate_id,
      {"UPDATE candidates SET is_archived = 1, status_changed_at = datetime('now') WHERE id = ?1",
       "Failed to archive candidate: ", "archive_candidate"});
}

Result<Candidate> unarchive_candidate(db::DbState& db, std::int64_t candidate_id) {
  return change_existing_candidate(db, candidate_id,
                                   {kUnarchiveStatement, "Failed to unarchive candidate: ", "unarchive_candidate"});
}

// Only status and its time change; stage and archive flag stay. The earlier status is not saved,
// and unreject_candidate sets "active" whatever it was.
Result<Candidate> reject_candidate(db::DbState& db, std::int64_t candidate_id) {
  return change_existing_candidate(
      db, candidate_id,
      {"UPDATE candidates SET status = 'rejected', status_changed_at = datetime('now') WHERE id = ?1",
       "Failed to reject candidate: ", "reject_candidate"});
}

Result<Candidate> unreject_candidate(db::DbState& db, std::int64_t candidate_id) {
  return as_permitted<Candidate>(
      db, "archive_candidate", [&](Connection& connection, const UserProfile& user) -> Result<Candidate> {
        // The status condition keeps status_changed_at from moving for a candidate that was not
        // rejected.
        Result<std::int64_t> changed =
            update_candidate(connection,
                             "UPDATE candidates SET status = 'active', status_changed_at = datetime('now') "
                             "WHERE id = ?1 AND status = 'rejected'",
                             candidate_id, "Failed to unreject candidate: ");
        if (!changed) return error(changed.error());
        if (*changed == 0) {
          // Not rejected, or not there: only the latter is an error.
          if (Result<Candidate> existing = fetch_candidate(connection, candidate_id); !existing) return existing;
        }
        audit(connection, user, "unreject_candidate", candidate_id);
        return fetch_candidate(connection, candidate_id);
      });
}

// Works in a fixed order: read the stage and file path, check the stage, delete the rows in one
// transaction, then audit and remove the file.
Result<void> permanently_delete_candidate(host::AppHandle& app, db::DbState& db, std::int64_t candidate_id) {
  return as_permitted<void>(
      db, "delete_candidate", [&](Connection& connection, const UserProfile& user) -> Result<void> {
        // Copies of what is needed from the row, since the path is used after the row is gone.
        struct Deleted {
          std::string stage;
          std::string resume_file_path;
        };
        Result<Deleted> deleted = connection.query_row<Deleted>(
            "SELECT pipeline_stage, resume_file_path FROM candidates WHERE id = ?1", {candidate_id},
            [](const db::Row& row) -> Result<Deleted> {
              Result<std::string> stage = row.text(0);
              if (!stage) return error(stage.error());
              Result<std::string> resume_file_path = row.text(1);  // none when it is not text
              // A path that is not text becomes blank, which stored_resume_file answers with
              // nullopt, so the candidate can still be deleted and no file is touched.
              return Deleted{std::move(*stage), resume_file_path ? std::move(*resume_file_path) : std::string()};
            });
        if (!deleted) return error(candidate_not_found(candidate_id));
        if (deleted->stage != "deleted") return error("Candidate must be soft-deleted before permanent deletion");

        // A candidate whose rounds are gone while it stays would lose its history
        // for good, so the rounds (and, by the schema's cascade, their scores) and
        // the candidate go together or not at all.
        constexpr std::string_view kFailure = "Failed to permanently delete candidate: ";
        Result<db::Transaction> transaction = db::Transaction::begin(connection);
        if (!transaction) return error(std::string(kFailure) + transaction.error());
        // The count is not tested: a candidate without rounds is deleted just the same.
        Result<std::int64_t> rounds =
            connection.execute("DELETE FROM sessions WHERE candidate_id = ?1", {candidate_id});
        if (!rounds) return error("Failed to permanently delete sessions: " + rounds.error());
        Result<std::int64_t> candidate = connection.execute("DELETE FROM candidates WHERE id = ?1", {candidate_id});
        if (!candidate) return error(std::string(kFailure) + candidate.error());
        // The audit row and the file removal wait for the commit. Removing a file cannot be rolled
        // back, so doing it earlier could leave a surviving candidate without its resume.
        if (Result<void> committed = transaction->commit(); !committed) {
          return error(std::string(kFailure) + committed.error());
        }
        audit(connection, user, "delete_candidate", candidate_id, "permanent");
        remove_unshared_resume_file(app, connection, deleted->resume_file_path);
        return {};
      });
}

Result<Candidate> set_candidate_final_decision(db::DbState& db, const FinalDecisionInput& input) {
  // Trimming and lowercasing come before the comparison, so " Hire " becomes "hire" and is stored
  // as "HIRE", and "More_Info" is stored as "MORE INFO".
  const std::string word = text::ascii_lowercase(text::trim(input.decision));
  // Views a string literal, not word; the same canonical text goes into the row and the audit
  // details.
  std::string_view decision;
  if (word == "hire") {
    decision = "HIRE";
  } else if (word == "reject") {
    decision = "REJECT";
  } else if (word == "more info" || word == "more_info") {
    decision = "MORE INFO";
  } else {
    return error("Decision must be HIRE, REJECT, or MORE INFO");
  }

  return as_permitted<Candidate>(
      db, "final_decision", [&](Connection& connection, const UserProfile& user) -> Result<Candidate> {
        Result<std::int64_t> updated = connection.execute(
            "UPDATE candidates SET final_decision = ?1, final_decision_by = ?2, final_decision_at = datetime('now') "
            "WHERE id = ?3",
            {decision, user.id, input.candidate_id});
        if (!updated) return error("Failed to set final decision: " + updated.error());
        // The UPDATE selects by id alone, so zero rows means there is no such candidate.
        if (*updated == 0) return error(candidate_not_found(input.candidate_id));
        audit(connection, user, "final_decision", input.candidate_id, decision);
        return fetch_candidate(connection, input.candidate_id);
      });
}

}  // namespace candidates
