/*
 * Turns rows of the sessions table into Session values. One select by id and one mapper do this
 * for single rounds, for lists of ids and for all rounds of a candidate, so defaults and
 * normalisation are the same everywhere. The candidate listing collects ids first and then reads
 * each round by its id. It therefore relies on the caller keeping the database lock throughout,
 * since a round deleted in between would turn the listing into an error.
 */
#include "sessions/session.h"

#include <array>
#include <utility>

#include "text/value_normalizers.h"

namespace sessions {
namespace {

// Rows written by earlier versions may lack columns or hold NULLs and empty
// texts; the expressions read them as the values a new row would have.
// Selected in Session order, except question_mode after archived_at.
constexpr std::string_view kSessionSelect =
    "SELECT id, candidate_id, transcript_json, report_json, final_scores_json, ai_summary_text, transcript_summary, "
    "decision, completed_at, duration_minutes, question_bank_snapshot_json, questions_asked_json, created_at, "
    "COALESCE(manager_notes, ''), COALESCE(decision_overridden, 0), COALESCE(custom_category_scores_json, '[]'), "
    "COALESCE(follow_up_at, ''), COALESCE(session_number, 1), COALESCE(role_id, 0), interviewer_id, "
    "COALESCE(interviewer_name, ''), COALESCE(interviewer_type, 'interviewer'), COALESCE(session_type, 'screening'), "
    "COALESCE(status, 'in_progress'), COALESCE(NULLIF(started_at, ''), created_at), COALESCE(archived_at, ''), "
    "COALESCE(NULLIF(question_mode, ''), interviewer_type), COALESCE(previous_session_summary, ''), "
    "COALESCE(NULLIF(suggestion_language, ''), 'en'), COALESCE(planned_duration_minutes, 0) "
    "FROM sessions WHERE id = ?1";

// The numbers are positions in kSessionSelect, counted from 0, so a column added in the middle
// shifts those after it. Appending at the end of the select leaves them valid. The pairs point
// into the local session, which the loops fill in place; the first read that fails ends the
// mapping and no partly filled session gets out.
Result<Session> map_session(const db::Row& row) {
  Session session;
  for (const auto& [index, field] : std::array<std::pair<int, std::int64_t*>, 4>{{
           {0, &session.id},
           {1, &session.candidate_id},
           {17, &session.session_number},
           {18, &session.role_id},
       }}) {
    Result<std::int64_t> value = row.integer(index);
    if (!value) return error(value.error());
    *field = *value;
  }
  for (const auto& [index, field] : std::array<std::pair<int, std::string*>, 22>{{
           {2, &session.transcript_json},
           {3, &session.report_json},
           {4, &session.final_scores_json},
           {5, &session.ai_summary_text},
           {6, &session.transcript_summary},
           {7, &session.decision},
           {8, &session.completed_at},
           {10, &session.question_bank_snapshot_json},
           {11, &session.questions_asked_json},
           {12, &session.created_at},
           {13, &session.manager_notes},
           {15, &session.custom_category_scores_json},
           {16, &session.follow_up_at},
           {20, &session.interviewer_name},
           {21, &session.interviewer_type},
           {22, &session.session_type},
           {23, &session.status},
           {24, &session.started_at},
           {25, &session.archived_at},
           {26, &session.question_mode},
           {27, &session.previous_session_summary},
           {28, &session.suggestion_language},
       }}) {
    Result<std::string> value = row.text(index);
    if (!value) return error(value.error());
    *field = std::move(*value);
  }
  // Columns 9, 14, 19 and 29 are missing from the two loops because their fields are neither plain
  // integers nor texts.
  Result<double> duration = row.real(9);
  if (!duration) return error(duration.error());
  session.duration_minutes = *duration;
  Result<std::int64_t> overridden = row.integer(14);
  if (!overridden) return error(overridden.error());
  session.decision_overridden = *overridden != 0;
  // Unlike role_id, the interviewer has no COALESCE in the select, so a missing one stays an empty
  // optional and is not confused with id 0.
  Result<std::optional<std::int64_t>> interviewer = row.optional_integer(19);
  if (!interviewer) return error(interviewer.error());
  session.interviewer_id = *interviewer;
  // A NULL length arrives here as 0 through the select. Normalising it needs session.session_type,
  // so this must stay after the loop that reads the texts.
  Result<double> planned = row.real(29);
  if (!planned) return error(planned.error());

  // Normalising changes only the value returned; the stored row keeps its text.
  session.suggestion_language = text::normalize_suggestion_language(session.suggestion_language);
  // Compared as a double: a stored length such as 1e300 has no integer to
  // convert to, and reads as the type's default like any other odd value.
  session.planned_duration_minutes = text::normalize_planned_duration_minutes(*planned, session.session_type);
  return session;
}

}  // namespace

// A missing row and a row that map_session rejects both come back under the same prefix and differ
// only in the cause after it.
Result<Session> fetch_session(db::Connection& connection, std::int64_t session_id) {
  Result<Session> session = connection.query_row<Session>(kSessionSelect, {session_id}, map_session);
  if (!session) return error("Failed to fetch session " + std::to_string(session_id) + ": " + session.error());
  return session;
}

std::string session_not_found(std::int64_t session_id) {
  return "Session " + std::to_string(session_id) + " not found";
}

// Runs one query for each id. A repeated id gives a repeated round, no ids give an empty list, and
// one unreadable round discards those already read.
Result<std::vector<Session>> fetch_sessions(db::Connection& connection, const std::vector<std::int64_t>& ids) {
  std::vector<Session> sessions;
  sessions.reserve(ids.size());
  for (const std::int64_t id : ids) {
    Result<Session> session = fetch_session(connection, id);
    if (!session) return error(session.error());
    sessions.push_back(std::move(*session));
  }
  return sessions;
}

// Rounds 7 (number 2) and 4 (number 1) come back as 4, 7. Sorting uses the stored number, not the
// value fetch_session reports: SQLite puts a NULL number before 1, although it is read as 1.
Result<std::vector<Session>> fetch_candidate_sessions(db::Connection& connection, std::int64_t candidate_id) {
  Result<db::Statement> order =
      connection.prepare("SELECT id FROM sessions WHERE candidate_id = ?1 ORDER BY session_number ASC, id ASC");
  if (!order) return error("Failed to prepare sessions: " + order.error());
  if (Result<void> bound = order->bind({candidate_id}); !bound) {
    return error("Failed to list sessions: " + bound.error());
  }
  std::vector<std::int64_t> ids;
  for (;;) {
    Result<bool> has_row = order->step();
    if (!has_row) return error("Failed to list sessions: " + has_row.error());
    if (!*has_row) break;
    Result<std::int64_t> id = order->row().integer(0);
    if (!id) return error("Failed to read sessions: " + id.error());
    ids.push_back(*id);
  }
  return fetch_sessions(connection, ids);
}

}  // namespace sessions
