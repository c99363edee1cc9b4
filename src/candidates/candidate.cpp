/*
 * Turns a row of the candidates table into a Candidate record. fetch_candidate first looks up the
 * newest unarchived round, then selects kCandidateColumns for the id and passes both to
 * map_candidate, which reads the columns by position and puts the status, language and archive
 * flag into their normal form. The column list and the positions in map_candidate form one
 * contract: a change to the order of one needs the same change in the other.
 */
#include "candidates/candidate.h"

#include <array>
#include <utility>

#include "text/text.h"
#include "text/value_normalizers.h"

namespace candidates {

// Any other stored text, "Resume uploaded" from the resume upload included,
// is a candidate still in play.
std::string normalized_status(std::string_view stored) {
  // The whole text must match: " Hired " gives "hired", while "hired in May" gives "active".
  const std::string status = text::ascii_lowercase(text::trim(stored));
  if (status == "hired" || status == "rejected") return status;
  return "active";
}

// Rows written by earlier versions may lack columns or hold NULLs; the
// expressions read them as the values a new row would have.
const std::string_view kCandidateColumns =
    "id, role_id, name, email, resume_text, resume_analysis_json, resume_file_path, status, created_at, "
    "COALESCE(manager_notes, ''), COALESCE(profile_json, '{}'), COALESCE(pipeline_stage, 'not_started'), "
    "COALESCE(NULLIF(status_changed_at, ''), created_at), COALESCE(previous_pipeline_stage, 'not_started'), "
    "COALESCE(NULLIF(preferred_language, ''), 'mixed'), COALESCE(total_sessions_count, 0), "
    "COALESCE(session_history_json, '[]'), COALESCE(final_decision, ''), final_decision_by, "
    "COALESCE(final_decision_at, ''), COALESCE(sme_analysis_json, '{}'), COALESCE(is_archived, 0), "
    "COALESCE(analysis_error, '')";

Result<Candidate> map_candidate(const db::Row& row, std::optional<std::int64_t> latest_session_id) {
  Candidate candidate;
  // Each index is the column's place in kCandidateColumns, counted from 0: total_sessions_count is
  // the sixteenth expression, so it is read at 15.
  for (const auto& [index, field] : std::array<std::pair<int, std::int64_t*>, 3>{{
           {0, &candidate.id},
           {1, &candidate.role_id},
           {15, &candidate.total_sessions_count},
       }}) {
    Result<std::int64_t> value = row.integer(index);
    if (!value) return error(value.error());
    *field = *value;
  }
  // 15 is read above, and 18 is left to the optional read below because it may be NULL; 20 to 22
  // have their own looser handling.
  for (const auto& [index, field] : std::array<std::pair<int, std::string*>, 16>{{
           {2, &candidate.name},
           {3, &candidate.email},
           {4, &candidate.resume_text},
           {5, &candidate.resume_analysis_json},
           {6, &candidate.resume_file_path},
           {7, &candidate.status},
           {8, &candidate.created_at},
           {9, &candidate.manager_notes},
           {10, &candidate.profile_json},
           {11, &candidate.pipeline_stage},
           {12, &candidate.status_changed_at},
           {13, &candidate.previous_pipeline_stage},
           {14, &candidate.preferred_language},
           {16, &candidate.session_history_json},
           {17, &candidate.final_decision},
           {19, &candidate.final_decision_at},
       }}) {
    Result<std::string> value = row.text(index);
    if (!value) return error(value.error());
    *field = std::move(*value);
  }
  // Selected without COALESCE, so a NULL arrives here and becomes nullopt instead of failing the
  // row.
  Result<std::optional<std::int64_t>> decider = row.optional_integer(18);
  if (!decider) return error(decider.error());
  candidate.final_decision_by = *decider;

  // The last three columns come from resume analysis and archiving, whose
  // rows older versions wrote loosely; an unreadable value is the default.
  Result<std::string> sme_analysis = row.text(20);
  candidate.sme_analysis_json = sme_analysis ? std::move(*sme_analysis) : "{}";
  // A failed read is not returned as an error; it counts as not archived where is_archived is set
  // below.
  Result<std::int64_t> archived = row.integer(21);
  Result<std::string> analysis_error = row.text(22);
  if (analysis_error) candidate.analysis_error = std::move(*analysis_error);

  candidate.status = normalized_status(candidate.status);
  candidate.preferred_language = text::normalize_language(candidate.preferred_language);
  // A soft-deleted row counts as archived even with its flag at 0, which matches the WHERE clause
  // of the archived lists.
  candidate.is_archived = (archived && *archived != 0) || candidate.pipeline_stage == "deleted";
  candidate.latest_session_id = latest_session_id;
  return candidate;
}

Result<std::optional<std::int64_t>> latest_session_id(db::Connection& connection, std::int64_t candidate_id) {
  // NULL and '' both mean not archived. The id breaks ties: of rounds 4 and 7 created in the same
  // second, 7 is taken.
  Result<db::Statement> newest = connection.prepare(
      "SELECT id FROM sessions WHERE candidate_id = ?1 AND COALESCE(archived_at, '') = '' "
      "ORDER BY datetime(created_at) DESC, id DESC LIMIT 1",
      {candidate_id});
  if (!newest) return error("Failed to lookup session: " + newest.error());
  Result<bool> has_row = newest->step();
  if (!has_row) return error("Failed to lookup session: " + has_row.error());
  // A candidate without an unarchived round is a normal case, not a failure.
  if (!*has_row) return std::optional<std::int64_t>();
  Result<std::int64_t> id = newest->row().integer(0);
  if (!id) return error("Failed to lookup session: " + id.error());
  return std::optional<std::int64_t>(*id);
}

Result<Candidate> fetch_candidate(db::Connection& connection, std::int64_t candidate_id) {
  // Looked up before the candidate, so a failed lookup ends here and the row is never selected. An
  // id without sessions gets past it with nullopt, and an unknown one then fails in query_row.
  Result<std::optional<std::int64_t>> latest = latest_session_id(connection, candidate_id);
  if (!latest) return error(latest.error());
  Result<Candidate> candidate = connection.query_row<Candidate>(
      "SELECT " + std::string(kCandidateColumns) + " FROM candidates WHERE id = ?1", {candidate_id},
      [&](const db::Row& row) { return map_candidate(row, *latest); });
  if (!candidate) return error("Failed to fetch candidate " + std::to_string(candidate_id) + ": " + candidate.error());
  return candidate;
}

std::string candidate_not_found(std::int64_t candidate_id) {
  return "Candidate " + std::to_string(candidate_id) + " not found";
}

}  // namespace candidates
