/*
 * Holds the checks and the write behind each new round. A caller first reads the candidate and
 * role, makes sure no round is in progress, then takes the next number, from which the type may
 * follow, and hands a filled NewRound to open_round. The number is computed from the stored rounds
 * and not reserved, so the caller's lock has to span everything from next_round_number to
 * open_round.
 */
#include "sessions/round_opening.h"

#include "sessions/round_change.h"
#include "sessions/session_summaries.h"
#include "text/text.h"

namespace sessions {
namespace {

constexpr std::string_view kCreateFailure = "Failed to create session: ";

// Does the three writes of an opening and relies on open_round for the transaction around them.
// The two INSERTs differ only in the language and length columns: without a plan these must be
// left out of the column list, since binding a value would override the table defaults.
Result<std::int64_t> insert_stage_and_refresh(db::Connection& connection, const NewRound& round) {
  Result<std::int64_t> inserted =
      round.plan
          ? connection.execute(
                R"(INSERT INTO sessions ( candidate_id, role_id, interviewer_id, interviewer_name, interviewer_type,
                   question_mode, session_type, status, started_at, transcript_json, report_json,
                   question_bank_snapshot_json, questions_asked_json, session_number, suggestion_language,
                   planned_duration_minutes )
                   VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'in_progress', datetime('now'), '[]', '', ?8, '[]', ?9, ?10,
                   ?11))",
                {round.candidate_id, round.role_id, round.interviewer_id, std::string_view(round.interviewer_name),
                 std::string_view(round.interviewer_type), std::string_view(round.question_mode),
                 std::string_view(round.session_type), std::string_view(round.question_bank_snapshot_json),
                 round.session_number, std::string_view(round.plan->suggestion_language),
                 round.plan->planned_duration_minutes})
          : connection.execute(
                R"(INSERT INTO sessions ( candidate_id, role_id, interviewer_id, interviewer_name, interviewer_type,
                   question_mode, session_type, status, started_at, transcript_json, report_json,
                   question_bank_snapshot_json, questions_asked_json, session_number )
                   VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'in_progress', datetime('now'), '[]', '', ?8, '[]', ?9))",
                {round.candidate_id, round.role_id, round.interviewer_id, std::string_view(round.interviewer_name),
                 std::string_view(round.interviewer_type), std::string_view(round.question_mode),
                 std::string_view(round.session_type), std::string_view(round.question_bank_snapshot_json),
                 round.session_number});
  if (!inserted) return error(std::string(kCreateFailure) + inserted.error());
  // Must be read before another statement runs: SQLite keeps one last row id per connection, and a
  // later INSERT would replace it.
  const std::int64_t session_id = connection.last_insert_rowid();

  // A soft-deleted candidate keeps its stage, or it could be neither restored
  // nor deleted for good.
  Result<std::int64_t> staged = connection.execute(
      R"(UPDATE candidates SET pipeline_stage = 'in_progress', status_changed_at = datetime('now')
         WHERE id = ?1 AND pipeline_stage != 'deleted')",
      {round.candidate_id});
  // Only a failed statement stops the opening. Zero changed rows, as for a soft-deleted candidate,
  // is accepted.
  if (!staged) return error("Failed to update candidate status: " + staged.error());

  // Runs last so that the cached history is rebuilt from rows that already include the new round.
  if (Result<void> refreshed = refresh_candidate_session_summary(connection, round.candidate_id); !refreshed) {
    return error(refreshed.error());
  }
  return session_id;
}

}  // namespace

// The request is reduced to a trimmed lowercase word first, so " Technical_Deep_Dive " gives
// "technical". An empty or unknown word such as "phone" gives "screening" for round 1 and
// "technical" for round 2.
std::string normalize_session_type(std::string_view requested, std::int64_t round_number) {
  const std::string word = text::ascii_lowercase(text::trim(requested));
  if (word == "screening") return "screening";
  if (word == "technical" || word == "technical_deep_dive") return "technical";
  if (word == "culture" || word == "cultural") return "culture";
  if (word == "final" || word == "final_round") return "final";
  if (word == "custom") return "custom";
  return round_number >= 2 ? "technical" : "screening";
}

Result<RoundSubjects> read_round_subjects(db::Connection& connection, std::int64_t candidate_id) {
  Result<candidates::Candidate> candidate = candidates::fetch_candidate(connection, candidate_id);
  if (!candidate) return error(candidate.error());
  // The candidate has to be read first because it supplies the role's id.
  Result<roles::Role> role = roles::fetch_role(connection, candidate->role_id);
  if (!role) return error(role.error());
  // The role is tested before the candidate's stage, so when both would be refused the caller sees
  // the role's message.
  if (role->status == "closed" || role->status == "deleted") return error("Closed or deleted roles are read-only");
  if (candidate->pipeline_stage == "deleted") return error("Archived candidates cannot start interviews");
  return RoundSubjects{std::move(*candidate), std::move(*role)};
}

Result<void> require_no_round_in_progress(db::Connection& connection, std::int64_t candidate_id,
                                          std::string_view failure_prefix) {
  // EXISTS yields one row holding 0 or 1, so a candidate without rounds gives 0 and not a missing
  // row. An archived round does not block a new one even if its status is still "in_progress".
  Result<std::int64_t> active = connection.query_row<std::int64_t>(
      R"(SELECT EXISTS( SELECT 1 FROM sessions WHERE candidate_id = ?1 AND status = 'in_progress'
         AND archived_at = '' ))",
      {candidate_id}, [](const db::Row& row) { return row.integer(0); });
  if (!active) return error(std::string(failure_prefix) + active.error());
  if (*active != 0) return error("This candidate already has an interview in progress");
  return {};
}

Result<std::int64_t> next_round_number(db::Connection& connection, std::int64_t candidate_id) {
  // MAX over no rows is NULL, which COALESCE turns into 0, so the first round gets 1. Gaps are not
  // filled: after rounds 1, 2 and 5 the next is 6.
  Result<std::int64_t> next = connection.query_row<std::int64_t>(
      "SELECT COALESCE(MAX(session_number), 0) + 1 FROM sessions WHERE candidate_id = ?1", {candidate_id},
      [](const db::Row& row) { return row.integer(0); });
  if (!next) return error("Failed to assign session number: " + next.error());
  return next;
}

// A mode other than "interviewer" or "recruiter", known or not, selects the hiring manager's bank.
std::string role_bank_for_question_mode(const roles::Role& role, std::string_view question_mode) {
  const std::string& bank = question_mode == "interviewer" ? role.interviewer_bank_json
                            : question_mode == "recruiter" ? role.recruiter_bank_json
                                                           : role.hiring_manager_bank_json;
  // Trimming serves the test alone: " [] " counts as empty and leads to the general bank, which is
  // returned without a check of its own.
  const std::string_view trimmed = text::trim(bank);
  if (trimmed.empty() || trimmed == "[]") return role.question_bank_json;
  return bank;
}

std::string interviewer_name_for(const std::optional<std::string>& requested, const team::UserProfile& user) {
  // A requested "  Lead  " becomes "Lead"; a request of blanks only counts as no name.
  if (requested && !text::is_blank(*requested)) return std::string(text::trim(*requested));
  return user.name;
}

Result<std::int64_t> open_round(db::Connection& connection, const NewRound& round) {
  // A round left behind by a failed stage update or refresh would be in
  // progress without anyone having seen it start, and block every later start.
  std::int64_t session_id = 0;
  // The steps of change_round can return no value, so the id leaves through the captured
  // session_id. It is meaningful only after opened has been found good, because the commit may
  // still fail once the id is set.
  Result<void> opened = change_round(connection, kCreateFailure, [&]() -> Result<void> {
    Result<std::int64_t> inserted = insert_stage_and_refresh(connection, round);
    if (!inserted) return error(inserted.error());
    session_id = *inserted;
    return {};
  });
  if (!opened) return error(opened.error());
  return session_id;
}

}  // namespace sessions
