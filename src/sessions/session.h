// Sessions: one interview round of one candidate, one row of the sessions table.
//
// fetch_session is the one way the system reads a round; every round reply
// writes it as the Session record below. None of these functions locks: the
// caller holds the database lock and passes its connection.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/sqlite.h"
#include "json/record.h"

namespace sessions {

struct Session {
  std::int64_t id = 0;
  std::int64_t candidate_id = 0;
  std::string transcript_json;
  std::string report_json;
  std::string final_scores_json;
  std::string ai_summary_text;
  std::string transcript_summary;
  std::string decision;
  std::string completed_at;
  double duration_minutes = 0;
  std::string question_bank_snapshot_json;
  std::string questions_asked_json;
  std::string created_at;
  std::string manager_notes;
  bool decision_overridden = false;
  std::string custom_category_scores_json;
  std::string follow_up_at;
  std::int64_t session_number = 1;
  std::int64_t role_id = 0;  // the role the round was started under; 0 when none was recorded
  std::optional<std::int64_t> interviewer_id;
  std::string interviewer_name;
  std::string interviewer_type;
  std::string question_mode;
  std::string session_type;
  std::string status;  // in_progress, completed or archived
  std::string started_at;
  std::string archived_at;  // empty while the round is not archived
  std::string previous_session_summary;
  std::string suggestion_language;  // ar or en
  double planned_duration_minutes = 0;  // 15, 30, 45 or 60
};

// "Failed to fetch session {id}: {cause}" when it cannot be read ("Query
// returned no rows" for an unknown id). A planned length that is not one of
// the four reads as the default of the round's type.
Result<Session> fetch_session(db::Connection& connection, std::int64_t session_id);

// The error of a round update that changed no row: "Session {id} not found".
std::string session_not_found(std::int64_t session_id);

// The rounds of ids, in that order; the first fetch_session error ends it.
Result<std::vector<Session>> fetch_sessions(db::Connection& connection, const std::vector<std::int64_t>& ids);

// Every round of the candidate, archived ones included, by round number, then
// id; none for an id without rounds or without a candidate. Listing fails with
// "Failed to prepare sessions: {}", "Failed to list sessions: {}" or "Failed
// to read sessions: {}", reading a round with fetch_session's error.
Result<std::vector<Session>> fetch_candidate_sessions(db::Connection& connection, std::int64_t candidate_id);

}  // namespace sessions

template <>
struct json::Record<sessions::Session> {
  using S = sessions::Session;
  static constexpr std::string_view name = "Session";
  static constexpr auto fields = std::make_tuple(
      json::required("id", &S::id), json::required("candidate_id", &S::candidate_id),
      json::required("transcript_json", &S::transcript_json), json::required("report_json", &S::report_json),
      json::required("final_scores_json", &S::final_scores_json),
      json::required("ai_summary_text", &S::ai_summary_text),
      json::required("transcript_summary", &S::transcript_summary), json::required("decision", &S::decision),
      json::required("completed_at", &S::completed_at), json::required("duration_minutes", &S::duration_minutes),
      json::required("question_bank_snapshot_json", &S::question_bank_snapshot_json),
      json::required("questions_asked_json", &S::questions_asked_json), json::required("created_at", &S::created_at),
      json::required("manager_notes", &S::manager_notes),
      json::required("decision_overridden", &S::decision_overridden),
      json::required("custom_category_scores_json", &S::custom_category_scores_json),
      json::required("follow_up_at", &S::follow_up_at), json::required("session_number", &S::session_number),
      json::required("role_id", &S::role_id), json::optional("interviewer_id", &S::interviewer_id),
      json::required("interviewer_name", &S::interviewer_name),
      json::required("interviewer_type", &S::interviewer_type), json::required("question_mode", &S::question_mode),
      json::required("session_type", &S::session_type), json::required("status", &S::status),
      json::required("started_at", &S::started_at), json::required("archived_at", &S::archived_at),
      json::required("previous_session_summary", &S::previous_session_summary),
      json::required("suggestion_language", &S::suggestion_language),
      json::required("planned_duration_minutes", &S::planned_duration_minutes));
};
